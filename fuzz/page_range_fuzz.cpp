// Parses page-range text and checks the result against a plain recursive-descent reading of
// the same grammar. Input: two bytes of page count, then the text, one unit per byte, where
// 0xFF and the two bytes after it give one unit above ASCII.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/pagerange/page_range_parser.h"

namespace {

using PageList = PageRangeParser::PageList;

bool IsBlank(char16_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char16_t c) {
    return c >= '0' && c <= '9';
}

class Reference {
public:
    Reference(const std::u16string& text, uint32_t limit) : text_(text), limit_(limit) {}

    PageList Parse() {
        PageList pages;
        if (limit_ == 0 || !Expression(pages)) {
            pages.clear();
        }
        return pages;
    }

private:
    void SkipBlanks() {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) {
            ++pos_;
        }
    }
    bool Number(uint32_t& value) {
        if (pos_ >= text_.size() || !IsDigit(text_[pos_])) {
            return false;
        }
        uint64_t v = 0;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
            v = v * 10 + (text_[pos_++] - '0');
            if (v > UINT32_MAX) {
                return false;
            }
        }
        value = static_cast<uint32_t>(v);
        return true;
    }
    bool Expression(PageList& pages) {
        const uint32_t max = limit_ - 1;
        for (;;) {
            SkipBlanks();
            uint32_t first;
            if (!Number(first)) {
                return false;
            }
            uint32_t last = first;
            SkipBlanks();
            if (pos_ < text_.size() && text_[pos_] == '-') {
                ++pos_;
                SkipBlanks();
                last = max;
                if (pos_ < text_.size() && IsDigit(text_[pos_]) && !Number(last)) {
                    return false;
                }
            }
            if (first > last || last > max) {
                return false;
            }
            PageRangeParser::AppendRange(pages, first, last);
            SkipBlanks();
            if (pos_ == text_.size()) {
                return true;
            }
            if (text_[pos_] != ',') {
                return false;
            }
            ++pos_;
        }
    }

    const std::u16string& text_;
    uint32_t limit_;
    std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // Small limits keep open ranges cheap; 0 is kept to reach its own case.
    const uint32_t limit = (data[0] | (data[1] << 8)) % 2048;
    std::u16string text;
    for (std::size_t i = 2; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            text.push_back(static_cast<char16_t>(data[i + 1] | (data[i + 2] << 8)));
            i += 2;
        } else {
            text.push_back(data[i]);
        }
    }

    PageRangeParser parser;
    parser.Parse(text, limit);
    if (parser.GetPages() != Reference(text, limit).Parse()) {
        __builtin_trap();
    }
    for (const uint32_t page : parser.GetPages()) {
        if (page >= limit) {
            __builtin_trap();
        }
    }
    // The numbers missing between the smallest and the largest are exactly the gaps.
    if (parser.IsValid(true) && parser.HasGaps() == parser.Complement(parser).GetPages().empty()) {
        __builtin_trap();
    }
    return 0;
}
