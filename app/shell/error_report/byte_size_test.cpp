/*
 * Checks the text of byte counts, the totals of real files in a scratch folder, and the rows of
 * the confirmation list. The rows come from the static Rows function, so no dialog is opened.
 */
#include "app/shell/error_report/byte_size.h"

#include <gtest/gtest.h>

#include "app/shell/error_report/bug_report_info_dialog.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using ErrorReport::ByteSize;

TEST(ByteSize, TheTextHasTwoDecimalsAndTheLargestWholeUnit) {
    // The cases sit on both sides of each change of unit. 1048575 is one byte short of a megabyte,
    // so it stays in Kb and rounds up to 1024.00.
    const std::pair<uint64_t, const char16_t*> cases[] = {
        {0, u"0.00 B"},           {100, u"100.00 B"},
        {1023, u"1023.00 B"},     {1024, u"1.00 Kb"},
        {1536, u"1.50 Kb"},       {5242880, u"5.00 Mb"},
        {1048575, u"1024.00 Kb"}, {3ull * 1073741824 / 2, u"1.50 Gb"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ByteSize(bytes).ToText(), text) << bytes;
}

TEST(ByteSize, TheTotalIsOfTheFilesAsTheyAreNow) {
    Core::Testing::ScratchFolder scratch;
    const std::u16string a = scratch.Write("a.pdf", std::string(1000, 'a')).u16string();
    const std::u16string b = scratch.Write("b.pdf", std::string(24, 'b')).u16string();
    // 1000 + 24, and 0 for the file that does not exist.
    EXPECT_EQ(ByteSize::Total({a, b, u"/nonexistent/c.pdf"}).Bytes(), 1024u);
    // The same path with new content: 1000 + 2024 proves that the size is read again.
    scratch.Write("b.pdf", std::string(2024, 'b'));
    EXPECT_EQ(ByteSize::Total({a, b}).Bytes(), 3024u);
}

// The value of the first row with this name. "(none)" stands for a missing row, which an empty
// string could not tell from an empty value.
std::u16string Value(const std::vector<BugReportInfoDialog::Row>& rows,
                     const std::u16string& name) {
    for (const auto& row : rows) {
        if (row.name == name)
            return row.value;
    }
    return u"(none)";
}

TEST(BugReportInfoRows, TheConfirmationListShowsTheRecordWithoutTabsAndCarriageReturns) {
    ErrorReport::Info info;
    info.email = u"Crash Report";
    info.description = u"one\ttwo\r\nthree";
    info.availableMemoryMB = 512;
    info.freeDiskSpaceGB = 3;
    info.attachScreenshot = 1;
    std::vector<BugReportInfoDialog::Row> rows = BugReportInfoDialog::Rows(info);
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[0].name, u"Email");
    EXPECT_EQ(rows[0].value, u"Crash Report");
    // Only the tab and the carriage return go; the line feed stays.
    EXPECT_EQ(Value(rows, u"Description"), u"onetwo\nthree");
    EXPECT_EQ(Value(rows, u"RAM"), u"512");
    EXPECT_EQ(Value(rows, u"Avaible space on disk"), u"3");
    EXPECT_EQ(Value(rows, u"Automatic screenshot"), u"Yes");
    EXPECT_EQ(Value(rows, u"PrintForge started"), u"No");
    EXPECT_EQ(rows[12].name, u"Automatic screenshot");
    EXPECT_EQ(Value(rows, u"Attached Docs"), u"(none)");

    // One path with each kind of separator; both must shrink to the bare file name.
    info.documents = {u"/home/ann/a.pdf", u"C:\\docs\\b.pdf"};
    rows = BugReportInfoDialog::Rows(info);
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[13].name, u"Attached Docs");
    EXPECT_EQ(rows[13].value, u"a.pdf;b.pdf;");
}

}  // namespace
