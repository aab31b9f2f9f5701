#include "common/localization/text_tables.h"

#include "common/localization/language.h"

namespace Localization {

std::span<const TextEntry> TextTable(uint32_t language) {
    return language == Language::Spanish ? SpanishTexts() : EnglishTexts();
}

}  // namespace Localization
