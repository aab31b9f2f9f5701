#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

#include "common/strings/string_helpers.h"

// UTF-16 texts of the program to and from the toolkit's strings, through UTF-8.
inline wxString ToWxString(std::u16string_view text) {
    std::vector<uint8_t> utf8 = StringHelpers::ToUtf8(text);
    return wxString::FromUTF8(reinterpret_cast<const char*>(utf8.data()), utf8.size());
}

inline std::u16string FromWxString(const wxString& text) {
    return StringHelpers::FromUtf8(text.utf8_string());
}
