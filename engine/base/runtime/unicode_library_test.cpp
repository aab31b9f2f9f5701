// The character properties opened from the system's Unicode library, against the Unicode
// Character Database's own values.
#include "engine/base/runtime/unicode_library.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Core::Unicode {
namespace {

TEST(UnicodeLibraryTest, LowerCaseMappings) {
    struct Case {
        int32_t codePoint;
        int32_t lower;
    };
    const Case cases[] = {
        {u'A', u'a'},       {u'z', u'z'}, {u'1', u'1'}, {0x00C9, 0x00E9},  // É
        {0x0130, 0x0069},  // İ: simple mapping to i
        {0x03A3, 0x03C3},  // Σ
        {0x0416, 0x0436},  // Ж
        {0x4E00, 0x4E00},  // no case
        {0x1F600, 0x1F600},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToLower(c.codePoint), c.lower) << std::hex << c.codePoint;
    }
}

TEST(UnicodeLibraryTest, Letters) {
    for (const int32_t letter : {int32_t{u'a'}, 0x00E9, 0x03C9, 0x05D0, 0x4E00}) {
        EXPECT_TRUE(IsAlpha(letter)) << std::hex << letter;
    }
    for (const int32_t other : {int32_t{u'1'}, int32_t{u' '}, int32_t{u'.'}, 0x0301, 0x2014}) {
        EXPECT_FALSE(IsAlpha(other)) << std::hex << other;
    }
}

// Latin-1, the modifier letters and the blocks of caseless symbols are answered without the
// library: the edges of their letters and cases, from the database.
TEST(UnicodeLibraryTest, LatinOneAndPunctuationAsTheDatabaseHasThem) {
    struct Case {
        int32_t codePoint;
        bool letter;
        int32_t lower;
    };
    const Case cases[] = {
        {u'@', false, u'@'},
        {u'[', false, u'['},
        {u'`', false, u'`'},
        {u'{', false, u'{'},
        {0x00A0, false, 0x00A0},
        {0x00AA, true, 0x00AA},  // ª
        {0x00B5, true, 0x00B5},  // µ: its upper case is outside Latin-1
        {0x00BA, true, 0x00BA},
        {0x00BF, false, 0x00BF},
        {0x00C0, true, 0x00E0},
        {0x00D6, true, 0x00F6},
        {0x00D7, false, 0x00D7},  // ×
        {0x00D8, true, 0x00F8},
        {0x00DE, true, 0x00FE},
        {0x00DF, true, 0x00DF},   // ß
        {0x00F7, false, 0x00F7},  // ÷
        {0x00FF, true, 0x00FF},
        {0x2013, false, 0x2013},
        {0x2019, false, 0x2019},
        {0x201C, false, 0x201C},
        {0x2026, false, 0x2026},
        {0x206F, false, 0x206F},
        {0x02B0, true, 0x02B0},
        {0x02C2, false, 0x02C2},
        {0x02C6, true, 0x02C6},  // ˆ
        {0x02D2, false, 0x02D2},
        {0x02DC, false, 0x02DC},
        {0x02EC, true, 0x02EC},
        {0x02ED, false, 0x02ED},
        {0x02FF, false, 0x02FF},
        {0x0301, false, 0x0301},
        {0x0345, false, 0x0345},
        {0x036F, false, 0x036F},
        {0x2071, true, 0x2071},  // ⁱ, past the punctuation: from the library
        {0x2190, false, 0x2190},
        {0x2212, false, 0x2212},
        {0x23FF, false, 0x23FF},
        {0x24B6, false, 0x24D0},  // Ⓐ, a symbol with a case, between the blocks
        {0x2500, false, 0x2500},
        {0x25CF, false, 0x25CF},
        {0x0100, true, 0x0101},  // Ā, past Latin-1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAlpha(c.codePoint), c.letter) << std::hex << c.codePoint;
        EXPECT_EQ(ToLower(c.codePoint), c.lower) << std::hex << c.codePoint;
    }
}

TEST(UnicodeLibraryTest, CanonicalCompositions) {
    EXPECT_EQ(ComposePair(u'e', 0x0301), 0x00E9);
    EXPECT_EQ(ComposePair(u'i', 0x0308), 0x00EF);
    EXPECT_EQ(ComposePair(u'A', 0x030A), 0x00C5);
    EXPECT_EQ(ComposePair(u'q', 0x0301), -1);
    EXPECT_EQ(ComposePair(u'e', u'e'), -1);
}

}  // namespace
}  // namespace Core::Unicode
