#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// A moment as the local clock shows it, with the zone's offset from universal time. The offset
// is whole hours in utcOffset (negative west of Greenwich) and the rest of it in
// utcOffsetMinutes, with the same sign, so that zones such as UTC+5:30 are written exactly.
struct DateStamp {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t utcOffset = 0;
    int32_t utcOffsetMinutes = 0;

    // All fields 0.
    bool IsEmpty() const noexcept;

    // The local time of now, and of a given moment.
    static DateStamp Now();
    static DateStamp At(std::time_t moment);

    // "D:YYYYMMDDHHmmSS", the offset's sign ("+" for none), its hours, "'", its minutes, "'".
    std::string ToPdfDate() const;
    // Reads a PDF date at fixed positions, the first two characters ("D:") taken as read:
    // year 2-5, month 6-7, day 8-9, hour 10-11, minute 12-13, second 14-15, the offset's sign
    // at 16, its hours at 17-18 and its minutes at 20-21. A field whose characters the text does
    // not reach stays 0; characters that are not digits read as 0.
    static DateStamp FromPdfDate(std::string_view text);
    // "YYYY.MM.DD HH:MM:SS +HH", and ":MM" after the hours for an offset with minutes.
    std::u16string ToDisplayText() const;

    bool operator==(const DateStamp&) const = default;
};
