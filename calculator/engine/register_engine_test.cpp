// The register's keys, tender and reports against the worked examples: tape lines, totals,
// taxes, displays and error sounds. Columns are measured at four pixels a character, so the
// three columns are 17, 4 and 5 characters wide, right-aligned.
#include "calculator/engine/register_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "calculator/engine/key_names.h"
#include "calculator/engine/recording_outputs.h"
#include "tests/support/test_scratch_folder.h"

namespace TillCalc {
namespace {

using Core::Testing::ScratchFolder;

// A line of three right-aligned columns, as printf lays them out.
std::string L(const std::string& c1, const std::string& c2, const std::string& c3) {
    char buffer[128];
    // Each width is a minimum, so a normal line is 17 + 4 + 5 = 26 characters, and an empty column
    // still takes its full width in blanks. A text longer than its column would push the rest to
    // the right instead of being cut.
    std::snprintf(buffer, sizeof buffer, "%17s%4s%5s", c1.c_str(), c2.c_str(), c3.c_str());
    return buffer;
}

// The five footer lines of transaction 1 by clerk 1 on the date set in `Apply`. Because the footer
// has five lines, the tests find its time line at `size() - 5` when it ends the tape.
const std::vector<std::string> kFooter1 = {
    "12: 00: 00        01.", "--------------------", "", ".1.", "12-27-26        .",
};

// Drives a real engine by key names and reads back what it sent to the recording outputs. Tape,
// sounds and messages add up over a test, so a later expectation on `out.sounds` includes the
// earlier ones.
class Register : public ::testing::Test {
protected:
    void SetUp() override {
        settings.operateMode = 0;
        settings.taxSystem = 0;
        // Rates are in hundredths of a percent: 500 is 5 %, so 300 is taxed 300 * 500 / 10000 =
        // 15.
        settings.taxRates = {500, 0, 0, 0};
        // Entry 0 belongs to department 1: D1 carries type 1, D2 is untaxed, D3 has type 5, D4
        // type 8 and D5 type 2. The -1 entries are departments that are not programmed, which is
        // what D6 relies on in the refusal test.
        settings.departmentTaxTypes = {1, 0, 5, 8, 2, -1, -1, -1};
        // PLU 7 sells in department 2 at 10.00, PLU 99 in department 1 at 2.50.
        settings.plus[7] = {2, 0, 1000};
        settings.plus[99] = {1, 0, 250};
        Apply();
    }
    // Changes to `settings` reach the engine only through this call. It also sets the key states
    // to `Idle`, so calling it between keys breaks off a pending quantity, refund or similar,
    // while the totals stay. The fixed clock texts let the footers be compared exactly.
    void Apply() {
        engine.ApplySettings(settings);
        engine.SetClock("12: 00: 00", "12-27-26");
    }
    // Presses the keys named in a blank-separated list, from left to right. An unknown name fails
    // the assertion, which leaves this helper but not the calling test: the test goes on with the
    // remaining keys unpressed.
    void Keys(const std::string& names) {
        std::istringstream in(names);
        std::string name;
        while (in >> name)
            ASSERT_TRUE(PressKeyName(engine, name)) << name;
    }
    // The tape from the given line on.
    std::vector<std::string> TapeFrom(std::size_t first) const {
        // Clamping `first` to the size gives an empty vector when the tape is shorter than
        // expected, so the comparison fails normally instead of forming an iterator past the end.
        return {out.tape.begin() + std::min(first, out.tape.size()), out.tape.end()};
    }

    ScratchFolder folder;
    RecordingOutputs out;
    FixedAdvanceMeasurer measurer{4};
    // Must be declared after `folder`, `out` and `measurer`: members are built in declaration
    // order, and the engine takes the folder's path and references to the other two. They also
    // outlive it, since destruction runs the other way round.
    RegisterEngine engine{out, measurer, folder.Path()};
    SettingsRecord settings;
};

TEST_F(Register, CashSaleWithTaxAndChange) {
    Keys("300 D1 200 D1");
    // The running subtotal excludes the tax, which joins the sum at the tender: 5.00 here, 5.25
    // after TOTAL.
    EXPECT_EQ(out.subtotal, "5.00");
    Keys("2000 TOTAL");
    // Tax is 15 on 3.00 and 10 on 2.00, so 5.25 is due and 20.00 leaves 14.75 change. The change
    // line comes before the line with the amount due.
    std::vector<std::string> expected = {
        "1                 3.00   1  TX.", "1                 2.00   1  TX.",
        "             0.25   1  TX.",      "            20.00      CA.",
        "            14.75      CG.",      "             5.25        .",
    };
    expected.insert(expected.end(), kFooter1.begin(), kFooter1.end());
    EXPECT_EQ(out.tape, expected);
    EXPECT_EQ(out.sounds, 0);
    EXPECT_EQ(out.entry, "0.00");
    EXPECT_EQ(out.subtotal, "5.25");
    // The cash total takes the amount due, not the 20.00 handed over.
    EXPECT_EQ(engine.Totals().ReadKindTotal("CASH").amount, 525);
    EXPECT_EQ(engine.Totals().ReadKindTotal("CASH").count, 1);
    EXPECT_EQ(engine.Totals().DepartmentAmount(1), 500);
    EXPECT_EQ(engine.Totals().DepartmentCount(1), 2);
    EXPECT_EQ(engine.Totals().TaxTotal(1), 25);
    EXPECT_TRUE(engine.Items().empty());
    EXPECT_EQ(engine.LastKey(), KeyState::AfterTransaction);
}

TEST_F(Register, VatIsPrintedButNotAdded) {
    settings.taxSystem = 2;
    Apply();
    Keys("300 D1 200 D1 2000 TOTAL");
    // 300 * 500 / 10500 = 14.3 and 200 * 500 / 10500 = 9.5: 14 + 10.
    EXPECT_EQ(out.tape[2], L("0.24", "1", "TX."));
    // With the tax contained in the prices, 5.00 is due, so the change is 20.00 - 5.00 and the
    // cash total grows by 500.
    EXPECT_EQ(out.tape[4], L("15.00", "", "CG."));
    EXPECT_EQ(out.tape[5], L("5.00", "", "."));
    EXPECT_EQ(engine.Totals().ReadKindTotal("CASH").amount, 500);
}

TEST_F(Register, PartialTenderThenTotal) {
    Keys("300 D1 200 D1 200 TOTAL");
    EXPECT_EQ(TapeFrom(2), (std::vector<std::string>{L("0.25", "1", "TX."), L("2.00", "", "CA.")}));
    // 5.25 is due and 2.00 is paid, so the display and `BalanceDue` show the remaining 3.25. The
    // 2.00 is posted to the cash total at once, and no footer is printed until the rest is paid.
    EXPECT_EQ(out.entry, "3.25");
    EXPECT_EQ(engine.BalanceDue(), 325);
    EXPECT_EQ(engine.LastKey(), KeyState::PartialTender);
    EXPECT_EQ(engine.Totals().ReadKindTotal("CASH").amount, 200);

    // Only tender keys complete it: a department after digits sounds once.
    Keys("100 D1");
    EXPECT_EQ(out.sounds, 1);
    // C drops the refused 1.00, so TOTAL finds no keyed amount and pays the whole remainder.
    Keys("C TOTAL");
    std::vector<std::string> rest = TapeFrom(4);
    ASSERT_FALSE(rest.empty());
    // The closing line shows the full price of 5.25, not the 3.25 that was still open.
    EXPECT_EQ(rest[0], "total price :" + L("5.25", "", "CA."));
    EXPECT_EQ(rest[1], "12: 00: 00        01.");
    EXPECT_EQ(engine.Totals().ReadKindTotal("CASH").amount, 525);
    // Both payments are counted: 200 + 325 = 525 in two postings.
    EXPECT_EQ(engine.Totals().ReadKindTotal("CASH").count, 2);
}

TEST_F(Register, ChargeIgnoresTheKeyedAmountAndCheckGivesChange) {
    Keys("300 D1 200 D1 10000 CHARGE");
    // Indexes 0 to 2 hold the two items and the tax line. The keyed 100.00 gives no change line,
    // and exactly 5.25 goes to the charge total.
    EXPECT_EQ(out.tape[3], "total price :" + L("5.25", "", "CH."));
    EXPECT_EQ(engine.Totals().ReadKindTotal("CHARGE").amount, 525);
    EXPECT_EQ(engine.Totals().ReadKindTotal("CASH").amount, 0);

    std::size_t mark = out.tape.size();
    Keys("1000 D2 2000 CHECK");
    // `mark + 1` skips the item line. Department 2 is untaxed, so no tax line stands between the
    // item and the check.
    EXPECT_EQ(TapeFrom(mark + 1),
              (std::vector<std::string>{L("20.00", "", "CK."), L("10.00", "", "CG."),
                                        L("10.00", "", "."), "12: 00: 00        02.",
                                        "--------------------", "", ".1.", "12-27-26        ."}));
    EXPECT_EQ(engine.Totals().ReadKindTotal("CHECK").amount, 1000);
}

TEST_F(Register, TransactionNumbersAndTheReceiptMode) {
    for (int i = 0; i < 9; ++i)
        Keys("100 D2 TOTAL");
    // The number is padded to two digits, so the ninth and tenth sales are checked on either side
    // of the change in width.
    EXPECT_EQ(out.tape[out.tape.size() - 5], "12: 00: 00        09.");
    Keys("100 D2 TOTAL");
    EXPECT_EQ(out.tape[out.tape.size() - 5], "12: 00: 00        10.");
    // A customer receipt leaves two more empty lines before the clerk.
    settings.operateMode = 1;
    Apply();
    Keys("100 D2 TOTAL");
    EXPECT_EQ(TapeFrom(out.tape.size() - 7),
              (std::vector<std::string>{"12: 00: 00        11.", "--------------------", "", "", "",
                                        ".1.", "12-27-26        ."}));
    // 9 + 1 + 1 sales: applying new settings keeps the department counts, just as the transaction
    // number ran on to 11.
    EXPECT_EQ(engine.Totals().DepartmentCount(2), 11);
}

TEST_F(Register, TaxesOfItemsRefundsAndTaxShift) {
    settings.taxRates = {725, 1000, 0, 0};
    Apply();
    Keys("1000 D1");
    // 1000 * 725 / 10000 = 72.5 is rounded up to 73. The refund below must round its -72.5 away
    // from zero to -73, or a cent of tax would remain.
    EXPECT_EQ(engine.TaxAccumulators()[0], 73);
    Keys("RF 1000 D1");
    EXPECT_EQ(engine.TaxAccumulators()[0], 0);
    EXPECT_EQ(engine.Totals().TaxTotal(1), 0);
    // Empties the tax accumulators, so the next part starts from zero. Applying settings is not
    // relied on for that.
    Keys("CLEAR");

    settings.taxSystem = 2;
    settings.taxRates = {700, 1000, 0, 0};
    Apply();
    Keys("1100 D5");
    EXPECT_EQ(engine.TaxAccumulators(), (std::array<int32_t, 4>{0, 103, 0, 0}));
    EXPECT_EQ(out.tape.back(), "5    " + L("11.00", "2", "TX."));
    Keys("CLEAR");

    settings.taxSystem = 0;
    settings.taxRates = {725, 0, 0, 0};
    Apply();
    // Tax shift on an untaxed department charges tax 1; on a taxed one nothing.
    Keys("TAXSHIFT 1000 D2");
    EXPECT_EQ(out.tape.back(), "2    " + L("10.00", "1", "TX."));
    EXPECT_EQ(engine.TaxAccumulators()[0], 73);
    Keys("TAXSHIFT 1000 D3");
    EXPECT_EQ(out.tape.back(), "3    " + L("10.00", "", "."));
    // Still the 73 from department 2: the shifted sale in department 3 adds no tax, and its line
    // loses the tax mark.
    EXPECT_EQ(engine.TaxAccumulators()[0], 73);
    // A type-8 department marks "TX." without a number.
    Keys("1000 D4");
    EXPECT_EQ(out.tape.back(), "4    " + L("10.00", "", "TX."));
}

TEST_F(Register, DigitEntry) {
    Keys("1234567 00");
    // An entry holds at most eight digits. After seven, the double zero adds one zero and sounds
    // for the second, so the value is 12345670 and not unchanged; a further digit is refused
    // whole.
    EXPECT_EQ(engine.Entry(), 12345670);
    EXPECT_EQ(out.sounds, 1);
    EXPECT_EQ(out.entry, "123456.70");
    Keys("5");
    EXPECT_EQ(out.sounds, 2);
    EXPECT_EQ(engine.Entry(), 12345670);
}

TEST_F(Register, RefusedDepartmentKeys) {
    settings.zeroPrice = 1;
    Apply();
    Keys("D1");  // Zero price refused: nothing at all.
    EXPECT_EQ(out.sounds, 0);
    EXPECT_TRUE(out.tape.empty());
    // The previous key decides between silence and sound: the zero-price refusal above is silent,
    // while repeating a department right after a sale sounds.
    Keys("300 D1 D1");  // The second one without new digits.
    EXPECT_EQ(out.sounds, 1);
    Keys("300 D6");  // Not programmed.
    EXPECT_EQ(out.sounds, 2);
    EXPECT_EQ(out.tape.size(), 1u);
    EXPECT_EQ(engine.Totals().DepartmentCount(1), 1);
}

TEST_F(Register, MultipliedSaleAndItsVoid) {
    settings.taxRates = {725, 0, 0, 0};
    settings.departmentTaxTypes[1] = 1;
    Apply();
    Keys("3 QTY 200 D2");
    EXPECT_EQ(out.tape, (std::vector<std::string>{L("3", "", "X."), L("2.00", "", "@."),
                                                  "2    " + L("6.00", "1", "TX.")}));
    // The item list gets one entry per piece, although the tape shows a single line of 6.00.
    EXPECT_EQ(engine.Items(), (std::vector<int32_t>{200, 200, 200}));
    EXPECT_EQ(engine.Totals().DepartmentCount(2), 3);
    EXPECT_EQ(engine.Totals().DepartmentAmount(2), 600);
    // Once on 600 (43.5 becomes 44), not three times on 200 (3 * 15).
    EXPECT_EQ(engine.TaxAccumulators()[0], 44);
    EXPECT_EQ(out.subtotal, "6.00");

    Keys("VOID");
    EXPECT_EQ(TapeFrom(3), (std::vector<std::string>{L("3", "", "X."), L("-2.00", "", "@."),
                                                     "2    " + L("-6.00", "", "VD.")}));
    EXPECT_EQ(engine.Totals().DepartmentAmount(2), 0);
    // The void takes back all three pieces, and the void total counts three as well.
    EXPECT_EQ(engine.Totals().DepartmentCount(2), 0);
    EXPECT_EQ(engine.Totals().ReadKindTotal("VD").amount, -600);
    EXPECT_EQ(engine.Totals().ReadKindTotal("VD").count, 3);
    // The void reverses the tax piece by piece: 200 * 725 / 10000 = 14.5 becomes 15, three times.
    // Against the 44 charged on 600 this leaves -1.
    EXPECT_EQ(engine.TaxAccumulators()[0], 44 - 3 * 15);
    // Only once.
    Keys("VOID");
    EXPECT_EQ(out.sounds, 1);
}

TEST_F(Register, RefundAndVoids) {
    Keys("RF 500 D1");
    EXPECT_EQ(out.tape.back(), "1    " + L("-5.00", "1", "TX."));
    EXPECT_EQ(engine.Totals().DepartmentAmount(1), -500);
    // A refund lowers the department's count below zero, while the refund total counts it as +1
    // with a negative amount.
    EXPECT_EQ(engine.Totals().DepartmentCount(1), -1);
    EXPECT_EQ(engine.Totals().ReadKindTotal("REFDEPART").amount, -500);
    EXPECT_EQ(engine.Totals().ReadKindTotal("REFDEPART").count, 1);

    // Amount void: amount, void, department.
    Keys("300 D1 150 VOID D1");
    EXPECT_EQ(out.tape.back(), "1    " + L("-1.50", "", "VD."));
    EXPECT_EQ(engine.Totals().DepartmentAmount(1), -500 + 300 - 150);
    // An amount void also takes one from the department's count, whatever the amount.
    EXPECT_EQ(engine.Totals().DepartmentCount(1), -1 + 1 - 1);
    EXPECT_EQ(engine.Totals().ReadKindTotal("VD").amount, -150);
    // The amount void is not voidable; the key then has nothing to void.
    Keys("VOID");
    EXPECT_EQ(out.sounds, 1);

    // Void of the last department item.
    Keys("400 D2 VOID");
    EXPECT_EQ(out.tape.back(), "2    " + L("-4.00", " ", "VD."));
    EXPECT_EQ(engine.Totals().DepartmentAmount(2), 0);
    EXPECT_EQ(engine.Totals().DepartmentCount(2), 0);
    EXPECT_EQ(engine.Totals().ReadKindTotal("VD").count, 2);
}

TEST_F(Register, Discounts) {
    settings.discountRate = 525;
    Apply();
    Keys("1000 D2 DISC");
    // The rate 525 is 5.25 %, and 5.25 % of 10.00 is 52.5, which is cut to 52 rather than rounded
    // up.
    EXPECT_EQ(TapeFrom(1), (std::vector<std::string>{L("5.25", "", "%."), L("-0.52", "-  ", ".")}));
    EXPECT_EQ(engine.Totals().ReadKindTotal("%").amount, -52);
    EXPECT_EQ(engine.Items(), (std::vector<int32_t>{1000, -52}));
    // A keyed rate after the next item: 10 % of 2.00.
    Keys("200 D2 1000 DISC");
    EXPECT_EQ(TapeFrom(4),
              (std::vector<std::string>{L("10.00", "", "%."), L("-0.20", "-  ", ".")}));
    // On the subtotal: 5.25 % of 11.28 is 59.2.
    Keys("ST DISC");
    // 1000 - 52 + 200 - 20 = 1128. The keyed 10 % applied to one discount only; without digits the
    // programmed 5.25 % is used again.
    EXPECT_EQ(TapeFrom(6), (std::vector<std::string>{L("11.28", "", "ST."), L("5.25", "", "%."),
                                                     L("-0.59", "-  ", ".")}));
    // In any other state nothing happens, not even a sound.
    std::size_t lines = out.tape.size();
    Keys("CLEAR DISC");
    EXPECT_EQ(out.tape.size(), 1u);
    EXPECT_EQ(out.sounds, 0);
    (void)lines;
}

TEST_F(Register, ReceivedOnAccountAndPaidOut) {
    Keys("300 D1 500 RA");  // In the middle of a sale.
    EXPECT_EQ(out.sounds, 1);
    Keys("CLEAR 500 RA");
    // CLEAR leaves one empty line on the tape, so the RA line has index 1. The five footer lines
    // follow at 2 to 6, which puts the PO line at 7.
    EXPECT_EQ(TapeFrom(1)[0], L("5.00", "", "RA."));
    EXPECT_EQ(TapeFrom(1)[1], "12: 00: 00        01.");
    Keys("200 PO");
    EXPECT_EQ(TapeFrom(7)[0], L("-2.00", "", "PO."));
    EXPECT_EQ(engine.Totals().ReadKindTotal("RA").amount, 500);
    EXPECT_EQ(engine.Totals().ReadKindTotal("PO").amount, -200);
    EXPECT_EQ(engine.Totals().ReadKindTotal("PO").count, 1);
    // Received on account and paid out each end with a footer and use up a transaction number.
    EXPECT_EQ(engine.TransactionNumber(), 2);
}

TEST_F(Register, PluSales) {
    // Four refusals with one sound each: PLU 0, a number above 99, a PLU that is not programmed,
    // and the key without digits. C removes the refused digits before the next attempt.
    for (const char* keys : {"0 PLU C", "100 PLU C", "8 PLU C", "PLU"})
        Keys(keys);
    EXPECT_EQ(out.sounds, 4);
    EXPECT_TRUE(out.tape.empty());
    Keys("C 7 PLU");
    ASSERT_FALSE(out.tape.empty());
    EXPECT_EQ(out.tape.back(), "07" + L("10.00", "", "."));
    EXPECT_EQ(out.entry, "10.00");
    EXPECT_EQ(engine.Totals().PluCount(7), 1);
    // A PLU sale is also posted to its department, here department 2.
    EXPECT_EQ(engine.Totals().DepartmentAmount(2), 1000);
    Keys("VOID");
    EXPECT_EQ(out.tape.back(), "07" + L("-10.00", "", "VD."));
    EXPECT_EQ(engine.Totals().PluCount(7), 0);
}

TEST_F(Register, OperateModeMessageInTheReportModes) {
    settings.operateMode = 2;
    Apply();
    Keys("5 D1");
    // The digit and the department key are refused separately, hence two messages.
    EXPECT_EQ(out.messages, (std::vector<std::string>{kOperateModeMessage, kOperateModeMessage}));
    EXPECT_TRUE(out.tape.empty());
}

TEST_F(Register, AnAmountOutOfRangeIsRefusedWhole) {
    Keys("300 D1");
    std::vector<std::string> tape = out.tape;
    TotalsRecord totals = engine.Totals();
    // 30 * 99999999 = 2999999970 exceeds the 32-bit maximum of 2147483647. The entry itself is a
    // legal eight digits, so the overflow first arises in the department key. The unchanged tape
    // also shows that QTY prints nothing itself; its line comes with the sale.
    Keys("30 QTY 99999999 D1");
    EXPECT_EQ(out.sounds, 1);
    EXPECT_EQ(out.tape, tape);
    EXPECT_EQ(engine.Totals(), totals);
    EXPECT_EQ(engine.Items(), (std::vector<int32_t>{300}));
    // The sale goes on.
    Keys("TOTAL");
    EXPECT_EQ(engine.Totals().ReadKindTotal("CASH").amount, 315);
}

TEST_F(Register, ClearTransactionKeepsTotalsAndClerk) {
    Keys("300 D1 CLEAR");
    EXPECT_EQ(out.tape, (std::vector<std::string>{""}));
    EXPECT_EQ(out.subtotal, "0.00");
    EXPECT_EQ(out.entry, "0.00");
    EXPECT_TRUE(engine.Items().empty());
    EXPECT_EQ(engine.TaxAccumulators()[0], 0);
    // Clearing a transaction drops the items and their open taxes but does not take the sale out
    // of the department totals.
    EXPECT_EQ(engine.Totals().DepartmentAmount(1), 300);
    Keys("TOTAL FEED");  // Nothing to pay.
    EXPECT_EQ(out.sounds, 1);
    EXPECT_EQ(out.tape.back(), ".");
}

TEST_F(Register, FinancialReportOfZeroTotals) {
    settings.operateMode = 3;
    Apply();
    Keys("TOTAL");
    // 38 report lines and the five footer lines. Asserted because the fixed indexes below need
    // them: 0 to 15 are count and amount of eight departments, 16 to 19 the four taxes.
    ASSERT_EQ(out.tape.size(), 38u + 5u);
    EXPECT_EQ(out.tape[0], L("000", "", "."));
    EXPECT_EQ(out.tape[1], "1    " + L("0.00", "1", "TX."));
    EXPECT_EQ(out.tape[3], "2    " + L("0.00", "", "."));
    EXPECT_EQ(out.tape[15], "8    " + L("0.00", "", "."));
    EXPECT_EQ(out.tape[16], L("0.00", "1", "TX."));
    EXPECT_EQ(out.tape[19], L("0.00", "4", "TX."));
    EXPECT_EQ(out.tape[20], L("0.00", "-", "."));
    EXPECT_EQ(out.tape[21], L("0.00", "-", "%."));
    EXPECT_EQ(out.tape[22], L("0.00", "", "ST."));
    EXPECT_EQ(out.tape[23], L("0.00", "--", "."));
    EXPECT_EQ(out.tape[24], L("0.00", "", "VD."));
    EXPECT_EQ(out.tape[25], L("0.00", "#", "ST."));
    EXPECT_EQ(out.tape[26], L("000", "", "."));
    EXPECT_EQ(out.tape[27], L("0.00", "", "CA."));
    EXPECT_EQ(out.tape[35], L("0.00", "", "PO."));
    EXPECT_EQ(out.tape[36], L("0.00", "#", "CA."));
    EXPECT_EQ(out.tape[37], L("0.00", "#", "CK."));
    EXPECT_EQ(out.tape[38], "12: 00: 00        01.");
}

TEST_F(Register, ReportAndResetThenAZeroReport) {
    settings.discountRate = 1000;
    Apply();
    // The sale comes to 1000 - 100 + 300 - 100 - 400 = 700 plus 60 tax, so 7.60 goes to cash. The
    // paid out 0.50 then gives 7.60 - 0.50 = 7.10 on the "#" cash line.
    Keys("1000 D1 DISC 300 D3 RF 100 D2 400 VOID D2 2000 TOTAL 50 PO");
    settings.operateMode = 3;
    Apply();
    Keys("TOTAL");
    // Departments: D1 1000; D2 -100 refunded and -400 voided, count -1 - 1; D3 300. Tax 1 at
    // 5 %: 50 on 1000, -5 on the -100 discount, 15 on 300.
    std::vector<std::string> report = TapeFrom(out.tape.size() - 43);
    EXPECT_EQ(report[0], L("001", "", "."));
    EXPECT_EQ(report[1], "1    " + L("10.00", "1", "TX."));
    EXPECT_EQ(report[2], L("-002", "", "."));
    EXPECT_EQ(report[3], "2    " + L("-5.00", "", "."));
    EXPECT_EQ(report[5], "3    " + L("3.00", "", "TX."));
    EXPECT_EQ(report[16], L("0.60", "1", "TX."));
    EXPECT_EQ(report[21], L("-1.00", "-", "%."));
    EXPECT_EQ(report[22], L("7.60", "", "ST."));  // Gross 1000 - 500 + 300 + 60, less 100.
    EXPECT_EQ(report[23], L("-1.00", "--", "."));
    EXPECT_EQ(report[24], L("-4.00", "", "VD."));
    EXPECT_EQ(report[25], L("13.60", "#", "ST."));  // 860 - (-100 - 400).
    EXPECT_EQ(report[26], L("001", "", "."));
    EXPECT_EQ(report[27], L("7.60", "", "CA."));
    EXPECT_EQ(report[35], L("-0.50", "", "PO."));
    EXPECT_EQ(report[36], L("7.10", "#", "CA."));
    EXPECT_EQ(report[38], "12: 00: 00        03.");
    // Printing the financial report clears the totals, but the transaction number runs on.
    EXPECT_EQ(engine.Totals(), TotalsRecord{});
    Keys("TOTAL");
    std::vector<std::string> zero = TapeFrom(out.tape.size() - 43);
    EXPECT_EQ(zero[1], "1    " + L("0.00", "1", "TX."));
    EXPECT_EQ(zero[36], L("0.00", "#", "CA."));
    EXPECT_EQ(engine.TransactionNumber(), 4);  // Sale, paid out and two reports.
}

TEST_F(Register, PluListingAndSales) {
    Keys("99 PLU 99 PLU 7 PLU TOTAL");
    // Its listing line takes the mark of its department: department 5 has tax type 2, hence "2
    // TX.".
    settings.plus[3] = {5, 1, 125};  // Programmed, never sold.
    settings.operateMode = 2;
    Apply();
    std::size_t mark = out.tape.size();
    Keys("PLU");
    EXPECT_EQ(TapeFrom(mark),
              (std::vector<std::string>{"03" + L("0.00", "", "."), "5    " + L("1.25", "2", "TX."),
                                        "07" + L("0.00", "", "."), "2    " + L("10.00", "", "."),
                                        "99" + L("0.00", "", "."), "1    " + L("2.50", "1", "TX."),
                                        "12: 00: 00        02.", "--------------------", "", ".1.",
                                        "12-27-26        ."}));
    settings.operateMode = 3;
    Apply();
    mark = out.tape.size();
    Keys("PLU");
    // Mode 3 lists sold PLUs only, so PLU 3 is left out; PLU 99 shows two pieces and 2 * 2.50 =
    // 5.00.
    EXPECT_EQ(TapeFrom(mark),
              (std::vector<std::string>{"07" + L("001", "", "."), L("10.00", "", "."),
                                        "99" + L("002", "", "."), L("5.00", "", "."),
                                        "12: 00: 00        03.", "--------------------", "", ".1.",
                                        "12-27-26        ."}));
    // The sales report resets nothing; PLU 99's count is in the record's word at 148.
    EXPECT_EQ(engine.Totals().PluCount(99), 2);
    ASSERT_TRUE(engine.WriteSettingsFile(settings));
    EXPECT_EQ(std::filesystem::file_size(engine.File()), 3556u);
    std::string bytes = ScratchFolder::Read(engine.File());
    // The totals record starts at byte 3000 of the file. The check reads the first byte of the
    // count's word, which holds the 2 when the low byte is stored first.
    EXPECT_EQ(static_cast<uint8_t>(bytes[3000 + 148]), 2);
}

TEST_F(Register, ClerkLogOnShowsInTheNextFooter) {
    engine.LogOnClerk(3);
    Keys("100 D2 TOTAL");
    EXPECT_EQ(out.tape.front(), "( 3 ).");
    // The clerk line is the last but one of the footer, before the date.
    EXPECT_EQ(out.tape[out.tape.size() - 2], ".3.");
    EXPECT_EQ(engine.ClerkNumber(), 3);
}

class RegisterFile : public Register {};

TEST_F(RegisterFile, DamagedTotalsAreResetAtLoad) {
    struct Case {
        int32_t count;
        // The count is accepted from 0 to 100000 inclusive. One count outside that range discards
        // the whole record, which the unrelated cash amount of 55 makes visible.
        bool kept;
    } cases[] = {{100000, true}, {100001, false}, {-1, false}, {0, true}};
    for (const Case& c : cases) {
        TotalsRecord totals;
        totals.PostTotals(1, 123, "CA", c.count);
        totals.PostTotals(0, 55, "CASH", 1);
        // The qualified name picks the free function, which takes the totals as an argument; the
        // engine's own method would write its current totals.
        ASSERT_TRUE(TillCalc::WriteSettingsFile(engine.File(), settings, totals).ok);
        // Loading still succeeds when the totals are discarded: the file was readable, and its
        // settings count.
        ASSERT_TRUE(engine.LoadSettingsFile());
        EXPECT_EQ(engine.Totals().ReadKindTotal("CASH").amount, c.kept ? 55 : 0) << c.count;
        EXPECT_EQ(engine.Totals().DepartmentCount(1), c.kept ? c.count : 0);
    }
}

TEST_F(RegisterFile, AnUnreadableFileShowsTheMessageAndTakesNothing) {
    Keys("300 D1");
    // A directory in the file's place makes opening fail even for a user with full rights. 21 is
    // the Linux errno for "is a directory".
    std::filesystem::create_directory(engine.File());
    EXPECT_FALSE(engine.LoadSettingsFile());
    EXPECT_EQ(out.messages, (std::vector<std::string>{"Couldn't open file: 21"}));
    EXPECT_EQ(engine.Settings().operateMode, 0);
    EXPECT_EQ(engine.Totals().DepartmentAmount(1), 300);
    // Closing cannot write either: the window stays, and asks again at the next close.
    EXPECT_FALSE(engine.SaveTotalsOnClose());
    EXPECT_EQ(out.messages.size(), 2u);
}

}  // namespace
}  // namespace TillCalc
