/*
 * Checks the reading and writing of stamps against tables of texts, and the clock's conversion
 * under chosen time zones. The zone tests change TZ for the whole process through a scoped object,
 * which has to exist before the clock is read. Expected stamps are built field by field and
 * compared whole, so a wrong value in a field that a case does not mention fails too.
 */
#include "common/datestamp/date_stamp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Runs with TZ set to the zone, then puts the old zone back.
class Zone {
public:
    explicit Zone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            had_ = true;
            // Copied because the setenv below may invalidate the pointer that getenv returned.
            saved_ = old;
        }
        setenv("TZ", zone, 1);
        // localtime_r need not look at TZ again by itself, so the change is announced here and
        // once more on restoring.
        tzset();
    }
    ~Zone() {
        if (had_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Tells a TZ that was not set from one set to an empty text, so that the first is removed
    // again and not left empty.
    bool had_ = false;
    std::string saved_;
};

// The offset's minutes carry their own sign: 3:30 behind is passed as -3, -30.
DateStamp Stamp(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                int32_t second, int32_t offset, int32_t offsetMinutes = 0) {
    DateStamp stamp;
    stamp.year = year;
    stamp.month = month;
    stamp.day = day;
    stamp.hour = hour;
    stamp.minute = minute;
    stamp.second = second;
    stamp.utcOffset = offset;
    stamp.utcOffsetMinutes = offsetMinutes;
    return stamp;
}

TEST(DateStamp, ReadsFixedPositions) {
    struct Case {
        const char* text;
        DateStamp expected;
    };
    // The text ending in "Z" has 17 characters, short of the 19 an offset needs, so its offset
    // stays 0. In the last case "+0" lands on the seconds and "'0" on the offset's hours, and both
    // read as 0.
    const Case cases[] = {
        {"D:2010", Stamp(2010, 0, 0, 0, 0, 0, 0)},
        {"D:20100105140307+02'00'", Stamp(2010, 1, 5, 14, 3, 7, 2)},
        {"D:20100105140307-05'00'", Stamp(2010, 1, 5, 14, 3, 7, -5)},
        {"D:20240229235959-03'30'", Stamp(2024, 2, 29, 23, 59, 59, -3, -30)},
        {"D:20240229235959+05'30", Stamp(2024, 2, 29, 23, 59, 59, 5, 30)},
        {"D:20100105140307Z", Stamp(2010, 1, 5, 14, 3, 7, 0)},
        {"D:201001", Stamp(2010, 1, 0, 0, 0, 0, 0)},
        {"D:2010XX05", Stamp(2010, 0, 5, 0, 0, 0, 0)},
        {"D:20", Stamp(0, 0, 0, 0, 0, 0, 0)},
        {"", Stamp(0, 0, 0, 0, 0, 0, 0)},
        // Without "D:" every field is read two characters late: "1001" as the year, and so on.
        {"20100105140307+02'00'", Stamp(1001, 5, 14, 3, 7, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateStamp::FromPdfDate(c.text), c.expected) << c.text;
    EXPECT_TRUE(DateStamp::FromPdfDate("D:").IsEmpty());
    // The sign survives in the minutes alone: the hours are 0 and the minutes -30, which is enough
    // to make the stamp not empty.
    EXPECT_FALSE(DateStamp::FromPdfDate("D:00000000000000-00'30'").IsEmpty());
}

TEST(DateStamp, WritesThePdfDateAndTheDisplayText) {
    struct Case {
        DateStamp stamp;
        const char* pdf;
        const char16_t* display;
    };
    const Case cases[] = {
        {Stamp(2010, 1, 5, 14, 3, 7, 2), "D:20100105140307+02'00'", u"2010.01.05 14:03:07 +02"},
        {Stamp(2010, 1, 5, 14, 3, 7, -5), "D:20100105140307-05'00'", u"2010.01.05 14:03:07 -05"},
        {Stamp(2024, 2, 29, 23, 59, 59, -3, -30), "D:20240229235959-03'30'",
         u"2024.02.29 23:59:59 -03:30"},
        {Stamp(999, 12, 31, 0, 0, 0, 0), "D:09991231000000+00'00'", u"0999.12.31 00:00:00 +00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.stamp.ToPdfDate(), c.pdf);
        EXPECT_EQ(c.stamp.ToDisplayText(), c.display) << c.pdf;
        // The round trip relies on zero padding: the year 999 is written as "0999", which keeps
        // the later fields at their fixed positions.
        EXPECT_EQ(DateStamp::FromPdfDate(c.stamp.ToPdfDate()), c.stamp) << c.pdf;
    }
}

TEST(DateStamp, NowKeepsTheZonesMinutes) {
    {
        // India keeps +05:30 all year, so the exact offset can be expected whatever the date of
        // the run.
        Zone zone("Asia/Kolkata");
        const DateStamp now = DateStamp::Now();
        EXPECT_EQ(now.utcOffset, 5);
        EXPECT_EQ(now.utcOffsetMinutes, 30);
        const std::string pdf = now.ToPdfDate();
        EXPECT_EQ(pdf.substr(pdf.size() - 7), "+05'30'") << pdf;
        EXPECT_EQ(DateStamp::FromPdfDate(pdf), now);
        const std::u16string display = now.ToDisplayText();
        EXPECT_EQ(display.substr(display.size() - 7), u" +05:30");
    }
    {
        Zone zone("Europe/Berlin");
        const DateStamp now = DateStamp::Now();
        // One hour in winter and two in summer; the test has to pass on either side of the change.
        EXPECT_TRUE(now.utcOffset == 1 || now.utcOffset == 2) << now.utcOffset;
        EXPECT_EQ(now.utcOffsetMinutes, 0);
        const std::string pdf = now.ToPdfDate();
        EXPECT_EQ(pdf.size(), std::string("D:20100105140307+02'00'").size());
        EXPECT_EQ(pdf.substr(pdf.size() - 7), "+0" + std::to_string(now.utcOffset) + "'00'");
        const std::u16string display = now.ToDisplayText();
        // With no offset minutes the display text ends after the hours, so it is as long as the
        // sample.
        EXPECT_EQ(display.size(), std::u16string(u"2010.01.05 14:03:07 +02").size());
        EXPECT_FALSE(now.IsEmpty());
    }
}

TEST(DateStamp, TheOffsetHoldsAcrossLocalMidnight) {
    Zone zone("Asia/Tokyo");
    // 15:05 UTC is 00:05 of the next day in Tokyo.
    std::tm utc{};
    utc.tm_year = 2024 - 1900;
    utc.tm_mon = 2;
    utc.tm_mday = 9;
    utc.tm_hour = 15;
    utc.tm_min = 5;
    // timegm takes the fields as UTC whatever TZ says. The hours alone differ by 0 - 15 = -15
    // here, while the true offset is +9.
    EXPECT_EQ(DateStamp::At(timegm(&utc)), Stamp(2024, 3, 10, 0, 5, 0, 9));
    // Declared second, so destroyed first: it puts Tokyo back, and then the outer object restores
    // the zone from before the test.
    Zone west("America/St_Johns");
    // 02:00 UTC is 22:30 of the day before in Newfoundland, 3:30 behind in March.
    utc.tm_hour = 2;
    utc.tm_min = 0;
    EXPECT_EQ(DateStamp::At(timegm(&utc)), Stamp(2024, 3, 8, 22, 30, 0, -3, -30));
}

TEST(DateStamp, EmptyOnlyWithEveryFieldZero) {
    EXPECT_TRUE(DateStamp().IsEmpty());
    for (int32_t DateStamp::*field : {&DateStamp::year, &DateStamp::month, &DateStamp::day,
                                      &DateStamp::hour, &DateStamp::minute, &DateStamp::second,
                                      &DateStamp::utcOffset, &DateStamp::utcOffsetMinutes}) {
        // A fresh stamp for each field, so that the one just set is the only one that can make it
        // not empty.
        DateStamp stamp;
        stamp.*field = 1;
        EXPECT_FALSE(stamp.IsEmpty());
    }
}

}  // namespace
