/*
 * Settles an error's text once, at construction: the caller's text wins, else the code selects a
 * fixed message or is printed in hexadecimal.
 */
#include "integrations/mail/outlook/addin/com_error.h"

#include <cstdio>

#include "platform/utf8/utf8.h"

namespace OutlookAddIn {

namespace {

std::string SystemMessage(uint32_t code) {
    switch (code) {
        case ComError::kNoInterface:
            return "No such interface supported";
        case ComError::kPointer:
            return "Invalid pointer";
        case ComError::kFail:
            return "Unspecified error";
    }
    // Large enough: 16 characters, 8 hexadecimal digits and the terminator take 25.
    char text[32];
    std::snprintf(text, sizeof text, "Unknown error 0x%08X", code);
    return text;
}

}  // namespace

ComError::ComError(uint32_t code, const std::string& text)
    : std::runtime_error(text.empty() ? SystemMessage(code) : text), code_(code) {}

std::u16string ComError::Text() const {
    return Platform::Utf8::Decode(what());
}

}  // namespace OutlookAddIn
