#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calculator/engine/register_outputs.h"
#include "calculator/engine/settings_file.h"
#include "calculator/engine/tape_lines.h"
#include "calculator/engine/taxes.h"

// The cash register: key presses become bookings on the tape, in the running totals and in the
// current transaction's item list; tender ends a sale, the reports read the totals.
namespace TillCalc {

enum class KeyState : int32_t {
    Idle = -1,
    Entering = 0,
    AfterDepartment = 1,
    AfterTransaction = 2,
    AfterSubtotal = 3,
    AfterPlu = 4,
    VoidPending = 5,
    RefundPending = 6,
    PartialTender = 8,
    QuantityPending = 9,
    AfterDiscount = 12,
    TaxShiftPending = 13,
};

enum class TenderKind { Cash, Check, Charge };

// The last booked item, for the void key.
struct LastItemRecord {
    int32_t department = 0;
    int32_t plu = 0;  // 0: not a PLU item.
    int32_t amount = 0;
    std::string kind;      // "CA", "REFDEPART", "VD", "REF" or "%".
    int32_t quantity = 0;  // 0: a single item.
    bool voidable = false;
};

inline constexpr const char* kOperateModeMessage = "Please go to Settings to change Operate Mode";

// "Couldn't open file: %d" with the cause's errno.
std::string FileErrorMessage(int error);

// The clock's texts: "%H: %M: %S", and the date day first in date mode 1, else month first.
std::string ClockTimeText(const std::tm& time);
std::string ClockDateText(const std::tm& time, int32_t dateMode);

class RegisterEngine {
public:
    // The settings file is "initialSetting.dat" in `folder`.
    RegisterEngine(RegisterOutputs& outputs, const TextMeasurer& measurer,
                   std::filesystem::path folder);

    // The state of a freshly opened keypad; settings and totals as they are.
    void Reset();
    // Reads settings and totals from the file; on failure shows the file message and keeps both.
    bool LoadSettingsFile();
    // The totals into the file at close; false (after the message) when the window must stay.
    bool SaveTotalsOnClose();
    // Writes the settings with the current totals; false after the message.
    bool WriteSettingsFile(const SettingsRecord& settings);
    // Takes over saved settings (PLU 0 stays) and sets the key states to `Idle`.
    void ApplySettings(const SettingsRecord& settings);

    // The clock's texts, printed by the transaction footer.
    void SetClock(std::string time, std::string date);
    // "." + clerk + "."
    void PrintClerkLine();

    // The keys.
    void Digit(int digit);
    void DoubleZero();
    void Department(int department);
    void Plu();
    void Quantity();
    void RefundMinus();
    void Void();
    void Discount();
    void TaxShift();
    void Subtotal();
    void ReceivedOnAccount();
    void PaidOut();
    void Total();
    void Tender(TenderKind kind);
    void ClearEntry();
    void ClearTransaction();
    void Feed();

    const SettingsRecord& Settings() const { return settings_; }
    const TotalsRecord& Totals() const { return state_.totals; }
    int32_t Entry() const { return state_.entry; }
    KeyState LastKey() const { return state_.lastKey; }
    KeyState PrevKey() const { return state_.prevKey; }
    int32_t BalanceDue() const { return state_.balanceDue; }
    int32_t ClerkNumber() const { return state_.clerkNumber; }
    // The clerk from now on, with the log-on line "( clerk )." on the tape.
    void LogOnClerk(int32_t clerk);
    int32_t TransactionNumber() const { return state_.transactionNumber; }
    const std::array<int32_t, 4>& TaxAccumulators() const { return state_.taxAccumulators; }
    const std::vector<int32_t>& Items() const { return state_.items; }
    const LastItemRecord& LastItem() const { return state_.lastItem; }
    const std::filesystem::path& File() const { return file_; }
    // The lines in the current settings' decimal places.
    TapeLines Lines() const { return TapeLines(measurer_, settings_.decimalPlaces); }

private:
    // Everything a key changes, so that a key can be undone whole.
    struct State {
        int32_t entry = 0;
        KeyState lastKey = KeyState::Idle;
        KeyState prevKey = KeyState::Idle;
        KeyState prevKey2 = KeyState::Idle;
        int32_t quantity = 0;
        int32_t lastDepartment = 0;
        int32_t lastAmount = 0;
        int32_t currentPlu = 0;
        int32_t balanceDue = 0;
        int32_t totalDue = 0;
        int32_t clerkNumber = 1;
        int32_t transactionNumber = 0;
        std::array<int32_t, 4> taxAccumulators{};
        std::vector<int32_t> items;
        LastItemRecord lastItem;
        TotalsRecord totals;
    };

    // Runs a key: its outputs reach the window only when it completes; a key whose arithmetic
    // leaves the 32-bit range is undone and sounds.
    void RunKey(const std::function<void()>& key);

    // Outputs of the key that runs.
    void Print(std::string line);
    void ShowEntryValue(int32_t value);
    void ShowSubtotalValue();
    void Sound();
    void Message(std::string text);

    int32_t ItemSum() const;
    int32_t TaxTypeOf(int32_t department) const;
    TaxMark TaxMarks(int32_t department) const;
    void ComputeTaxes(int32_t department, int32_t amount);
    void PostTaxes(int32_t taxType, const std::array<int32_t, 4>& taxes);
    void PostTruncatingTax1(int32_t department, int32_t amount);
    void AppendItem(int32_t amount) { state_.items.push_back(amount); }
    bool InRegisterMode() const { return settings_.operateMode == 0 || settings_.operateMode == 1; }

    void DigitKey(int digit);
    void SaleOrRefund(int d);
    void AmountVoid(int d);
    void MultipliedSale(int d);
    void VoidLastItem();
    void ApplyDiscount(int32_t rate, int32_t base);
    void TenderKey(TenderKind kind);
    void EndTransaction();
    void PrintFinancialReport();
    void PrintPluListing();
    void PrintPluSales();

    RegisterOutputs& outputs_;
    const TextMeasurer& measurer_;
    std::filesystem::path file_;
    SettingsRecord settings_;
    State state_;
    std::string timeText_;
    std::string dateText_;
    std::vector<std::function<void(RegisterOutputs&)>> pending_;
};

}  // namespace TillCalc
