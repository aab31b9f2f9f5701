#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

namespace Core {

class PDFObjectLiteral;
class PDFObjectString;

// The date and time of PDF date strings ("D:YYYYMMDDHHmmSS+HH'mm'"), with the offset from UTC
// in whole hours. Holders share it through std::shared_ptr.
class PDFDate {
public:
    // The current time (SetNow).
    PDFDate();
    // Every field 0, then Parse.
    explicit PDFDate(std::string_view text);

    // Local clock time and its offset from UTC.
    void SetNow();
    // The fields from a local time and the UTC time of the same moment: the offset is their
    // difference in whole hours, truncated toward zero (UTC+5:30 gives +5, as parsing
    // "+05'30'" does).
    void SetFromTimes(const std::tm& local, const std::tm& utc);
    // Parses the string's bytes without clearing the fields first.
    void SetFromString(const PDFObjectString& string);
    // Reads the fixed positions of a "D:" text; pieces that do not convert leave their fields
    // unchanged, except the offset, which becomes 0.
    void Parse(std::string_view text);

    // "D:", year, month, day, hour, minute, second, the offset's sign, its hours and "'00'".
    std::string ToPDFString() const;
    std::shared_ptr<PDFObjectLiteral> ToPDFObject() const;
    // "DD.MM.YYYY HH:MM:SS".
    std::string ToDisplayText() const;
    // "YYYY.MM.DD HH:MM".
    std::string ToShortText() const;

    int32_t GetYear() const noexcept { return year_; }
    int32_t GetMonth() const noexcept { return month_; }
    int32_t GetDay() const noexcept { return day_; }
    int32_t GetHour() const noexcept { return hour_; }
    int32_t GetMinute() const noexcept { return minute_; }
    int32_t GetSecond() const noexcept { return second_; }
    int32_t GetUtcOffset() const noexcept { return utcOffset_; }

    void SetDate(int32_t year, int32_t month, int32_t day) noexcept;
    void SetTime(int32_t hour, int32_t minute, int32_t second) noexcept;
    void SetUtcOffset(int32_t hours) noexcept { utcOffset_ = hours; }

    bool operator==(const PDFDate&) const = default;

private:
    int32_t year_ = 0;
    int32_t month_ = 0;
    int32_t day_ = 0;
    int32_t hour_ = 0;
    int32_t minute_ = 0;
    int32_t second_ = 0;
    int32_t utcOffset_ = 0;
};

}  // namespace Core
