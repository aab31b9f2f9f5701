/*
 * Builds families with chosen faces missing and checks the style lookups and both error texts.
 * Faces supplies the slots and ErrorOf turns a thrown std::logic_error into its message for
 * comparison.
 */
#include "engine/page/resources/font_family.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace Core {
namespace {

FontStyles Faces(bool regular, bool bold, bool italic, bool boldItalic) {
    FontStyles styles;
    const bool present[4] = {regular, bold, italic, boldItalic};
    for (size_t i = 0; i < 4; ++i) {
        if (present[i])
            styles[i] = std::make_shared<FontHandle>();
    }
    return styles;
}

// A call that throws nothing gives no message, so the comparison with an expected text fails;
// exceptions other than std::logic_error pass through to the test.
std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return {};
}

TEST(FontFamily, TellsItsFacesAndItsFirstStyle) {
    const FontFamily pair(Faces(false, true, true, false));
    EXPECT_FALSE(pair.HasStyle(0));
    EXPECT_TRUE(pair.HasStyle(1));
    EXPECT_TRUE(pair.HasStyle(2));
    EXPECT_FALSE(pair.HasStyle(3));
    EXPECT_EQ(pair.GetFirstStyle(), 1);
    EXPECT_EQ(FontFamily(Faces(false, false, false, true)).GetFirstStyle(), 3);
    EXPECT_EQ(FontFamily(Faces(true, true, true, true)).GetFirstStyle(), 0);
}

TEST(FontFamily, RefusesStylesOutsideTheFourAndAFamilyWithoutFaces) {
    const FontFamily pair(Faces(false, true, true, false));
    // 4 is the first index past the last face and -1 the first below the range.
    for (const int32_t style : {4, -1, 100})
        EXPECT_EQ(ErrorOf([&] { pair.HasStyle(style); }), "Wrong FontFamily style") << style;
    EXPECT_EQ(ErrorOf([] { FontFamily(FontStyles{}).GetFirstStyle(); }), "Bad FontFamily");
}

}  // namespace
}  // namespace Core
