#include "services/conversion/service/com_error.h"

#include <cstdio>

#include "platform/utf8/utf8.h"

ComError::ComError(int32_t result, std::string detail)
    : result_(result), detail_(std::move(detail)) {}

std::u16string ComError::Message() const {
    std::string text;
    if (result_ == kPointer) {
        text = "Invalid pointer";
    } else if (result_ == kFail) {
        text = "Unspecified error";
    } else {
        char code[32];
        std::snprintf(code, sizeof code, "Unknown error 0x%08X", static_cast<uint32_t>(result_));
        text = code;
    }
    if (!detail_.empty())
        text += " (" + detail_ + ")";
    return Platform::Utf8::Decode(text);
}
