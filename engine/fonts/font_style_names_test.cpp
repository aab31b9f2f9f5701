/*
 * Pins the suffix table's words and their order, then the style codes read from sample names,
 * including names with no style word at the end.
 */
#include "engine/fonts/font_style_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Core {
namespace {

TEST(FontStyleNames, TableHoldsSevenWordsInByteOrder) {
    std::vector<std::string> keys;
    for (const auto& [suffix, style] : StyleSuffixes())
        keys.push_back(suffix);
    // The lookup stops at its first match, so this list fixes the order of trial as well as the
    // words.
    EXPECT_EQ(keys, (std::vector<std::string>{"Bold", "BoldItalic", "BoldOblique", "It", "Italic",
                                              "Oblique", "Regular"}));
}

TEST(FontStyleNames, StyleFromTheEndOfTheName) {
    const std::vector<std::pair<std::string, int32_t>> cases{
        {"TimesNewRoman,BoldItalic", 3},
        {"Helvetica-BoldOblique", 3},
        {"Courier-Oblique", 2},
        {"Times-Italic", 2},
        {"Arial,Bold", 1},
        {"Times-Roman", 0},
        {"MinionPro-BoldIt", 2},  // "It" matches; nothing covers "BoldIt"
        {"Arial,bold", 0},        // case matters
        {"Arial-BoldMT", 0},      // something after the style word
        {"Bold", 1},
        {"Italic", 2},
        {"Regular", 0},
        {"Foo-Regular", 0},
        {"It", 2},
        {"t", 0},
        {"", 0},
    };
    // The name is printed with a failure because all cases share one assertion line.
    for (const auto& [name, style] : cases)
        EXPECT_EQ(GetStyleFromName(name), style) << name;
}

}  // namespace
}  // namespace Core
