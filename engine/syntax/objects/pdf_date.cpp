/*
 * Converts between the seven date fields and PDF date text, and works out the UTC offset from the
 * clock. Parse reads each field at a fixed position through ConvertPiece, and the three text
 * writers share AppendField. SetFromTimes gets the offset by turning the local and the UTC time
 * into seconds on one calendar. No step checks ranges, so a month of 13 is stored and written as
 * it stands.
 */
#include "engine/syntax/objects/pdf_date.h"

#include <charconv>
#include <cstdlib>

#include "engine/syntax/objects/pdf_object_string.h"
#include "engine/syntax/objects/pdf_text_string.h"

namespace Core {

namespace {

// The absolute value, left-padded with zeros to the width; wider values are written in full
// and 0 is always "00".
void AppendField(std::string& text, int32_t value, int width) {
    // Widened first, because the absolute value of the smallest int32_t does not fit in 32 bits.
    // The sign is lost here, so a caller that needs it must write it itself.
    const int64_t magnitude = std::llabs(static_cast<int64_t>(value));
    if (magnitude == 0) {
        text += "00";
        return;
    }
    // Ample for the 19 digits an int64_t can have, so to_chars cannot run out of room. It writes
    // no terminator; result.ptr marks the end.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
    const int count = static_cast<int>(result.ptr - digits);
    if (count < width) {
        text.append(static_cast<size_t>(width - count), '0');
    }
    text.append(digits, result.ptr);
}

// A piece of the text as a decimal integer: an optional sign, then digits, nothing else.
bool ConvertPiece(std::string_view text, size_t position, size_t length, int32_t& value) {
    // A text that ends before the piece is an ordinary case, as with the month of "D:2009".
    // Without this test, substr would throw for a position beyond the end.
    if (position >= text.size()) {
        return false;
    }
    // substr shortens a piece that runs past the end, so the day of "D:2009031" is read from "1".
    std::string_view piece = text.substr(position, length);
    bool negative = false;
    // Taken off by hand because from_chars does not accept a leading '+', which offsets such as
    // "+02" have.
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    if (piece.empty()) {
        return false;
    }
    int32_t magnitude = 0;
    const auto result = std::from_chars(piece.data(), piece.data() + piece.size(), magnitude);
    // from_chars stops at the first character it cannot use and still reports success, so "3a"
    // would pass as 3 without the check of the end pointer.
    if (result.ec != std::errc() || result.ptr != piece.data() + piece.size()) {
        return false;
    }
    // Written on success only; Parse relies on this to leave fields unchanged.
    value = negative ? -magnitude : magnitude;
    return true;
}

// Days from 1970-01-01 of a proleptic Gregorian date (month 1 to 12).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Years are counted from March, so that a leap day is the last day of its year; January and
    // February belong to the year before. For 1970-01-01 this gives year 1969, era 4, year of era
    // 369, day of year 306 and day of era 135080. Then 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    // Rounds down for negative years as well: year -1 gives (-1 - 399) / 400 = -1, which keeps
    // yearOfEra within 0 to 399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Months from March on follow a pattern of 153 days in five months. April is month 1 of that
    // count: (153 + 2) / 5 = 31, the days of March before it.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Reads the fields as plain calendar time without any time zone, so only the difference between
// two results is meaningful for local times.
int64_t SecondsOf(const std::tm& time) {
    const int64_t days = DaysFromCivil(time.tm_year + 1900LL, time.tm_mon + 1LL, time.tm_mday);
    return ((days * 24 + time.tm_hour) * 60 + time.tm_min) * 60 + time.tm_sec;
}

}  // namespace

PDFDate::PDFDate() {
    SetNow();
}

PDFDate::PDFDate(std::string_view text) {
    Parse(text);
}

void PDFDate::SetNow() {
    // Both conversions below use this one reading of the clock; two readings could fall on either
    // side of a change of hour and spoil the offset.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::tm utc{};
    ::localtime_r(&now, &local);
    ::gmtime_r(&now, &utc);
    SetFromTimes(local, utc);
}

// Whole dates are compared because hours alone mislead: 00:30 on the 5th against 21:30 UTC on the
// 4th would give -21, while the seconds differ by 10800, which is 3 hours. At 01:30 against 05:00
// UTC, -12600 / 3600 is cut to -3.
void PDFDate::SetFromTimes(const std::tm& local, const std::tm& utc) {
    year_ = local.tm_year + 1900;
    month_ = local.tm_mon + 1;
    day_ = local.tm_mday;
    hour_ = local.tm_hour;
    minute_ = local.tm_min;
    second_ = local.tm_sec;
    // Across the change of date: compare the two as seconds of one calendar.
    utcOffset_ = static_cast<int32_t>((SecondsOf(local) - SecondsOf(utc)) / 3600);
}

void PDFDate::SetFromString(const PDFObjectString& string) {
    const std::string& bytes = string.GetValue();
    // The two bytes are the UTF-16 big-endian byte order mark; the size test keeps the indexing
    // within the string.
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
        // Some writers store dates as UTF-16 text strings; the positions count characters.
        std::string narrow;
        // Each UTF-16 unit becomes exactly one byte, so later positions do not shift. A unit
        // outside ASCII turns into '?', which makes the number it stands in fail to convert.
        for (char16_t unit : DecodeTextString(bytes)) {
            narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
        }
        Parse(narrow);
        return;
    }
    Parse(bytes);
}

// The first two characters are skipped without being looked at, so the text has to begin with "D:"
// for the positions to fit. Results of the first six calls are ignored on purpose: a failed piece
// keeps the value the field already had.
void PDFDate::Parse(std::string_view text) {
    ConvertPiece(text, 2, 4, year_);
    ConvertPiece(text, 6, 2, month_);
    ConvertPiece(text, 8, 2, day_);
    ConvertPiece(text, 10, 2, hour_);
    ConvertPiece(text, 12, 2, minute_);
    ConvertPiece(text, 14, 2, second_);
    // Three characters cover the sign and the hours, so "-05'30'" gives -5. "Z" or a missing
    // offset fails to convert, and the reset keeps an earlier date's offset from being combined
    // with the new time.
    if (!ConvertPiece(text, 16, 3, utcOffset_)) {
        utcOffset_ = 0;
    }
}

std::string PDFDate::ToPDFString() const {
    std::string text = "D:";
    AppendField(text, year_, 4);
    AppendField(text, month_, 2);
    AppendField(text, day_, 2);
    AppendField(text, hour_, 2);
    AppendField(text, minute_, 2);
    AppendField(text, second_, 2);
    // Written separately since AppendField drops signs: -8 becomes '-' followed by "08", and 0
    // gets '+'.
    text += utcOffset_ >= 0 ? '+' : '-';
    AppendField(text, utcOffset_, 2);
    text += "'00'";
    return text;
}

std::shared_ptr<PDFObjectLiteral> PDFDate::ToPDFObject() const {
    return std::make_shared<PDFObjectLiteral>(ToPDFString());
}

// The offset is left out, so dates with the same clock time in different zones give the same text.
std::string PDFDate::ToDisplayText() const {
    std::string text;
    AppendField(text, day_, 2);
    text += '.';
    AppendField(text, month_, 2);
    text += '.';
    AppendField(text, year_, 4);
    text += ' ';
    AppendField(text, hour_, 2);
    text += ':';
    AppendField(text, minute_, 2);
    text += ':';
    AppendField(text, second_, 2);
    return text;
}

std::string PDFDate::ToShortText() const {
    std::string text;
    AppendField(text, year_, 4);
    text += '.';
    AppendField(text, month_, 2);
    text += '.';
    AppendField(text, day_, 2);
    text += ' ';
    AppendField(text, hour_, 2);
    text += ':';
    AppendField(text, minute_, 2);
    return text;
}

// Values are stored unchecked, and a negative one loses its sign when written: month -3 appears as
// "03".
void PDFDate::SetDate(int32_t year, int32_t month, int32_t day) noexcept {
    year_ = year;
    month_ = month;
    day_ = day;
}

// The UTC offset stays as it was; the time is taken as clock time at that offset and is not
// converted.
void PDFDate::SetTime(int32_t hour, int32_t minute, int32_t second) noexcept {
    hour_ = hour;
    minute_ = minute;
    second_ = second;
}

}  // namespace Core
