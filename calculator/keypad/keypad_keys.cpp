/*
 * Holds the keypad's layout as one constant table and gives two ways to read it: KeypadKeys hands
 * out the whole table for walking every key, and FindKeypadKey picks the entry for one control id.
 * Both point into the same static array, so the results stay valid while the program runs and must
 * not be freed.
 */
#include "calculator/keypad/keypad_keys.h"

namespace TillCalc {
namespace {

using A = KeyAction;

// Ids follow no numeric order, so a key's meaning comes from its action and value, not from
// arithmetic on the id: 1012 is digit 3 while 1013 is digit 8. Captions repeat too; "4" is digit 4
// under id 1008 and department 4 under id 1038. A new row needs an id of its own, because lookup
// stops at the first match.
constexpr KeypadKey kKeys[] = {
    // The top row.
    {1031, "Setting", "setU", "setD", 202, 2, 33, 20, A::Setting, 0},
    {1052, "-%", "disU", "disD", 255, 0, 33, 20, A::Discount, 0},
    {1053, "clerk", "ClerkU", "ClerkD", 290, 0, 33, 20, A::Clerk, 0},
    // Row 1.
    {1023, "feed", "feedU", "feedD", 5, 26, 33, 20, A::Feed, 0},
    {1028, "void", "voidU", "voidD", 41, 26, 33, 20, A::Void, 0},
    {1011, "7", "7F", "7D", 77, 25, 33, 20, A::Digit, 7},
    {1013, "8", "8F", "8D", 111, 25, 33, 20, A::Digit, 8},
    {1014, "9", "9F", "9D", 147, 25, 33, 20, A::Digit, 9},
    {1038, "4", "4U2", "4D2", 185, 25, 33, 20, A::Department, 4},
    {1039, "8", "8U2", "8D2", 219, 25, 33, 20, A::Department, 8},
    {1054, "tax\nshift", "taxU", "taxD", 255, 25, 33, 20, A::TaxShift, 0},
    {1055, "check", "CheckU", "CheckD", 290, 25, 33, 20, A::Check, 0},
    // Row 2.
    {1029, "RA", "RAU", "RAD", 5, 49, 33, 20, A::ReceivedOnAccount, 0},
    {1030, "ref/-", "refU", "refD", 41, 49, 33, 20, A::RefundMinus, 0},
    {1008, "4", "4F", "4D", 77, 49, 33, 20, A::Digit, 4},
    {1009, "5", "5F", "5D", 111, 49, 33, 20, A::Digit, 5},
    {1010, "6", "6F", "6D", 147, 49, 33, 20, A::Digit, 6},
    {1040, "3", "3U2", "3D2", 185, 49, 33, 20, A::Department, 3},
    {1041, "7", "7U2", "7D2", 219, 49, 33, 20, A::Department, 7},
    {1056, "ST\n#INS", "STU", "STD", 255, 49, 33, 20, A::Subtotal, 0},
    {1057, "charge", "ChargeU", "ChargeD", 290, 49, 33, 20, A::Charge, 0},
    // Row 3.
    {1034, "PO", "poU", "poD", 5, 73, 33, 20, A::PaidOut, 0},
    {1035, "PLU", "pluU", "pluD", 41, 73, 33, 20, A::Plu, 0},
    {1006, "1", "1F", "1D", 77, 73, 33, 20, A::Digit, 1},
    {1007, "2", "2F", "2D", 111, 73, 33, 20, A::Digit, 2},
    {1012, "3", "3F", "3D", 147, 73, 33, 20, A::Digit, 3},
    {1042, "2", "2U2", "2D2", 185, 73, 33, 20, A::Department, 2},
    {1043, "6", "6U2", "6D2", 219, 73, 33, 20, A::Department, 6},
    // Row 4.
    {1037, "qty\n/time", "qtyU", "qtyD", 5, 97, 33, 20, A::Quantity, 0},
    {1022, "C", "CU", "CD", 41, 97, 33, 20, A::ClearEntry, 0},
    {1015, "0", "0F", "0D", 77, 97, 33, 20, A::Digit, 0},
    {1016, "00", "00U", "00D", 111, 97, 33, 20, A::DoubleZero, 0},
    {1086, "Clear", "CLEARU", "CLEARD", 147, 97, 33, 20, A::ClearTransaction, 0},
    {1044, "1", "1U2", "1D2", 185, 97, 33, 20, A::Department, 1},
    {1045, "5", "5U2", "5D2", 219, 97, 33, 20, A::Department, 5},
    // Right.
    {1005, "Total", "TotalU", "TotalD", 257, 82, 57, 33, A::Total, 0},
};

}  // namespace

std::span<const KeypadKey> KeypadKeys() {
    return kKeys;
}

// Scans the table from the top. An id without a row gives null, so callers must test the result:
// 1056 finds the subtotal key, but 1024 finds nothing.
const KeypadKey* FindKeypadKey(int id) {
    for (const KeypadKey& key : kKeys) {
        if (key.id == id)
            return &key;
    }
    return nullptr;
}

}  // namespace TillCalc
