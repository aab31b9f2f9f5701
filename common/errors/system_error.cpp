#include "common/errors/system_error.h"

#include <errno.h>
#include <string.h>

#include <charconv>

#include "platform/utf8/utf8.h"

namespace Common {
namespace {

template <typename Number>
void AppendNumber(std::u16string& out, Number value) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// The text of a code the C library knows; empty for one it does not (strerror_r would make up
// "Unknown error N" for those).
std::string KnownText(uint32_t code) {
    if (code > static_cast<uint32_t>(INT32_MAX))
        return {};
    if (::strerrordesc_np(static_cast<int>(code)) == nullptr)
        return {};
    char buffer[256];
    // The GNU form answers a pointer, to the buffer or to a static text.
    return ::strerror_r(static_cast<int>(code), buffer, sizeof buffer);
}

std::u16string BuildMessage(const char16_t* file, int32_t line, uint32_t code) {
    std::u16string text = u"Win32 error in file ";
    if (file != nullptr)
        text += file;
    text += u" in line ";
    AppendNumber(text, line);
    text += u" code = ";
    AppendNumber(text, code);
    text += u". Message: ";
    const std::string known = KnownText(code);
    if (known.empty()) {
        text += u"Unknown error.";
    } else {
        text += Platform::Utf8::Decode(known);
        text += u".";
    }
    return text;
}

}  // namespace

SystemError::SystemError(const char16_t* file, int32_t line)
    : SystemError(file, line, static_cast<uint32_t>(errno)) {}

SystemError::SystemError(const char16_t* file, int32_t line, uint32_t code)
    : message_(BuildMessage(file, line, code)) {}

}  // namespace Common
