/*
 * Runs a cash register: key presses change the state, print tape lines and post to running totals.
 * Each key is handled inside RunKey, which queues the outputs in pending_ and restores the earlier
 * state if an amount goes out of range. What a key means depends on lastKey, prevKey and prevKey2,
 * the recent key history, so handlers must read it before they move it on. Sales fill items and
 * taxAccumulators, TenderKey turns them into an amount due, and EndTransaction prints the foot of
 * the receipt and clears them. The running totals outlast transactions and feed the reports.
 */
#include "calculator/engine/register_engine.h"

#include <ctime>

#include "calculator/engine/taxes.h"

namespace TillCalc {
namespace {

// Cash leaves the switch by break, so the last return serves it as well as a value outside the
// enumeration.
const char* TenderLabel(TenderKind kind) {
    switch (kind) {
        case TenderKind::Check:
            return "CK.";
        case TenderKind::Charge:
            return "CH.";
        case TenderKind::Cash:
            break;
    }
    return "CA.";
}

// These words are keys into the totals: PrintFinancialReport reads the payments back under the
// same spellings, so the two must change together.
const char* TenderTotalsKind(TenderKind kind) {
    switch (kind) {
        case TenderKind::Check:
            return "CHECK";
        case TenderKind::Charge:
            return "CHARGE";
        case TenderKind::Cash:
            break;
    }
    return "CASH";
}

// strftime returns 0 when the text does not fit the buffer, and the result is then an empty
// string.
std::string StrFTime(const char* format, const std::tm& time) {
    char buffer[64];
    std::size_t n = std::strftime(buffer, sizeof buffer, format, &time);
    return std::string(buffer, n);
}

}  // namespace

std::string FileErrorMessage(int error) {
    return "Couldn't open file: " + std::to_string(error);
}

std::string ClockTimeText(const std::tm& time) {
    return StrFTime("%H: %M: %S", time);
}

// Mode 1 puts the day first; other values put the month first.
std::string ClockDateText(const std::tm& time, int32_t dateMode) {
    return StrFTime(dateMode == 1 ? "%d-%m-%y" : "%m-%d-%y", time);
}

RegisterEngine::RegisterEngine(RegisterOutputs& outputs, const TextMeasurer& measurer,
                               std::filesystem::path folder)
    : outputs_(outputs), measurer_(measurer), file_(SettingsFilePath(folder)) {}

// Only the running totals survive. The clerk and transaction numbers are part of the state and go
// back to their defaults, while the settings and clock texts lie outside it and stay.
void RegisterEngine::Reset() {
    TotalsRecord totals = state_.totals;
    state_ = State{};
    state_.totals = totals;
}

bool RegisterEngine::LoadSettingsFile() {
    // The file is read into copies, so a failed read leaves the engine's settings and totals as
    // they were.
    SettingsRecord settings = settings_;
    TotalsRecord totals = state_.totals;
    FileResult result = ReadSettingsFile(file_, settings, totals);
    if (!result.ok) {
        outputs_.ShowMessage(FileErrorMessage(result.error));
        return false;
    }
    settings_ = settings;
    state_.totals = totals;
    // A department-1 count out of range marks the totals as damaged.
    int32_t count = state_.totals.DepartmentCount(1);
    // 0 and 100000 are still accepted. A count outside that range clears all totals, but the
    // settings just read are kept and the load counts as successful.
    if (count < 0 || count > 100000)
        state_.totals.ResetTotals();
    return true;
}

bool RegisterEngine::SaveTotalsOnClose() {
    FileResult result = WriteTotalsInPlace(file_, state_.totals);
    if (!result.ok)
        outputs_.ShowMessage(FileErrorMessage(result.error));
    return result.ok;
}

// Writes the given settings with the engine's current totals. The settings in use do not change;
// ApplySettings does that.
bool RegisterEngine::WriteSettingsFile(const SettingsRecord& settings) {
    // The qualifier is needed because the member function of the same name hides the free one.
    FileResult result = TillCalc::WriteSettingsFile(file_, settings, state_.totals);
    if (!result.ok)
        outputs_.ShowMessage(FileErrorMessage(result.error));
    return result.ok;
}

// Takes over all settings except PLU 0, which keeps its present entry; the PLU key itself accepts
// only 1 to 99. The key history returns to idle, so a sequence begun under the old settings is not
// continued, while the items and totals stay.
void RegisterEngine::ApplySettings(const SettingsRecord& settings) {
    PluEntry plu0 = settings_.plus[0];
    settings_ = settings;
    settings_.plus[0] = plu0;
    state_.lastKey = state_.prevKey = state_.prevKey2 = KeyState::Idle;
}

// The texts are stored as given and printed by EndTransaction, so a receipt carries the time of
// the latest call.
void RegisterEngine::SetClock(std::string time, std::string date) {
    timeText_ = std::move(time);
    dateText_ = std::move(date);
}

// This and LogOnClerk write straight to the outputs. Called from within a key they would print
// ahead of that key's queued lines.
void RegisterEngine::PrintClerkLine() {
    outputs_.AppendTapeLine("." + std::to_string(state_.clerkNumber) + ".");
}

void RegisterEngine::LogOnClerk(int32_t clerk) {
    state_.clerkNumber = clerk;
    outputs_.AppendTapeLine("( " + std::to_string(clerk) + " ).");
}

// Runs one key as a unit. Handlers must not call a public key method from inside it, because the
// inner call would clear the outer key's queued outputs.
void RegisterEngine::RunKey(const std::function<void()>& key) {
    State before = state_;
    pending_.clear();
    try {
        key();
    } catch (const AmountRangeError&) {
        // The copy includes the running totals, so postings made before the failure are undone
        // too. The lines queued so far are dropped and only the error sound is left.
        state_ = std::move(before);
        pending_.clear();
        Sound();
    }
    std::vector<std::function<void(RegisterOutputs&)>> outputs;
    // The queue is emptied before the outputs run, so an output that presses another key cannot
    // disturb the list being walked.
    outputs.swap(pending_);
    for (const auto& output : outputs)
        output(outputs_);
}

void RegisterEngine::Print(std::string line) {
    pending_.push_back([line = std::move(line)](RegisterOutputs& o) { o.AppendTapeLine(line); });
}

void RegisterEngine::ShowEntryValue(int32_t value) {
    // The text is made now and not when the queue runs, so later changes to the state in the same
    // key do not alter it.
    pending_.push_back([text = Lines().Amount(value)](RegisterOutputs& o) { o.ShowEntry(text); });
}

// Shows the items without taxes. It has to follow AppendItem for the new item to be counted.
void RegisterEngine::ShowSubtotalValue() {
    pending_.push_back(
        [text = Lines().Amount(ItemSum())](RegisterOutputs& o) { o.ShowSubtotal(text); });
}

void RegisterEngine::Sound() {
    pending_.push_back([](RegisterOutputs& o) { o.ErrorSound(); });
}

void RegisterEngine::Message(std::string text) {
    pending_.push_back([text = std::move(text)](RegisterOutputs& o) { o.ShowMessage(text); });
}

int32_t RegisterEngine::ItemSum() const {
    // Summed in 64 bits, so the addition cannot overflow before CheckedAmount sees the result.
    int64_t sum = 0;
    for (int32_t item : state_.items)
        sum += item;
    return CheckedAmount(sum);
}

// Gives -1 for a number outside the department range, including the 0 used for items without a
// department.
int32_t RegisterEngine::TaxTypeOf(int32_t department) const {
    if (department < 1 || department > kDepartmentCount)
        return -1;
    return settings_.departmentTaxTypes[department - 1];
}

// The tax shift is read from prevKey, so this and ComputeTaxes must run before a handler moves the
// key history on.
TaxMark RegisterEngine::TaxMarks(int32_t department) const {
    int32_t type = TaxTypeOf(department);
    if (state_.prevKey == KeyState::TaxShiftPending)
        type = ShiftedTaxType(type);
    return TaxMarkOf(type);
}

void RegisterEngine::ComputeTaxes(int32_t department, int32_t amount) {
    std::array<int32_t, 4> taxes =
        ComputeTaxAmounts(settings_.taxSystem, settings_.taxRates, amount);
    int32_t type = TaxTypeOf(department);
    if (state_.prevKey == KeyState::TaxShiftPending)
        type = ShiftedTaxType(type);
    PostTaxes(type, taxes);
}

// Adds each tax that the type charges both to the transaction and to the running totals. Negative
// amounts, from refunds, voids and discounts, take tax back by the same path. Index i holds tax i
// + 1.
void RegisterEngine::PostTaxes(int32_t taxType, const std::array<int32_t, 4>& taxes) {
    for (int i = 0; i < 4; ++i) {
        if (!ChargesTax(taxType, i + 1))
            continue;
        state_.taxAccumulators[i] = CheckedAmount(int64_t{state_.taxAccumulators[i]} + taxes[i]);
        state_.totals.AddTaxTotal(i + 1, taxes[i]);
    }
}

// Used by voids and discounts that follow a tax-shifted sale. It posts tax 1 alone, and only for a
// department whose own type is 0.
void RegisterEngine::PostTruncatingTax1(int32_t department, int32_t amount) {
    if (TaxTypeOf(department) != 0)
        return;
    int32_t tax = TruncatingTax1(settings_.taxSystem, settings_.taxRates[0], amount);
    PostTaxes(1, {tax, 0, 0, 0});
}

void RegisterEngine::Digit(int digit) {
    RunKey([&] { DigitKey(digit); });
}

// Two separate presses: if the entry has room for only one more digit, the first zero is taken and
// the second sounds the error.
void RegisterEngine::DoubleZero() {
    Digit(0);
    Digit(0);
}

void RegisterEngine::DigitKey(int digit) {
    State& s = state_;
    if (!InRegisterMode()) {
        Message(kOperateModeMessage);
        return;
    }
    // The first digit starts a new number and moves the key before it into prevKey. Later digits
    // change only the entry, so prevKey keeps telling what came before the number.
    if (s.lastKey != KeyState::Entering) {
        s.entry = digit;
        // Keeping prevKey2 across the quantity lets a refund armed before it reach the department.
        if (s.lastKey != KeyState::QuantityPending)
            s.prevKey2 = s.prevKey;
        s.prevKey = s.lastKey;
        s.lastKey = KeyState::Entering;
    } else if (s.entry >= 10000000) {
        // Eight digits are the limit: 9999999 can still become 99999999, while 10000000 takes no
        // further digit and stays as it is.
        Sound();
        return;
    } else {
        s.entry = s.entry * 10 + digit;
    }
    ShowEntryValue(s.entry);
}

void RegisterEngine::Department(int d) {
    RunKey([&] {
        State& s = state_;
        // With this setting a zero entry makes the key do nothing, without a sound, before the
        // mode and department are looked at.
        if (settings_.zeroPrice == 1 && s.entry == 0)
            return;
        if (!InRegisterMode()) {
            Message(kOperateModeMessage);
            return;
        }
        // A department without a tax type is refused, and so is a second department key straight
        // after the first, so a double press books nothing twice.
        if (d < 1 || d > kDepartmentCount || TaxTypeOf(d) == -1 ||
            s.lastKey == KeyState::AfterDepartment) {
            Sound();
            return;
        }
        if (s.lastKey == KeyState::Entering) {
            // After a part payment the balance due is already fixed, so a typed amount cannot
            // become a new sale here.
            if (s.prevKey == KeyState::PartialTender) {
                Sound();
                return;
            }
            if (s.prevKey != KeyState::QuantityPending)
                SaleOrRefund(d);
            else
                MultipliedSale(d);
        } else if (s.prevKey == KeyState::Entering && s.lastKey == KeyState::VoidPending) {
            // Reached by number, VOID, department: Void has left Entering in prevKey and
            // VoidPending in lastKey.
            AmountVoid(d);
        }
        // The handlers may have changed the entry, so this is the booked amount: negative for a
        // refund, the full product for a multiplied sale. Discount and RefundMinus use it and the
        // department later.
        s.lastAmount = s.entry;
        s.lastDepartment = d;
    });
}

void RegisterEngine::SaleOrRefund(int d) {
    State& s = state_;
    const char* kind = "CA";
    if (s.prevKey == KeyState::RefundPending) {
        // A refund of 500 is booked as -500, under REFDEPART and also against CA. VoidLastItem has
        // to undo both postings.
        s.entry = -s.entry;
        s.totals.PostTotals(d, s.entry, "REFDEPART", +1);
        s.totals.PostTotals(d, s.entry, "CA", -1);
        kind = "REFDEPART";
    } else {
        s.totals.PostTotals(d, s.entry, "CA", +1);
    }
    // Quantity 0 marks a single item; VoidLastItem chooses its branch by this, the department and
    // the PLU number.
    s.lastItem = LastItemRecord{d, 0, s.entry, kind, 0, true};
    TaxMark marks = TaxMarks(d);
    Print(Lines().ItemLine(d, 0, s.entry, marks.mark, marks.label));
    ComputeTaxes(d, s.entry);
    AppendItem(s.entry);
    ShowSubtotalValue();
    // prevKey2 now holds what came before the amount, such as a refund or tax shift, and
    // VoidLastItem and ApplyDiscount look for it there.
    s.prevKey2 = s.prevKey;
    s.prevKey = KeyState::Entering;
    s.lastKey = KeyState::AfterDepartment;
}

// Takes a typed amount back from the department without looking for a matching sale: 250, VOID,
// department 2 books -250 there. The record is not voidable, so another VOID cannot reverse it.
void RegisterEngine::AmountVoid(int d) {
    State& s = state_;
    int32_t v = -s.entry;
    s.totals.PostTotals(d, v, "CA", -1);
    s.totals.PostTotals(d, v, "VD", +1);
    s.lastItem = LastItemRecord{d, 0, v, "VD", 0, false};
    ComputeTaxes(d, v);
    AppendItem(v);
    Print(Lines().ItemLine(d, 0, v, "", "VD."));
    s.prevKey2 = s.prevKey;
    s.prevKey = KeyState::VoidPending;
    s.lastKey = KeyState::AfterDepartment;
}

// For 3, QTY, 500, department 1 the tape shows 3, the unit price 500 and 1500. The totals and the
// item list get three units of 500, while tax is computed once on 1500.
void RegisterEngine::MultipliedSale(int d) {
    State& s = state_;
    TapeLines lines = Lines();
    Print(lines.ComposeLine(std::to_string(s.quantity), "", "X."));
    Print(lines.AmountLine(s.entry, "", "@."));
    // The quantity has taken the place in prevKey, so an armed refund is found one step further
    // back.
    bool refund = s.prevKey2 == KeyState::RefundPending;
    if (refund)
        s.entry = -s.entry;
    int32_t whole = CheckedAmount(int64_t{s.quantity} * s.entry);
    TaxMark marks = TaxMarks(d);
    Print(lines.ItemLine(d, 0, whole, marks.mark, marks.label));
    for (int32_t i = 0; i < s.quantity; ++i) {
        if (refund) {
            s.totals.PostTotals(d, s.entry, "CA", -1);
            s.totals.PostTotals(d, s.entry, "REFDEPART", +1);
        } else {
            s.totals.PostTotals(d, s.entry, "CA", +1);
        }
        // The record stays unvoidable until all units are booked. Its nonzero quantity makes
        // VoidLastItem reverse them unit by unit.
        s.lastItem = LastItemRecord{d, 0, s.entry, refund ? "REFDEPART" : "CA", s.quantity, false};
        AppendItem(s.entry);
    }
    ComputeTaxes(d, whole);
    // With no unit booked the record is still the earlier item's, which may have been voided.
    if (s.quantity >= 1)
        s.lastItem.voidable = true;
    // The whole amount becomes the entry, so that Department keeps it as the last amount and a
    // discount applies to the full line.
    s.entry = whole;
    ShowSubtotalValue();
    s.prevKey2 = s.prevKey;
    s.prevKey = KeyState::Entering;
    s.lastKey = KeyState::AfterDepartment;
}

void RegisterEngine::Plu() {
    RunKey([&] {
        State& s = state_;
        // In modes 2 and 3 the key prints a report before any check of the entry.
        if (settings_.operateMode == 2) {
            PrintPluListing();
            return;
        }
        if (settings_.operateMode == 3) {
            PrintPluSales();
            return;
        }
        // The range check must come before the table is indexed. A price of -1 marks a PLU that is
        // not set up.
        if (s.lastKey != KeyState::Entering || s.entry < 1 || s.entry > 99 ||
            settings_.plus[s.entry].price == -1) {
            Sound();
            return;
        }
        // The number is saved first because the entry is then replaced by the price.
        int32_t p = s.entry;
        s.currentPlu = p;
        int32_t d = settings_.plus[p].department;
        s.entry = settings_.plus[p].price;
        s.totals.PostTotals(d, s.entry, "CA", +1);
        s.totals.AddPluCount(p, +1);
        ComputeTaxes(d, s.entry);
        s.lastItem = LastItemRecord{d, p, s.entry, "CA", 0, true};
        TaxMark marks = TaxMarks(d);
        Print(Lines().ItemLine(d, p, s.entry, marks.mark, marks.label));
        AppendItem(s.entry);
        ShowSubtotalValue();
        ShowEntryValue(s.entry);
        s.prevKey2 = s.prevKey;
        s.prevKey = KeyState::Entering;
        s.lastKey = KeyState::AfterPlu;
        s.lastAmount = s.entry;
        s.lastDepartment = d;
    });
}

void RegisterEngine::Quantity() {
    RunKey([&] {
        State& s = state_;
        if (s.lastKey != KeyState::Entering) {
            Sound();
            return;
        }
        // Moves the key before the number back one step. With RF, 3, QTY, 5, department the refund
        // thus reaches MultipliedSale in prevKey2, while QuantityPending arrives in prevKey.
        s.prevKey2 = s.prevKey;
        s.prevKey = KeyState::Entering;
        s.lastKey = KeyState::QuantityPending;
        s.quantity = s.entry;
        s.entry = 0;
    });
}

void RegisterEngine::RefundMinus() {
    RunKey([&] {
        State& s = state_;
        if (s.lastKey == KeyState::Entering) {
            // With a number typed, the amount is refunded at once against the last department.
            // After a finished transaction that department is 0, and no tax is computed.
            s.entry = -s.entry;
            Print(Lines().AmountLine(s.entry, "-  ", "."));
            s.totals.PostTotals(s.lastDepartment, s.entry, "REF", +1);
            s.lastItem = LastItemRecord{s.lastDepartment, 0, s.entry, "REF", 0, true};
            if (s.lastDepartment != 0)
                ComputeTaxes(s.lastDepartment, s.entry);
            AppendItem(s.entry);
            // REF was not posted against CA, so prevKey2 must not say RefundPending, or
            // VoidLastItem would add a CA posting.
            s.prevKey2 = KeyState::Idle;
            s.prevKey = KeyState::RefundPending;
            s.lastKey = KeyState::Idle;
        } else if (s.lastKey == KeyState::AfterDepartment ||
                   s.lastKey == KeyState::AfterTransaction || s.lastKey == KeyState::VoidPending ||
                   s.lastKey == KeyState::Idle) {
            // Only arms the refund. The next digit moves this state into prevKey, where
            // SaleOrRefund finds it.
            s.lastKey = s.prevKey = KeyState::RefundPending;
        } else {
            Sound();
        }
    });
}

void RegisterEngine::Void() {
    RunKey([&] {
        State& s = state_;
        // A typed number waits for its department. Without one, the last item is reversed if it is
        // still voidable, and otherwise VOID is taken only from the idle state.
        if (s.lastKey == KeyState::Entering) {
            s.prevKey = KeyState::Entering;
            s.lastKey = KeyState::VoidPending;
        } else if (s.lastItem.voidable) {
            VoidLastItem();
        } else if (s.lastKey == KeyState::Idle) {
            s.prevKey = KeyState::Idle;
            s.lastKey = KeyState::VoidPending;
        } else {
            Sound();
        }
    });
}

void RegisterEngine::VoidLastItem() {
    State& s = state_;
    const LastItemRecord item = s.lastItem;
    // Negated in 64 bits, since the lowest 32-bit value has no positive counterpart.
    const int32_t v = CheckedAmount(-int64_t{item.amount});
    TapeLines lines = Lines();
    // Single department items, and discounts or refunds tied to a department. The next branches
    // take items without a department, PLU items and multiplied sales, in that order.
    if (item.quantity == 0 && item.department != 0 && item.plu == 0) {
        s.totals.PostTotals(item.department, v, item.kind, -1);
        // The refund was also posted against CA, so that posting is reversed as well.
        if (s.prevKey2 == KeyState::RefundPending)
            s.totals.PostTotals(item.department, v, "CA", +1);
        s.totals.PostTotals(item.department, v, "VD", +1);
        Print(lines.ItemLine(item.department, 0, v, " ", "VD."));
        // The sale has already moved the shift from prevKey to prevKey2, where ComputeTaxes does
        // not look; it would use the department's own tax type.
        if (s.prevKey2 == KeyState::TaxShiftPending)
            PostTruncatingTax1(item.department, v);
        else
            ComputeTaxes(item.department, v);
        AppendItem(v);
        ShowSubtotalValue();
    } else if (item.quantity == 0 && item.department == 0 && item.plu == 0) {
        // No department means no tax was posted, so none is taken back.
        s.totals.PostTotals(0, v, item.kind, -1);
        s.totals.PostTotals(0, v, "VD", +1);
        AppendItem(v);
        Print(lines.AmountLine(v, "", "VD."));
    } else if (item.quantity == 0) {
        s.totals.PostTotals(item.department, v, item.kind, -1);
        s.totals.PostTotals(item.department, v, "VD", +1);
        // The PLU sales report multiplies this count by the price, so the voided piece must leave
        // it.
        s.totals.AddPluCount(item.plu, -1);
        ComputeTaxes(item.department, v);
        AppendItem(v);
        Print(lines.ItemLine(item.department, item.plu, v, "", "VD."));
        ShowSubtotalValue();
    } else {
        for (int32_t i = 0; i < item.quantity; ++i) {
            s.totals.PostTotals(item.department, v, item.kind, -1);
            s.totals.PostTotals(item.department, v, "VD", +1);
            ComputeTaxes(item.department, v);
            AppendItem(v);
        }
        Print(lines.ComposeLine(std::to_string(s.quantity), "", "X."));
        Print(lines.AmountLine(v, "", "@."));
        Print(lines.ItemLine(item.department, 0, CheckedAmount(int64_t{v} * item.quantity), "",
                             "VD."));
    }
    s.prevKey2 = s.prevKey;
    s.prevKey = s.lastKey;
    // Stops a second VOID from reversing the same item again.
    s.lastItem.voidable = false;
    s.lastKey = KeyState::VoidPending;
}

void RegisterEngine::Discount() {
    RunKey([&] {
        State& s = state_;
        // Straight after an item, the configured rate applies to the entry, which still holds the
        // item's amount. Refunds are negative and get no discount. A key press that fits none of
        // the cases is ignored without a sound.
        if ((s.lastKey == KeyState::AfterDepartment || s.lastKey == KeyState::AfterPlu) &&
            s.entry > 0) {
            ApplyDiscount(settings_.discountRate, s.entry);
        } else if (s.lastKey == KeyState::Entering &&
                   ((s.prevKey == KeyState::AfterDepartment && s.lastAmount > 0) ||
                    s.prevKey == KeyState::AfterPlu)) {
            // A typed number is the rate itself. It has overwritten the entry, so the amount comes
            // from lastAmount.
            ApplyDiscount(s.entry, s.lastAmount);
        } else if (s.lastKey == KeyState::AfterSubtotal) {
            // After a subtotal, lastAmount is the sum of the items, so the discount covers them
            // all.
            ApplyDiscount(settings_.discountRate, s.lastAmount);
        }
    });
}

void RegisterEngine::ApplyDiscount(int32_t rate, int32_t base) {
    State& s = state_;
    TapeLines lines = Lines();
    Print(lines.AmountLine(rate, "", "%."));
    // The rate is in hundredths of a percent and the result is negative: rate 1000 on 2000 gives
    // 1000 * 2000 / -10000 = -200. Division drops the fraction, so a base of 1999 gives -199.
    int32_t a = CheckedAmount(int64_t{rate} * base / -10000);
    Print(lines.AmountLine(a, "-  ", "."));
    s.totals.PostTotals(s.lastDepartment, a, "%", +1);
    s.lastItem = LastItemRecord{s.lastDepartment, 0, a, "%", 0, true};
    AppendItem(a);
    if (s.prevKey2 != KeyState::TaxShiftPending)
        ComputeTaxes(s.lastDepartment, a);
    else
        PostTruncatingTax1(s.lastDepartment, a);
    // The discount replaces the last amount, and AfterDiscount matches no case in Discount, so
    // pressing the key again at once does nothing.
    s.lastAmount = a;
    s.prevKey = s.lastKey;
    s.lastKey = KeyState::AfterDiscount;
}

// The shift is pressed before the number; during an entry it sounds the error. The first digit
// then moves it into prevKey, so it applies to one item. Pressing it twice leaves it on.
void RegisterEngine::TaxShift() {
    RunKey([&] {
        State& s = state_;
        switch (s.lastKey) {
            case KeyState::AfterDepartment:
            case KeyState::AfterTransaction:
            case KeyState::AfterSubtotal:
            case KeyState::AfterPlu:
            case KeyState::VoidPending:
            case KeyState::TaxShiftPending:
            case KeyState::Idle:
                s.lastKey = KeyState::TaxShiftPending;
                break;
            default:
                Sound();
        }
    });
}

void RegisterEngine::Subtotal() {
    RunKey([&] {
        State& s = state_;
        if (s.lastKey != KeyState::Entering) {
            if (s.items.empty()) {
                Sound();
                return;
            }
            // The sum has no taxes in it and is kept as the base for a discount on the subtotal.
            int32_t sum = ItemSum();
            Print(Lines().AmountLine(sum, "", "ST."));
            s.lastKey = KeyState::AfterSubtotal;
            s.lastAmount = sum;
        } else {
            // A reference number printed without adding it.
            Print(Lines().ComposeLine(std::to_string(s.entry), "#/", "NS."));
            s.entry = 0;
            s.lastKey = KeyState::AfterSubtotal;
        }
    });
}

void RegisterEngine::ReceivedOnAccount() {
    RunKey([&] {
        State& s = state_;
        // prevKey is the state before the number was typed, so the amount is refused when it
        // follows an item. PaidOut has the same rule.
        if (s.lastKey != KeyState::Entering ||
            (s.prevKey != KeyState::Idle && s.prevKey != KeyState::AfterTransaction)) {
            Sound();
            return;
        }
        s.totals.PostTotals(0, s.entry, "RA", +1);
        Print(Lines().AmountLine(s.entry, "", "RA."));
        EndTransaction();
        // Must follow EndTransaction, which sets lastKey to AfterTransaction.
        s.lastKey = KeyState::Idle;
    });
}

void RegisterEngine::PaidOut() {
    RunKey([&] {
        State& s = state_;
        if (s.lastKey != KeyState::Entering ||
            (s.prevKey != KeyState::Idle && s.prevKey != KeyState::AfterTransaction)) {
            Sound();
            return;
        }
        // Stored negative, so that adding it in the financial report takes it out of the drawer.
        s.entry = -s.entry;
        s.totals.PostTotals(0, s.entry, "PO", +1);
        Print(Lines().AmountLine(s.entry, "", "PO."));
        EndTransaction();
        s.lastKey = KeyState::Idle;
        s.entry = 0;
    });
}

void RegisterEngine::Total() {
    RunKey([&] {
        switch (settings_.operateMode) {
            case 0:
            case 1:
                TenderKey(TenderKind::Cash);
                break;
            case 2:
                PrintFinancialReport();
                break;
            case 3:
                PrintFinancialReport();
                // The totals are cleared only after the report is made from them. If the report
                // fails on an amount out of range, RunKey restores the state and nothing is lost.
                state_.totals.ResetTotals();
                break;
            default:
                Sound();
        }
    });
}

void RegisterEngine::Tender(TenderKind kind) {
    RunKey([&] { TenderKey(kind); });
}

void RegisterEngine::TenderKey(TenderKind kind) {
    State& s = state_;
    if (s.items.empty()) {
        Sound();
        return;
    }
    TapeLines lines = Lines();
    int32_t due = 0;
    // A balance of 0 means this is the first tender: taxes are printed and the total is worked
    // out. After a part payment only the rest is due, and totalDue keeps the full amount for
    // display.
    if (s.balanceDue == 0) {
        int64_t sum = ItemSum();
        for (int i = 0; i < 4; ++i) {
            if (s.taxAccumulators[i] == 0)
                continue;
            Print(lines.AmountLine(s.taxAccumulators[i], std::to_string(i + 1), "TX."));
            // Under VAT the taxes are already in the prices.
            if (settings_.taxSystem != kVatTaxSystem)
                sum += s.taxAccumulators[i];
        }
        due = CheckedAmount(sum);
        s.totalDue = due;
    } else {
        due = s.balanceDue;
    }
    pending_.push_back(
        [text = lines.Amount(s.totalDue)](RegisterOutputs& o) { o.ShowSubtotal(text); });
    const char* label = TenderLabel(kind);
    const char* totalsKind = TenderTotalsKind(kind);
    // Without a typed amount the whole sum due is paid. A charge does so too, even when a number
    // was typed.
    if (s.lastKey != KeyState::Entering || kind == TenderKind::Charge) {
        Print("total price :" + lines.AmountLine(s.totalDue, "", label));
        s.totals.PostTotals(0, due, totalsKind, +1);
    } else {
        Print(lines.AmountLine(s.entry, "", label));
        // With 1000 due and 600 typed, 600 is posted and 400 stays due. Returning without
        // EndTransaction keeps the items, which the next tender needs.
        if (s.entry < due) {
            s.totals.PostTotals(0, s.entry, totalsKind, +1);
            s.balanceDue = due - s.entry;
            s.lastKey = KeyState::PartialTender;
            ShowEntryValue(s.balanceDue);
            s.entry = 0;
            return;
        }
        int32_t change = CheckedAmount(int64_t{s.entry} - due);
        ShowEntryValue(change);
        Print(lines.AmountLine(change, "", "CG."));
        // The amount due is posted, not the amount handed over: 500 given for 400 posts 400, and
        // 100 is change.
        s.totals.PostTotals(0, due, totalsKind, +1);
        Print(lines.AmountLine(due, "", "."));
    }
    s.balanceDue = 0;
    s.lastItem.voidable = false;
    EndTransaction();
}

// Also ends the reports, received-on-account and paid-out entries, so each of them takes a
// transaction number and clears any items.
void RegisterEngine::EndTransaction() {
    State& s = state_;
    s.transactionNumber = CheckedAmount(int64_t{s.transactionNumber} + 1);
    // Numbers below 10 get a leading zero: 7 prints as 07.
    std::string number = s.transactionNumber < 10 ? "0" + std::to_string(s.transactionNumber)
                                                  : std::to_string(s.transactionNumber);
    Print(timeText_ + "        " + number + ".");
    Print("--------------------");
    Print("");
    if (settings_.operateMode == 1) {
        Print("");
        Print("");
    }
    // Printed below the dashed line, so the clerk and date head the next receipt.
    Print("." + std::to_string(s.clerkNumber) + ".");
    Print(dateText_ + "        .");
    s.lastDepartment = 0;
    s.lastAmount = 0;
    s.balanceDue = 0;
    s.items.clear();
    s.entry = 0;
    ShowEntryValue(0);
    s.lastItem = LastItemRecord{};
    s.taxAccumulators = {};
    s.lastKey = KeyState::AfterTransaction;
}

// Only reads the totals; Total decides whether they are cleared afterwards. Each department prints
// its count and then its amount, and gross collects the departments and the taxes.
void RegisterEngine::PrintFinancialReport() {
    const TotalsRecord& t = state_.totals;
    TapeLines lines = Lines();
    int64_t gross = 0;
    for (int d = 1; d <= kDepartmentCount; ++d) {
        Print(lines.ComposeLine(FormatCount(t.DepartmentCount(d)), "", "."));
        TaxMark marks = TaxMarks(d);
        Print(lines.ItemLine(d, 0, t.DepartmentAmount(d), marks.mark, marks.label));
        gross += t.DepartmentAmount(d);
    }
    for (int i = 1; i <= 4; ++i) {
        Print(lines.AmountLine(t.TaxTotal(i), std::to_string(i), "TX."));
        gross += t.TaxTotal(i);
    }
    int64_t ref = t.ReadKindTotal("REF").amount;
    int64_t disc = t.ReadKindTotal("%").amount;
    Print(lines.AmountLine(static_cast<int32_t>(ref), "-", "."));
    Print(lines.AmountLine(static_cast<int32_t>(disc), "-", "%."));
    // REF and discount amounts are posted negative, so adding them lowers the figure: 1000 + (-50)
    // + (-20) = 930.
    Print(lines.AmountLine(CheckedAmount(gross + ref + disc), "", "ST."));
    int64_t refund = t.ReadKindTotal("REFDEPART").amount;
    int64_t voided = t.ReadKindTotal("VD").amount;
    Print(lines.AmountLine(static_cast<int32_t>(refund), "--", "."));
    Print(lines.AmountLine(static_cast<int32_t>(voided), "", "VD."));
    // Subtracting a negative total adds it back: a gross of 900 with refunds and voids of -100
    // gives 1000.
    Print(lines.AmountLine(CheckedAmount(gross - (refund + voided)), "#", "ST."));
    // The first word must match the kind used when posting; the second is the mark on the tape.
    static constexpr std::pair<const char*, const char*> kPayments[] = {
        {"CASH", "CA."}, {"CHECK", "CK."}, {"CHARGE", "CH."}, {"RA", "RA."}, {"PO", "PO."},
    };
    for (const auto& [kind, label] : kPayments) {
        KindTotal total = t.ReadKindTotal(kind);
        Print(lines.ComposeLine(FormatCount(total.count), "", "."));
        Print(lines.AmountLine(total.amount, "", label));
    }
    // Cash in the drawer: paid-out amounts are negative.
    int64_t drawer = int64_t{t.ReadKindTotal("PO").amount} + t.ReadKindTotal("RA").amount +
                     t.ReadKindTotal("CASH").amount;
    Print(lines.AmountLine(CheckedAmount(drawer), "#", "CA."));
    Print(lines.AmountLine(t.ReadKindTotal("CHECK").amount, "#", "CK."));
    EndTransaction();
}

void RegisterEngine::PrintPluListing() {
    TapeLines lines = Lines();
    for (int p = 1; p <= 99; ++p) {
        const PluEntry& plu = settings_.plus[p];
        if (plu.price == -1)
            continue;
        // Each PLU takes two lines: its number, then its department and price with the tax mark.
        Print(lines.ItemLine(0, p, 0, "", "."));
        TaxMark marks = TaxMarks(plu.department);
        Print(lines.ItemLine(plu.department, 0, plu.price, marks.mark, marks.label));
    }
    EndTransaction();
}

void RegisterEngine::PrintPluSales() {
    TapeLines lines = Lines();
    for (int p = 1; p <= 99; ++p) {
        const PluEntry& plu = settings_.plus[p];
        int32_t count = state_.totals.PluCount(p);
        // PLUs that are not set up, or have no sales left after voids, are skipped.
        if (plu.price == -1 || count <= 0)
            continue;
        Print(TwoDigits(p) + lines.ComposeLine(FormatCount(count), "", "."));
        // Uses the price now in the settings, so a price changed since the sales gives a different
        // amount from what was taken.
        Print(lines.AmountLine(CheckedAmount(int64_t{count} * plu.price), "", "."));
    }
    EndTransaction();
}

// Drops the number being typed and returns lastKey to idle, but keeps the items and taxes booked
// so far.
void RegisterEngine::ClearEntry() {
    RunKey([&] {
        state_.entry = 0;
        ShowEntryValue(0);
        state_.lastKey = KeyState::Idle;
    });
}

void RegisterEngine::ClearTransaction() {
    RunKey([&] {
        State& s = state_;
        s.entry = 0;
        ShowEntryValue(0);
        // Queued before the empty line, which would otherwise be wiped with the rest of the tape.
        pending_.push_back([](RegisterOutputs& o) { o.ClearTape(); });
        Print("");
        s.lastKey = s.prevKey = s.prevKey2 = KeyState::Idle;
        pending_.push_back([](RegisterOutputs& o) { o.ShowSubtotal("0.00"); });
        s.balanceDue = 0;
        s.quantity = 0;
        // The items and their taxes are dropped without a receipt; the transaction number and the
        // running totals are left as they are.
        s.items.clear();
        s.taxAccumulators = {};
    });
}

// Leaves the key history alone, so a number being typed can go on after the paper feed.
void RegisterEngine::Feed() {
    RunKey([&] { Print("."); });
}

}  // namespace TillCalc
