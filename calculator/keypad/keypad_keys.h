#pragma once

#include <span>

// The keys of the keypad: control id, caption, the names of the up and pressed pictures, and
// the place in dialog units.
namespace TillCalc {

// What a key does.
enum class KeyAction {
    Digit,
    DoubleZero,
    Department,
    Plu,
    Quantity,
    RefundMinus,
    Void,
    Discount,
    TaxShift,
    Subtotal,
    ReceivedOnAccount,
    PaidOut,
    Total,
    Check,
    Charge,
    ClearEntry,
    ClearTransaction,
    Feed,
    Clerk,
    Setting,
};

struct KeypadKey {
    int id;
    const char* caption;
    const char* up;
    const char* down;
    int x;
    int y;
    int width;
    int height;
    KeyAction action;
    int value;  // The digit or the department.
};

std::span<const KeypadKey> KeypadKeys();
const KeypadKey* FindKeypadKey(int id);

inline constexpr int kSubtotalId = 1024;
inline constexpr int kPicture1089 = 1089;
inline constexpr int kPicture1020 = 1020;

}  // namespace TillCalc
