/*
 * Checks that a known block is found with its size and that a wrong name, a wrong type or empty
 * strings give null.
 */
#include "Common/resources/resource_helpers.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(ResourceHelpers, ServesTheCompiledInBlocks) {
    uint32_t size = 0;
    const void* list = ResourceHelpers::LoadResource(u"AdobeSingleGlyphList", u"ENCODINGS", size);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(size, 1000u);
    const std::string_view text(static_cast<const char*>(list), size);
    // The leading line feed makes the match start a line, not fall inside a longer name.
    EXPECT_NE(text.find("\nAogonek="), std::string_view::npos);

    struct Case {
        std::u16string_view name, type;
    };
    for (const Case& c : {Case{u"NoSuchBlock", u"ENCODINGS"}, Case{u"AdobeSingleGlyphList", u"PNG"},
                          Case{u"", u""}}) {
        // A nonzero start value shows that the failed call itself resets the size.
        size = 7;
        EXPECT_EQ(ResourceHelpers::LoadResource(c.name, c.type, size), nullptr);
        EXPECT_EQ(size, 0u);
    }
}

}  // namespace
