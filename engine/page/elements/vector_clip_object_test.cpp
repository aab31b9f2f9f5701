/*
 * Tests vector and text clips in two ways: by the exact operators they write and by the pixels
 * left after a red square is painted through them. The vector tests also cover the sharing of clip
 * objects between clippings and the tinted view of clip areas. The text tests use a fixture with a
 * simple test font, and a last test uses a standard font to check real outlines.
 */
#include "engine/page/elements/vector_clip_object.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_clip_object.h"
#include "engine/page/elements/test_canvas.h"
#include "engine/page/elements/test_text_font.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/test_object_file.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {
namespace {

using Testing::Canvas;
using Testing::ObjectFile;
using Testing::ObjectText;
using Testing::TestTextFont;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;

std::shared_ptr<VectorImage> ClipPath(float x, float y, float w, float h,
                                      const Math::Matrix& ctm = Math::Matrix()) {
    // The CTM travels in the graphics parameters, and the rectangle is given in the space before
    // that CTM. The painting operation stays None, since the path serves only as a clip.
    GraphicsParameters params;
    params.ctm = ctm;
    auto path = std::make_shared<VectorImage>(params);
    path->AddRect(x, y, w, h);
    path->SetClip(true);
    return path;
}

std::string WrittenClip(CClip_Object& clip) {
    PDFFile file;
    // The table has no repository and is new for each call, so names handed out while writing do
    // not depend on earlier calls.
    PageResources resources(nullptr);
    CMemory_Output_Buffer out;
    clip.Write(out, resources, file);
    return out.GetString();
}

// A red square over the whole canvas, painted under the clipping.
void PaintRedUnder(const std::shared_ptr<CClipping>& clipping, Canvas& canvas) {
    GraphicsParameters params;
    params.fillColor = Color::MakeRgb(1, 0, 0);
    params.clipping = clipping;
    VectorImage square(params);
    // The square covers 0 to 40 in both directions. On a larger canvas the pixels beyond 40 stay
    // white whatever the clip is, so they prove nothing about it.
    square.AddRect(0, 0, 40, 40);
    square.SetPaintOperation(VectorImage::Fill);
    DrawContext context = canvas.Context();
    const CancelFlag cancel{false};
    square.Draw(&context, cancel);
}

TEST(VectorClipObjectTest, WritesThePathWithItsCtmAndTheInverseAfterwardsWithoutQ) {
    CVector_Clip_Object plain(ClipPath(0, 0, 100, 100));
    // An identity CTM leaves out both cm operators.
    EXPECT_EQ(WrittenClip(plain), "0.0 0.0 100.0 100.0 re\nW n\n");

    CVector_Clip_Object scaled(
        ClipPath(0, 0, 10, 10, Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 0, 0)));
    // The inverse of a scale by 2 is a scale by 0.5, so the product of the two cm operators is the
    // identity again.
    EXPECT_EQ(WrittenClip(scaled),
              "2.0000 0.0000 0.0000 2.0000 0.0000 0.0000 cm\n0.0 0.0 10.0 10.0 re\nW n\n"
              "0.5000 0.0000 0.0000 0.5000 0.0000 0.0000 cm\n");

    auto evenOdd = ClipPath(1, 2, 3, 4);
    evenOdd->SetEvenOddClip(true);
    CVector_Clip_Object evenOddClip(evenOdd);
    EXPECT_EQ(WrittenClip(evenOddClip), "1.0 2.0 3.0 4.0 re\nW* n\n");
    EXPECT_EQ(evenOddClip.GetKind(), CClip_Object::kPath);
    // The area the path encloses; a clip has no stroke to widen it.
    EXPECT_EQ(evenOddClip.GetBoundingBox(), Math::Rectangle(1.0f, 6.0f, 4.0f, 2.0f));
}

TEST(VectorClipObjectTest, ClippingsShareTheirObjectsAndWriteOnlyWhatChanged) {
    // Two W paths in a row: the second clipping holds both, the first shared.
    auto first = std::make_shared<CVector_Clip_Object>(ClipPath(0, 0, 30, 30));
    auto one = std::make_shared<CClipping>();
    one->AddClipObject(first);
    std::shared_ptr<CClipping> two = one->Clone();
    two->AddClipObject(std::make_shared<CVector_Clip_Object>(ClipPath(10, 10, 30, 30)));
    // The count is of clippings that hold the object, here one and two; the local pointer named
    // first does not add to it.
    EXPECT_EQ(first->GetUseCount(), 2);
    EXPECT_EQ(two->GetObjects()[1]->GetUseCount(), 1);
    std::shared_ptr<CClipping> three = two->Clone();
    three->AddClipObject(std::make_shared<CVector_Clip_Object>(ClipPath(5, 5, 5, 5)));
    EXPECT_EQ(first->GetUseCount(), 3);
    // The three squares meet only in the point (10, 10).
    EXPECT_EQ(three->GetBoundingBox(), Math::Rectangle(10.0f, 10.0f, 10.0f, 10.0f));
    EXPECT_EQ(three->GetFirstGraphicsParameters(),
              &static_cast<CVector_Clip_Object&>(*first).GetPath()->params);

    PDFFile file;
    PageResources resources(nullptr);
    CMemory_Output_Buffer out;
    // The first object is already in force through the old clipping, so only the second and third
    // are written. The q comes from the clipping, as the clip objects write none themselves.
    three->WriteChange(one.get(), out, resources, file);
    EXPECT_EQ(out.GetString(), "q\n10.0 10.0 30.0 30.0 re\nW n\n5.0 5.0 5.0 5.0 re\nW n\n");
    three.reset();
    two.reset();
    // Destroying a clipping gives up its use of the shared object: the count falls from 3 to 2 and
    // then to 1.
    EXPECT_EQ(first->GetUseCount(), 1);
}

TEST(VectorClipObjectTest, ClipsDrawingToThePathByItsRule) {
    // A ring of two rectangles: the even-odd rule leaves its hole unpainted, non-zero paints it.
    for (bool evenOdd : {false, true}) {
        auto ring = std::make_shared<VectorImage>(GraphicsParameters());
        ring->AddRect(5, 5, 30, 30);
        // Both rectangles run in the same direction, so a point in the inner one has winding
        // number 2: non-zero counts it as inside, even-odd as outside.
        ring->AddRect(15, 15, 10, 10);
        ring->SetClip(true);
        ring->SetEvenOddClip(evenOdd);
        auto clipping = std::make_shared<CClipping>();
        clipping->AddClipObject(std::make_shared<CVector_Clip_Object>(ring));
        Canvas canvas;
        PaintRedUnder(clipping, canvas);
        // The three points lie outside the ring, between the two rectangles, and in the inner
        // rectangle. Only the last depends on the rule.
        EXPECT_EQ(canvas.Rgb(2, 2), kWhite);
        EXPECT_EQ(canvas.Rgb(8, 8), kRed);
        EXPECT_EQ(canvas.Rgb(20, 20), evenOdd ? kWhite : kRed);
    }
}

TEST(VectorClipObjectTest, TwoClipsUnderAScaledCtmMatchTheGoldenImage) {
    // A circle under a CTM of scale 2 and a square: their intersection is painted. Tolerance
    // 8 per channel allows antialiasing differences of the drawing library.
    auto circle = std::make_shared<VectorImage>(GraphicsParameters());
    circle->params.ctm = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 0, 0);
    // The scale turns the box from 2 to 16 into one from 4 to 32: a circle around (18, 18) with
    // radius 14.
    circle->AddEllipse(2.0f, 2.0f, 14.0f, 14.0f);
    circle->SetClip(true);
    auto clipping = std::make_shared<CClipping>();
    clipping->AddClipObject(std::make_shared<CVector_Clip_Object>(circle));
    clipping = clipping->Clone();
    clipping->AddClipObject(std::make_shared<CVector_Clip_Object>(ClipPath(4, 4, 18, 18)));
    Canvas canvas;
    PaintRedUnder(clipping, canvas);
    EXPECT_EQ(canvas.Rgb(18, 18), kRed);
    // The square ends at 22, so x 26 is beyond it, yet only 8 from the circle's centre. The point
    // (5, 5) is in the square but about 18.4 from that centre, more than the radius of 14.
    EXPECT_EQ(canvas.Rgb(26, 18), kWhite) << "inside the circle, outside the square";
    EXPECT_EQ(canvas.Rgb(5, 5), kWhite) << "inside the square, outside the circle";
    EXPECT_EQ(canvas.CompareWithGolden("clip_circle_and_square", 8), "");

    // The clipping tool's view of the areas.
    Canvas areas;
    DrawContext context = areas.Context();
    clipping->DrawAreas(&context);
    const uint32_t tinted = areas.At(18, 18);
    // The shift binds tighter than the mask, so this compares the red byte with the blue one.
    // Comparing channels avoids fixing the exact blended colour.
    EXPECT_GT(tinted >> 16 & 0xFF, tinted & 0xFF) << std::hex << tinted;
    // The point lies past the circle's end at 32 and the square's at 22, so neither area tints it.
    EXPECT_EQ(areas.Rgb(38, 38), kWhite);
}

class TextClipTest : public ::testing::Test {
protected:
    // "A B" at (5, 10), size 10: boxes 5-10 and 12.5-17.5, from 8 to 18 high; the space
    // between has no glyph.
    std::shared_ptr<CClipping> TextClip(int32_t mode) {
        // Changes the fixture's state and appends a run to its text, so a second call in one test
        // would add the string again.
        state.font = CCore_Font(font, "F1");
        state.font.size = 10.0f;
        state.renderingMode = mode;
        Math::Matrix textMatrix = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 5, 10);
        text.Append(std::make_unique<CPhrase>(&text, ObjectText::Parse("(A B)").get(), textMatrix,
                                              state, GraphicsParameters()));
        text.SetClipMode(true);
        auto clipping = std::make_shared<CClipping>();
        // The clip refers to the fixture's text rather than to a copy, so the text has to outlive
        // the clipping.
        clipping->AddClipObject(std::make_shared<CPhrase_Clip_Object>(&text));
        return clipping;
    }

    std::shared_ptr<TestTextFont> font = std::make_shared<TestTextFont>();
    TextState state;
    TextObject text{nullptr};
};

TEST_F(TextClipTest, DrawingIsClippedToTheGlyphOutlines) {
    Canvas canvas;
    PaintRedUnder(TextClip(7), canvas);
    // The x values 7 and 15 fall in the boxes of A and B, and 11 falls in the gap between 10 and
    // 12.5. Height 25 is above the boxes, which end at 18.
    EXPECT_EQ(canvas.Rgb(7, 12), kRed);
    EXPECT_EQ(canvas.Rgb(15, 12), kRed);
    EXPECT_EQ(canvas.Rgb(11, 12), kWhite) << "the space has no outline";
    EXPECT_EQ(canvas.Rgb(7, 25), kWhite);
    EXPECT_EQ(canvas.Rgb(30, 12), kWhite);
}

TEST_F(TextClipTest, AFontWithoutOutlinesClipsToItsCharacterBoxes) {
    // Has to be set before the painting, which is when the clip asks for outlines.
    font->hasOutlines = false;
    Canvas canvas;
    PaintRedUnder(TextClip(4), canvas);
    EXPECT_EQ(canvas.Rgb(7, 12), kRed);
    EXPECT_EQ(canvas.Rgb(11, 12), kRed) << "the space's box is part of the clip";
    EXPECT_EQ(canvas.Rgb(30, 12), kWhite);
}

// Where the writer has to set the clip again for the drawing it clips (after a "Q"), the clip
// writes its text in mode 7, which clips without painting.
TEST_F(TextClipTest, TheTextClipTakesPartInTheClippingAndWritesItsTextInClipMode) {
    const std::shared_ptr<CClipping> clipping = TextClip(7);
    CClip_Object& clip = *clipping->GetObjects().front();
    EXPECT_EQ(clip.GetKind(), CClip_Object::kText);
    EXPECT_EQ(clip.GetUseCount(), 1);
    // The state calls its font F1, but the new resource table names it F0 and the written text
    // uses that name. The spacings, scaling, leading and rise are at their defaults, so no
    // operators appear for them.
    EXPECT_EQ(
        WrittenClip(clip),
        "BT\n/F0 10.0 Tf\n7 Tr\n1.0000 0.0000 0.0000 1.0000 5.0000 10.0000 Tm\n(A B)Tj\nET\n");
    EXPECT_EQ(clip.GetBoundingBox(), text.GetBoundingBox());
    EXPECT_EQ(clipping->GetFirstGraphicsParameters(), &text.GetRuns().front()->params);

    // A text object without runs clips nothing.
    TextObject empty(nullptr);
    auto nothing = std::make_shared<CClipping>();
    nothing->AddClipObject(std::make_shared<CPhrase_Clip_Object>(&empty));
    EXPECT_EQ(nothing->GetFirstGraphicsParameters(), nullptr);
    Canvas canvas;
    PaintRedUnder(nothing, canvas);
    // The square is painted as if there were no clip; an empty text does not act as an empty area
    // that would hide everything.
    EXPECT_EQ(canvas.Rgb(30, 30), kRed);
}

// A standard font gives its glyph outlines: the counter of an "O" shown in clipping mode is
// outside the clip, its ring inside.
TEST(TextClipOutlineTest, StandardFontsClipToTheirGlyphOutlines) {
    ObjectFile objects({{6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}});
    Repository repository(objects.File());
    PDFObjectReference reference(6, 0);
    TextState state;
    state.font = CCore_Font(repository.GetFont(&reference), "F1");
    // An assertion that ends the test, because the steps below need a loaded font.
    ASSERT_NE(state.font.font, nullptr);
    state.font.size = 40.0f;
    state.renderingMode = 7;
    TextObject text(nullptr);
    Math::Matrix textMatrix = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 5, 5);
    text.Append(std::make_unique<CPhrase>(&text, ObjectText::Parse("(O)").get(), textMatrix, state,
                                          GraphicsParameters()));
    auto clipping = std::make_shared<CClipping>();
    clipping->AddClipObject(std::make_shared<CPhrase_Clip_Object>(&text));
    Canvas canvas(60, 60);
    PaintRedUnder(clipping, canvas);
    // Helvetica's O is 778 units wide: its centre lies near (5 + 15.5, 5 + 14).
    EXPECT_EQ(canvas.Rgb(20.5f, 19.0f), kWhite) << "the counter";
    // At size 40 the glyph is 778 / 1000 * 40 = 31.12 wide and ends near 5 + 31.12 = 36.12. The x
    // value 8 is therefore within the ring's left side and 37 just past the glyph, while still
    // under the red square, so its white comes from the clip.
    EXPECT_EQ(canvas.Rgb(8.0f, 19.0f), kRed) << "the left of the ring";
    EXPECT_EQ(canvas.Rgb(37.0f, 19.0f), kWhite) << "beyond the glyph";
}

}  // namespace
}  // namespace Core
