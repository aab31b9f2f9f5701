// The character properties opened from the system's Unicode library, against the Unicode
// Character Database's own values.
#include "base/unicode_library.h"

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

TEST(UnicodeLibraryTest, CanonicalCompositions) {
    EXPECT_EQ(ComposePair(u'e', 0x0301), 0x00E9);
    EXPECT_EQ(ComposePair(u'i', 0x0308), 0x00EF);
    EXPECT_EQ(ComposePair(u'A', 0x030A), 0x00C5);
    EXPECT_EQ(ComposePair(u'q', 0x0301), -1);
    EXPECT_EQ(ComposePair(u'e', u'e'), -1);
}

}  // namespace
}  // namespace Core::Unicode
