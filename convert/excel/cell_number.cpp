#include "convert/excel/cell_number.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace Converter::ExcelConverter {

namespace {

enum class Separator { kComma, kPoint, kSpace };

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Spaces that group digits: the plain one, the no-break one, the thin and the narrow no-break.
bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\u00A0' || c == u'\u2009' || c == u'\u202F';
}

std::u16string_view Trim(std::u16string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Digits between separators, each separator a single character between two runs of digits.
struct Pieces {
    std::vector<std::u16string_view> runs;
    std::vector<Separator> separators;
};

bool Split(std::u16string_view mantissa, Pieces& pieces) {
    size_t start = 0;
    for (size_t i = 0; i < mantissa.size(); ++i) {
        const char16_t c = mantissa[i];
        if (IsDigit(c))
            continue;
        Separator separator;
        if (c == u',')
            separator = Separator::kComma;
        else if (c == u'.')
            separator = Separator::kPoint;
        else if (IsSpace(c))
            separator = Separator::kSpace;
        else
            return false;
        pieces.runs.push_back(mantissa.substr(start, i - start));
        pieces.separators.push_back(separator);
        start = i + 1;
    }
    pieces.runs.push_back(mantissa.substr(start));
    return true;
}

// Groups of thousands: one to three digits without a leading zero, then groups of three.
bool AreThousands(const std::vector<std::u16string_view>& runs, size_t count) {
    if (runs[0].empty() || runs[0].size() > 3 || runs[0][0] == u'0')
        return false;
    for (size_t i = 1; i < count; ++i) {
        if (runs[i].size() != 3)
            return false;
    }
    return true;
}

// A single comma or point before a group of three digits: a decimal mark in one notation, a
// group's in the other.
bool ReadsEitherWay(const Pieces& pieces) {
    return pieces.separators.size() == 1 && pieces.separators[0] != Separator::kSpace &&
           AreThousands(pieces.runs, 2);
}

Separator SeparatorOf(DecimalMark mark) {
    return mark == DecimalMark::kComma ? Separator::kComma : Separator::kPoint;
}

// The index of the separator that marks the decimals, -1 for none; false when the separators
// cannot be read as one number. A separator that reads either way takes the notation's reading;
// without a notation the number has none.
bool FindDecimalMark(const Pieces& pieces, DecimalMark notation, int& mark) {
    const std::vector<Separator>& separators = pieces.separators;
    mark = -1;
    if (separators.empty())
        return true;
    const Separator last = separators.back();
    size_t lastCount = 0;
    bool mixed = false;
    for (const Separator separator : separators) {
        if (separator == last)
            ++lastCount;
        else if (separator != separators.front())
            return false;  // three kinds
        if (separator != last)
            mixed = true;
    }
    if (!mixed) {
        // One kind: spaces and repeated marks group; a single mark marks the decimals unless
        // it is a comma before three digits of a group of thousands.
        if (last == Separator::kSpace || lastCount > 1)
            return true;
        if (ReadsEitherWay(pieces)) {
            if (notation == DecimalMark::kUnknown)
                return false;
            if (SeparatorOf(notation) == last)
                mark = 0;
            return true;
        }
        mark = 0;
        return true;
    }
    // Two kinds: the last, a comma or a point standing once, marks the decimals.
    if (last == Separator::kSpace || lastCount != 1)
        return false;
    mark = static_cast<int>(separators.size()) - 1;
    return true;
}

std::u16string Zeros(size_t count) {
    return std::u16string(count, u'0');
}

bool IsFinite(const std::u16string& value) {
    std::string narrow(value.begin(), value.end());
    double number = 0.0;
    const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), number);
    return result.ec == std::errc() && result.ptr == narrow.data() + narrow.size();
}

}  // namespace

namespace {

// The text's number in the notation (without one, a separator that reads either way makes it
// no number); `pieces` and `exponent` receive what the text is made of.
std::optional<CellNumber> Read(std::u16string_view text, DecimalMark notation, Pieces& pieces,
                               bool& exponentShown) {
    exponentShown = false;
    text = Trim(text);
    std::u16string sign;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'\u2212')) {
        sign = u"-";
        text.remove_prefix(1);
    } else if (!text.empty() && text.front() == u'+') {
        text.remove_prefix(1);
    }
    // An exponent ends the text: a letter e, a sign and digits.
    std::u16string exponent;
    const size_t e = text.find_last_of(u"eE");
    if (e != std::u16string_view::npos) {
        std::u16string_view power = text.substr(e + 1);
        std::u16string powerSign;
        if (!power.empty() && (power.front() == u'-' || power.front() == u'+')) {
            powerSign = power.front();
            power.remove_prefix(1);
        }
        if (power.empty())
            return std::nullopt;
        for (const char16_t c : power) {
            if (!IsDigit(c))
                return std::nullopt;
        }
        exponent = std::u16string(1, text[e]) + powerSign + std::u16string(power);
        text = text.substr(0, e);
        exponentShown = true;
    }
    if (text.empty() || !Split(text, pieces))
        return std::nullopt;
    // Before an exponent a point marks the decimals and a comma groups, as programs write them.
    if (exponentShown && notation == DecimalMark::kUnknown)
        notation = DecimalMark::kPoint;
    int mark = -1;
    if (!FindDecimalMark(pieces, notation, mark))
        return std::nullopt;
    const size_t integerRuns = mark < 0 ? pieces.runs.size() : static_cast<size_t>(mark) + 1;
    const bool grouped = integerRuns > 1;
    // Only the decimal mark may stand at either end: ".5", "5.".
    for (size_t i = 0; i < pieces.runs.size(); ++i) {
        if (!pieces.runs[i].empty())
            continue;
        const bool leadingMark = i == 0 && mark == 0;
        const bool trailingPoint = i == 1 && mark == 0 && pieces.runs.size() == 2 &&
                                   pieces.separators[0] == Separator::kPoint &&
                                   !pieces.runs[0].empty();
        if (!leadingMark && !trailingPoint)
            return std::nullopt;
    }
    if (grouped && !AreThousands(pieces.runs, integerRuns))
        return std::nullopt;
    std::u16string digits;
    for (size_t i = 0; i < integerRuns; ++i)
        digits += pieces.runs[i];
    const std::u16string decimals =
        mark < 0 ? std::u16string() : std::u16string(pieces.runs[static_cast<size_t>(mark) + 1]);
    const size_t significant = digits.find_first_not_of(u'0');
    const std::u16string whole =
        significant == std::u16string::npos ? u"0" : digits.substr(significant);
    CellNumber number;
    number.value = sign + whole + (decimals.empty() ? u"" : u"." + decimals) + exponent;
    if (!IsFinite(number.value))
        return std::nullopt;
    if (exponent.empty()) {
        const bool leadingZeros = digits.size() > 1 && digits[0] == u'0';
        const std::u16string integerFormat =
            grouped ? u"#,##0" : (leadingZeros ? Zeros(digits.size()) : u"0");
        if (!decimals.empty())
            number.format = integerFormat + u"." + Zeros(decimals.size());
        else if (grouped || leadingZeros)
            number.format = integerFormat;
    }
    return number;
}

}  // namespace

std::optional<CellNumber> ReadCellNumber(std::u16string_view text, DecimalMark notation) {
    Pieces pieces;
    bool exponent = false;
    return Read(text, notation, pieces, exponent);
}

DecimalMark ShownDecimalMark(std::u16string_view text) {
    Pieces pieces;
    bool exponent = false;
    if (!Read(text, DecimalMark::kPoint, pieces, exponent) || exponent || ReadsEitherWay(pieces))
        return DecimalMark::kUnknown;
    // Read as one number, the separators show the mark: the last of two kinds, a single one,
    // or the other of one that groups again and again.
    Separator decimal = Separator::kSpace;
    const std::vector<Separator>& separators = pieces.separators;
    if (separators.empty())
        return DecimalMark::kUnknown;
    const Separator last = separators.back();
    const bool mixed = std::any_of(separators.begin(), separators.end(),
                                   [last](Separator separator) { return separator != last; });
    const size_t count =
        static_cast<size_t>(std::count(separators.begin(), separators.end(), last));
    if (mixed || count == 1)
        decimal = last;
    else if (last == Separator::kComma)
        decimal = Separator::kPoint;
    else if (last == Separator::kPoint)
        decimal = Separator::kComma;
    return decimal == Separator::kComma   ? DecimalMark::kComma
           : decimal == Separator::kPoint ? DecimalMark::kPoint
                                          : DecimalMark::kUnknown;
}

}  // namespace Converter::ExcelConverter
