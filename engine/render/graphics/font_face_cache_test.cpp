/*
 * Checks which font requests share a face, through CairoFont, and which entries are evicted,
 * through Find and Keep directly. The cache is one instance for the whole process, so each test
 * clears it before counting.
 */
#include "engine/render/graphics/font_face_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/graphics/cairo_font.h"

namespace Graphics {
namespace {

TEST(FontFaceCacheTest, ARepeatedRequestTakesTheFaceMatchedFirstAndAnotherOneItsOwn) {
    FontFaceCache::Instance().Clear();
    const CairoFont first(u"DejaVu Sans", 12.0f);
    const CairoFont again(u"DejaVu Sans", 7.0f);
    const CairoFont bold(u"DejaVu Sans", 12.0f, 700, false);
    const CairoFont serif(u"DejaVu Serif", 12.0f);
    ASSERT_NE(first.GetFace(), nullptr);
    // Size is no part of the request, so 12 and 7 share a face.
    EXPECT_EQ(again.GetFace(), first.GetFace());
    EXPECT_NE(bold.GetFace(), first.GetFace());
    EXPECT_NE(serif.GetFace(), first.GetFace());
    EXPECT_EQ(CairoFont(u"DejaVu Sans", 9.0f, 700, false).GetFace(), bold.GetFace());
    // Regular, bold and serif; the bold at size 9 added nothing.
    EXPECT_EQ(FontFaceCache::Instance().Count(), 3u);
}

TEST(FontFaceCacheTest, KeepsAtMostItsCapacityAndDropsTheLeastRecentlyUsed) {
    FontFaceCache& faces = FontFaceCache::Instance();
    faces.Clear();
    const CairoFont font(u"DejaVu Sans", 12.0f);
    ASSERT_NE(font.GetFace(), nullptr);
    // Forty requests for 32 places: family 0, moved to the front each round, remains with families
    // 9 to 39, while 1 to 8 are dropped.
    const size_t kept = FontFaceCache::kCapacity + 8;
    for (size_t i = 0; i < kept; ++i) {
        faces.Keep("family " + std::to_string(i), 400, false, font.GetFace());
        // The first one stays in use.
        if (cairo_font_face_t* used = faces.Find("family 0", 400, false))
            cairo_font_face_destroy(used);
    }
    EXPECT_EQ(faces.Count(), FontFaceCache::kCapacity);
    cairo_font_face_t* first = faces.Find("family 0", 400, false);
    EXPECT_EQ(first, font.GetFace());
    // Find gave a reference of its own; `font` still holds the face.
    cairo_font_face_destroy(first);
    EXPECT_EQ(faces.Find("family 1", 400, false), nullptr);
    cairo_font_face_t* last = faces.Find("family " + std::to_string(kept - 1), 400, false);
    EXPECT_EQ(last, font.GetFace());
    cairo_font_face_destroy(last);
    // Same family, but the weight differs, so nothing matches.
    EXPECT_EQ(faces.Find("family 0", 700, false), nullptr);
    faces.Clear();
    EXPECT_EQ(faces.Count(), 0u);
}

}  // namespace
}  // namespace Graphics
