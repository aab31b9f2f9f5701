/*
 * Checks which installed face a font request ends up with, by reading the family and style names
 * out of the FreeType face behind it. The tests rely on DejaVu Sans being installed with its four
 * styles.
 */
#include "engine/render/graphics/cairo_font.h"

#include <gtest/gtest.h>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

namespace Graphics {
namespace {

// The face is set on a throwaway 1x1 context because FreeType access needs a scaled font, which
// the context supplies.
std::string FamilyOf(cairo_font_face_t* face) {
    // The face's pattern names the font that was matched.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, face);
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
    FT_Face ft = cairo_ft_scaled_font_lock_face(scaled);
    // The name is copied into a string here because it belongs to the FreeType face, which is
    // given up below.
    std::string family = ft != nullptr && ft->family_name != nullptr ? ft->family_name : "";
    cairo_ft_scaled_font_unlock_face(scaled);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return family;
}

// Works like FamilyOf but reads the style name, which tells apart faces of one family.
std::string StyleOf(cairo_font_face_t* face) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, face);
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
    FT_Face ft = cairo_ft_scaled_font_lock_face(scaled);
    std::string style = ft != nullptr && ft->style_name != nullptr ? ft->style_name : "";
    cairo_ft_scaled_font_unlock_face(scaled);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return style;
}

TEST(CairoFontTest, WeightAndSlantChooseTheFace) {
    // DejaVu Sans comes as Book, Bold, Oblique and Bold Oblique.
    const std::pair<std::pair<int, bool>, const char*> cases[] = {
        {{400, false}, "Book"},
        {{700, false}, "Bold"},
        {{400, true}, "Oblique"},
        {{700, true}, "Bold Oblique"},
    };
    for (const auto& [style, name] : cases) {
        CairoFont font(u"DejaVu Sans", 12.0f, style.first, style.second);
        ASSERT_NE(font.GetFace(), nullptr);
        EXPECT_EQ(StyleOf(font.GetFace()), name);
        EXPECT_EQ(font.GetWeight(), style.first);
        EXPECT_EQ(font.IsItalic(), style.second);
    }
    CairoFont plain(u"DejaVu Sans", 12.0f);
    // The short constructor stands for weight 400 without italics, hence the same face as the
    // first case.
    EXPECT_EQ(StyleOf(plain.GetFace()), "Book");
}

TEST(CairoFontTest, InstalledFamilyIsFound) {
    CairoFont font(u"DejaVu Sans", 12.0f);
    ASSERT_NE(font.GetFace(), nullptr);
    EXPECT_EQ(font.GetLastStatus(), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(font.GetSize(), 12.0f);
    EXPECT_TRUE(font.IsUsable());
    EXPECT_EQ(FamilyOf(font.GetFace()), "DejaVu Sans");
}

// Which substitute is chosen depends on the machine, so the test asks just for a face with some
// family name.
TEST(CairoFontTest, MissingFamilyGetsAnInstalledSubstitute) {
    CairoFont font(u"No Such Family Of Vorla", 10.0f);
    ASSERT_NE(font.GetFace(), nullptr);
    EXPECT_FALSE(FamilyOf(font.GetFace()).empty());
}

// The face is found in these cases; the size alone makes the font unusable. NaN fails too, because
// the comparison size_ > 0 is false for it.
TEST(CairoFontTest, UnusableSizes) {
    EXPECT_FALSE(CairoFont(u"DejaVu Sans", 0.0f).IsUsable());
    EXPECT_FALSE(CairoFont(u"DejaVu Sans", -3.0f).IsUsable());
    EXPECT_FALSE(CairoFont(u"DejaVu Sans", std::numeric_limits<float>::quiet_NaN()).IsUsable());
}

}  // namespace
}  // namespace Graphics
