#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Localization {

// One built-in UI text: its numeric id and its text.
struct TextEntry {
    uint32_t id;
    std::u16string_view text;
};

// The built-in tables, constant data that lives as long as the program. Both hold the same ids
// in ascending order; 5588 has a second entry right after its first, which no lookup returns.
std::span<const TextEntry> EnglishTexts();
std::span<const TextEntry> SpanishTexts();

// The table that serves a UI language: the Spanish texts for 3, the English texts otherwise.
std::span<const TextEntry> TextTable(uint32_t language);

}  // namespace Localization
