// The format pictures of the scripts' util.printf conversions and util.printx: the first byte
// picks the formatter, the rest (two bytes a UTF-16 unit) is the conversion or the picture, with a
// source text after a zero unit. No text is cut, and widths stay within their bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/scripting/runtime/util_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    std::u16string text;
    for (size_t i = 1; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    const size_t split = text.find(u'\0');
    const std::u16string first = text.substr(0, split);
    const std::u16string second = split == std::u16string::npos ? u"" : text.substr(split + 1);
    if (data[0] & 1) {
        const std::u16string result = JSApi::FormatPrintx(first, second);
        // Every unit of the result comes from the picture or the source.
        if (result.size() > first.size() + second.size())
            std::abort();
    } else {
        const double number = static_cast<double>(static_cast<int8_t>(data[0])) * 1e300;
        const std::u16string result =
            JSApi::FormatPrintfConversion(first, data[0] & 2 ? number : 0.5, data[0], second);
        if (result.size() > 1000 + 1000 + 400 && result != second)
            std::abort();
    }
    return 0;
}
