// PDF date strings: parsing by position, writing, the two display layouts and the UTC offset.

#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <string>

#include "engine/syntax/objects/pdf_date.h"
#include "engine/syntax/objects/pdf_object_string.h"

namespace Core {
namespace {

using Fields = std::array<int32_t, 7>;

Fields FieldsOf(const PDFDate& date) {
    return {date.GetYear(),   date.GetMonth(),  date.GetDay(),      date.GetHour(),
            date.GetMinute(), date.GetSecond(), date.GetUtcOffset()};
}

struct ParseCase {
    const char* text;
    Fields fields;
    const char* written;
};

class DateParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DateParse, ReadsFieldsAndWritesThemBack) {
    const ParseCase& c = GetParam();
    PDFDate date{std::string_view(c.text)};
    EXPECT_EQ(FieldsOf(date), c.fields) << c.text;
    EXPECT_EQ(date.ToPDFString(), c.written) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DateParse,
    ::testing::Values(
        ParseCase{"D:20090305140709+02'00'", {2009, 3, 5, 14, 7, 9, 2}, "D:20090305140709+02'00'"},
        ParseCase{"D:20090305140709-08'00'", {2009, 3, 5, 14, 7, 9, -8}, "D:20090305140709-08'00'"},
        // Only the date: the time stays as a new date has it.
        ParseCase{"D:20090305", {2009, 3, 5, 0, 0, 0, 0}, "D:20090305000000+00'00'"},
        ParseCase{"D:2009", {2009, 0, 0, 0, 0, 0, 0}, "D:20090000000000+00'00'"},
        // Z and minutes of the offset give whole hours.
        ParseCase{"D:20090305140709Z", {2009, 3, 5, 14, 7, 9, 0}, "D:20090305140709+00'00'"},
        ParseCase{"D:20090305140709-05'30'", {2009, 3, 5, 14, 7, 9, -5}, "D:20090305140709-05'00'"},
        // A piece that is not a plain number leaves its field alone.
        ParseCase{"D:2009ab05", {2009, 0, 5, 0, 0, 0, 0}, "D:20090005000000+00'00'"},
        ParseCase{"D:20 9", {0, 0, 0, 0, 0, 0, 0}, "D:000000000000+00'00'"},
        // A piece cut short by the end of the text is read as far as it goes.
        ParseCase{"D:2009031", {2009, 3, 1, 0, 0, 0, 0}, "D:20090301000000+00'00'"},
        // Months and times are not range-checked.
        ParseCase{"D:20091399996061+14", {2009, 13, 99, 99, 60, 61, 14}, "D:20091399996061+14'00'"},
        ParseCase{"", {0, 0, 0, 0, 0, 0, 0}, "D:000000000000+00'00'"}));

TEST(PDFDate, AllZeroDateWritesTwoZerosForTheYear) {
    PDFDate date{std::string_view()};
    EXPECT_EQ(date.ToPDFString(), "D:000000000000+00'00'");
    EXPECT_EQ(date.ToDisplayText(), "00.00.00 00:00:00");
    EXPECT_EQ(date.ToShortText(), "00.00.00 00:00");
}

TEST(PDFDate, DisplayLayouts) {
    PDFDate date{std::string_view("D:20090305140709+02'00'")};
    EXPECT_EQ(date.ToDisplayText(), "05.03.2009 14:07:09");
    EXPECT_EQ(date.ToShortText(), "2009.03.05 14:07");
}

TEST(PDFDate, WideAndNegativeValuesAreWrittenByMagnitude) {
    PDFDate date{std::string_view()};
    date.SetDate(12345, -3, 7);
    date.SetTime(100, 5, 0);
    date.SetUtcOffset(-11);
    EXPECT_EQ(date.ToPDFString(),
              "D:12345030710005"
              "00-11'00'");
}

TEST(PDFDate, ParseDoesNotClearFieldsFirst) {
    PDFDate date{std::string_view("D:20090305140709+02'00'")};
    date.Parse("D:1999");
    EXPECT_EQ(FieldsOf(date), (Fields{1999, 3, 5, 14, 7, 9, 0}));
}

TEST(PDFDate, ToPDFObjectIsALiteralOfTheText) {
    PDFDate date{std::string_view("D:20090305140709+02'00'")};
    auto object = date.ToPDFObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetType(), EPOT_Literal);
    EXPECT_EQ(object->GetValue(), "D:20090305140709+02'00'");
}

TEST(PDFDate, SetFromStringReadsBytesAndTextStrings) {
    PDFDate plain{std::string_view()};
    plain.SetFromString(PDFObjectLiteral(std::string("D:20090305140709+02'00'")));
    EXPECT_EQ(FieldsOf(plain), (Fields{2009, 3, 5, 14, 7, 9, 2}));

    PDFDate wide{std::string_view()};
    wide.SetFromString(PDFObjectLiteral(std::u16string_view(u"D:20090305140709-08'00'")));
    EXPECT_EQ(FieldsOf(wide), (Fields{2009, 3, 5, 14, 7, 9, -8}));
}

std::tm Time(int year, int month, int day, int hour, int minute) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    return time;
}

struct OffsetCase {
    std::tm local;
    std::tm utc;
    int32_t offset;
};

class DateOffset : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(DateOffset, IsTakenAcrossTheChangeOfDate) {
    const OffsetCase& c = GetParam();
    PDFDate date;
    date.SetFromTimes(c.local, c.utc);
    EXPECT_EQ(date.GetUtcOffset(), c.offset);
    EXPECT_EQ(date.GetYear(), c.local.tm_year + 1900);
    EXPECT_EQ(date.GetHour(), c.local.tm_hour);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, DateOffset,
    ::testing::Values(
        // 00:30 at UTC+3 is 21:30 UTC the day before.
        OffsetCase{Time(2009, 3, 5, 0, 30), Time(2009, 3, 4, 21, 30), 3},
        // Across the end of a year, and west of Greenwich.
        OffsetCase{Time(2008, 12, 31, 20, 0), Time(2009, 1, 1, 4, 0), -8},
        OffsetCase{Time(2009, 1, 1, 13, 45), Time(2008, 12, 31, 23, 45), 14},
        OffsetCase{Time(2009, 3, 1, 1, 0), Time(2009, 2, 28, 23, 0), 2},
        // Half hours are cut toward zero, as parsing drops the offset's minutes.
        OffsetCase{Time(2009, 3, 5, 10, 30), Time(2009, 3, 5, 5, 0), 5},
        OffsetCase{Time(2009, 3, 5, 1, 30), Time(2009, 3, 5, 5, 0), -3},
        OffsetCase{Time(2009, 3, 5, 12, 0), Time(2009, 3, 5, 12, 0), 0}));

TEST(PDFDate, NowIsTheLocalClock) {
    const std::time_t before = std::time(nullptr);
    PDFDate date;
    std::tm local{};
    ::localtime_r(&before, &local);
    EXPECT_EQ(date.GetYear(), local.tm_year + 1900);
    EXPECT_GE(date.GetUtcOffset(), -12);
    EXPECT_LE(date.GetUtcOffset(), 14);
}

}  // namespace
}  // namespace Core
