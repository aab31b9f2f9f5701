/*
 * Fills a stamp from the system clock or from a PDF date, and writes one back as a PDF date or as
 * display text. The writers put one sign before the offset, chosen from its hours and minutes
 * together, and print both parts unsigned. The reader applies that sign to both parts again, so -3
 * hours and -30 minutes come back unchanged.
 */
#include "common/datestamp/date_stamp.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The C library's reading of a field: leading blanks, a sign and the decimal digits that follow.
int32_t Field(std::string_view text, size_t at, size_t width) {
    // The copy ends right after the field; atoi on the view's own characters would run on into the
    // next digits.
    const std::string piece(text.substr(at, width));
    return static_cast<int32_t>(std::atoi(piece.c_str()));
}

// An offset of half an hour west has 0 hours, so only its minutes, -30, carry the sign.
bool Negative(const DateStamp& stamp) {
    return stamp.utcOffset < 0 || stamp.utcOffsetMinutes < 0;
}

}  // namespace

bool DateStamp::IsEmpty() const noexcept {
    return year == 0 && month == 0 && day == 0 && hour == 0 && minute == 0 && second == 0 &&
           utcOffset == 0 && utcOffsetMinutes == 0;
}

DateStamp DateStamp::Now() {
    return At(std::time(nullptr));
}

DateStamp DateStamp::At(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    DateStamp stamp;
    stamp.year = local.tm_year + 1900;
    stamp.month = local.tm_mon + 1;
    stamp.day = local.tm_mday;
    stamp.hour = local.tm_hour;
    stamp.minute = local.tm_min;
    stamp.second = local.tm_sec;
    // The zone's own offset for that moment, not the difference of two clock readings, which
    // wraps around midnight.
    const long offsetMinutes = local.tm_gmtoff / 60;
    // Division truncates towards zero and the remainder keeps the sign: -210 minutes give -3 and
    // -30.
    stamp.utcOffset = static_cast<int32_t>(offsetMinutes / 60);
    stamp.utcOffsetMinutes = static_cast<int32_t>(offsetMinutes % 60);
    return stamp;
}

std::string DateStamp::ToPdfDate() const {
    char text[64];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", year, month, day,
                  hour, minute, second, Negative(*this) ? '-' : '+', std::abs(utcOffset),
                  std::abs(utcOffsetMinutes));
    return text;
}

DateStamp DateStamp::FromPdfDate(std::string_view text) {
    DateStamp stamp;
    const size_t length = text.size();
    if (length >= 6)
        stamp.year = Field(text, 2, 4);
    if (length >= 8)
        stamp.month = Field(text, 6, 2);
    if (length >= 10)
        stamp.day = Field(text, 8, 2);
    if (length >= 12)
        stamp.hour = Field(text, 10, 2);
    if (length >= 14)
        stamp.minute = Field(text, 12, 2);
    if (length >= 16)
        stamp.second = Field(text, 14, 2);
    if (length >= 19) {
        const int32_t sign = text[16] == '-' ? -1 : 1;
        stamp.utcOffset = sign * Field(text, 17, 2);
        // 22 characters reach the last minute digit, so the closing apostrophe may be absent.
        if (length >= 22)
            stamp.utcOffsetMinutes = sign * Field(text, 20, 2);
    }
    return stamp;
}

std::u16string DateStamp::ToDisplayText() const {
    char text[80];
    int written =
        std::snprintf(text, sizeof text, "%04d.%02d.%02d %02d:%02d:%02d %c%02d", year, month, day,
                      hour, minute, second, Negative(*this) ? '-' : '+', std::abs(utcOffset));
    // The minutes go over the first text's terminator; the bounds check keeps the size subtraction
    // from wrapping.
    if (utcOffsetMinutes != 0 && written > 0 && static_cast<size_t>(written) < sizeof text)
        std::snprintf(text + written, sizeof text - static_cast<size_t>(written), ":%02d",
                      std::abs(utcOffsetMinutes));
    const std::string narrow = text;
    return std::u16string(narrow.begin(), narrow.end());
}
