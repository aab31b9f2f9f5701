#pragma once

#include <cstdint>
#include <string>

// The launcher's texts: a small table built into the program, looked up by number.
namespace Localization {

struct UiTextEntry {
    int32_t id;
    const char16_t* text;
};

// The text of the id; empty when the table has none.
std::u16string LoadText(int32_t id);

// The text of the id without its first line (everything up to and including the first line
// break); a text of one line is returned whole.
std::u16string LoadTextAfterFirstLine(int32_t id);

}  // namespace Localization
