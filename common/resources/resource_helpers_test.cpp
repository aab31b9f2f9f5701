/*
 * Checks LoadResource on blocks known to be compiled in: the glyph list, a toolbar with its image
 * strip, a single image and a dialog picture. Failing lookups must give null and also reset the
 * size, which is why several of them start with 7 in it.
 */
#include "common/resources/resource_helpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

TEST(ResourceHelpers, ServesTheCompiledInBlocks) {
    uint32_t size = 0;
    const void* list = ResourceHelpers::LoadResource(u"AdobeSingleGlyphList", u"ENCODINGS", size);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(size, 1000u);
    const std::string_view text(static_cast<const char*>(list), size);
    // The leading line feed ties the match to the start of a line.
    EXPECT_NE(text.find("\nAogonek="), std::string_view::npos);

    struct Case {
        std::u16string_view name, type;
    };
    for (const Case& c : {Case{u"NoSuchBlock", u"ENCODINGS"}, Case{u"AdobeSingleGlyphList", u"PNG"},
                          Case{u"", u""}}) {
        size = 7;
        EXPECT_EQ(ResourceHelpers::LoadResource(c.name, c.type, size), nullptr);
        EXPECT_EQ(size, 0u);
    }
}

TEST(ResourceHelpers, ServesTheToolbarsWithTheirImageStrips) {
    uint32_t size = 0;
    const auto* table =
        static_cast<const uint8_t*>(ResourceHelpers::LoadResource(u"2267", u"TOOLBAR", size));
    ASSERT_NE(table, nullptr);
    // Reads the n-th 16-bit word, low byte first: word(3), the command count, lies in bytes 6 and
    // 7.
    auto word = [table](size_t n) { return table[2 * n] | (table[2 * n + 1] << 8); };
    EXPECT_EQ(word(0), 1);
    EXPECT_EQ(word(1), 16);
    EXPECT_EQ(word(2), 16);
    EXPECT_EQ(size, 8u + 2u * word(3));
    EXPECT_EQ(word(4), 57600);

    const auto* png =
        static_cast<const uint8_t*>(ResourceHelpers::LoadResource(u"2267", u"PNG", size));
    ASSERT_NE(png, nullptr);
    ASSERT_GT(size, 8u);
    // A PNG file begins with a byte that is no letter, then the letters PNG.
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(png) + 1, 3), "PNG");

    // A single image has no table; unknown and malformed numbers have nothing.
    EXPECT_NE(ResourceHelpers::LoadResource(u"2200", u"PNG", size), nullptr);
    EXPECT_EQ(ResourceHelpers::LoadResource(u"2200", u"TOOLBAR", size), nullptr);
    // "-2267" has five characters and so passes the length check; its minus sign is what stops it.
    for (std::u16string_view name : {u"2251", u"22a7", u"", u"0022670", u"-2267"}) {
        size = 7;
        EXPECT_EQ(ResourceHelpers::LoadResource(name, u"PNG", size), nullptr);
        EXPECT_EQ(size, 0u);
    }
}

TEST(ResourceHelpers, ServesTheDialogPicturesByNumberAsTheirFilesHoldThem) {
    uint32_t size = 0;
    const auto* png =
        static_cast<const unsigned char*>(ResourceHelpers::LoadResource(u"4205", u"PNG", size));
    ASSERT_NE(png, nullptr);
    std::ifstream file(std::string(VORLA_TEST_SOURCE_DIR) + "/pictures/4205.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    // A file that could not be opened reads as empty, so this separates a wrong path from a wrong
    // picture.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(png), size), bytes);
    // Only as a picture, and no other number.
    EXPECT_EQ(ResourceHelpers::LoadResource(u"4205", u"TOOLBAR", size), nullptr);
    EXPECT_EQ(ResourceHelpers::LoadResource(u"4204", u"PNG", size), nullptr);
}

}  // namespace
