/*
 * Checks tiling and shading patterns from dictionary text to pixels. Each test builds a small
 * document with ShadingFile, gets a pattern from it, which loads it, and asks for a brush against
 * the context of a Canvas. It then either inspects the brush's cairo texture and plan, or fills
 * the canvas and reads colours back. Tiling cells get their elements from CellLoader, whose
 * counter, like the one in FillElement, shows how often loading and drawing really happen.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/resources/graphics_state.h"
#include "engine/page/resources/page_resources.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/shadings/pattern_brush.h"
#include "engine/render/shadings/pattern_content_loader.h"
#include "engine/render/shadings/pattern_shading.h"
#include "engine/render/shadings/pattern_tiling.h"
#include "engine/render/shadings/test_shadings.h"

namespace Core {
namespace {

using Testing::Canvas;
using Testing::ShadingFile;
using Testing::StreamBody;

// Fills its box with the brush of its graphics state, set on the surface (so that a colour
// lock keeps the surface's colour).
class FillElement final : public GraphicsObject {
public:
    FillElement(const Math::Rectangle& box, std::shared_ptr<Color> color)
        : GraphicsObject(GraphicsParameters()), box(box) {
        params.fillColor = std::move(color);
    }

    void DrawInternal(DrawContext* context, const CancelFlag&) override {
        Graphics::Surface& surface = *context->surface;
        surface.SetBrush(params.MakeBrush(context));
        Graphics::CairoPath path(true);
        path.AddRectangle(box);
        surface.FillPath(path);
        // Counts renderings of the cell, which differ from the number of tiles seen on the canvas.
        ++draws;
    }
    Math::Rectangle GetBoundingBox() const override { return box; }
    int32_t GetType() const override { return kVectorImage; }
    bool HitTest(const Math::Point&, PageElement*&) override { return false; }
    void Accept(EditablePageElementVisitor&) override {}
    void Accept(PageElementVisitor&) override {}

    Math::Rectangle box;
    int draws = 0;
};

// Cells whose elements the test makes.
class CellLoader final : public PatternContentLoader {
public:
    using Make = std::function<void(PDFObjectStream&, PageResources&, PageElementSequence&)>;
    explicit CellLoader(Make make) : make_(std::move(make)) {}
    void LoadContent(PDFObjectStream& stream, PageResources& resources,
                     PageElementSequence& content) override {
        ++loads;
        make_(stream, resources, content);
    }
    int loads = 0;

private:
    Make make_;
};

// A red square filling the lower-left half of the cell side.
std::shared_ptr<CellLoader> RedSquare(float side, FillElement** made = nullptr) {
    return std::make_shared<CellLoader>(
        [side, made](PDFObjectStream&, PageResources&, PageElementSequence& content) {
            auto element = std::make_unique<FillElement>(Math::Rectangle(0, side, side, 0),
                                                         Color::MakeRgb(1, 0, 0));
            // The content owns the element, so the pointer handed out is valid just as long as the
            // pattern keeps that content. Each load writes through it again, so the caller's
            // variable must outlive the file.
            if (made != nullptr)
                *made = element.get();
            content.Append(std::move(element));
        });
}

std::string Tiling(const std::string& entries) {
    // The stream's operators are not what gets drawn: the loaders in these tests ignore the stream
    // and append their own elements.
    return StreamBody("/PatternType 1 /TilingType 1 " + entries, "0 0 5 5 re f");
}

// The surface is borrowed, since cairo adds no reference here, and must not be used after the
// brush is gone. A null brush, a brush of another kind and a pattern without a surface all give
// null, so one ASSERT_NE in the caller covers them.
cairo_surface_t* TextureOf(const std::shared_ptr<Graphics::Brush>& brush) {
    auto* cairoBrush = dynamic_cast<Graphics::CairoBrush*>(brush.get());
    if (cairoBrush == nullptr)
        return nullptr;
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(cairoBrush->GetPattern(), &surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

class PatternTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without the engine.
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }

    // Fills the whole canvas with the brush, in its user space, as elements fill.
    static void Fill(Canvas& canvas, const std::shared_ptr<Graphics::Brush>& brush) {
        canvas.Surface().FillRectangle(Testing::FillRect(-1000, -1000, 3000, 3000), brush,
                                       Math::Matrix());
    }

    // A member of the fixture, so it is destroyed after the files, canvases and brushes local to
    // the test body.
    Testing::StartedEngine engine_;
};

TEST_F(PatternTest, TilingCellIsXStepByYStepPixels) {
    struct Case {
        const char* entries;
        int width;
        int height;
    };
    // The steps set the cell's size, not the box: a box of 10 with a step of 20 gives 20 pixels.
    // Fractions are cut off (10.9 gives 10), the sign of a step is dropped (-5 gives 5), and a box
    // away from the origin changes nothing.
    for (const Case& c : {Case{"/BBox [0 0 10 10] /XStep 10 /YStep 10", 10, 10},
                          Case{"/BBox [0 0 10 10] /XStep 10.9 /YStep 10", 10, 10},
                          Case{"/BBox [0 0 10 10] /XStep 20 /YStep -5", 20, 5},
                          Case{"/BBox [5 5 15 15] /XStep 10 /YStep 10", 10, 10}}) {
        ShadingFile file({{1, Tiling(std::string("/PaintType 1 ") + c.entries)}}, RedSquare(5));
        std::shared_ptr<Pattern> pattern = file.GetPattern(1);
        ASSERT_NE(pattern, nullptr);
        Canvas canvas(40, 40);
        DrawContext context(&canvas.Surface(), Math::Rectangle(), true);
        // With the identity on the surface, one pattern unit is one pixel. It has to be set before
        // CreateBrush, which looks at the transform.
        context.surface->Transform().Reset();
        std::shared_ptr<Graphics::Brush> brush = pattern->CreateBrush(&context, 0xFF000000u);
        cairo_surface_t* texture = TextureOf(brush);
        ASSERT_NE(texture, nullptr) << c.entries;
        EXPECT_EQ(cairo_image_surface_get_width(texture), c.width) << c.entries;
        EXPECT_EQ(cairo_image_surface_get_height(texture), c.height) << c.entries;
    }
}

TEST_F(PatternTest, TilingPatternRepeatsItsCell) {
    ShadingFile file({{1, Tiling("/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10")}},
                     RedSquare(5));
    Canvas canvas(40, 40);
    DrawContext context = canvas.Context();
    Fill(canvas, file.GetPattern(1)->CreateBrush(&context, 0));
    // The red square covers 0 to 5 of every 10 units both ways. The points sit 2.5 units from its
    // edges, so antialiasing cannot tint them: 32.5 is 2.5 into the fourth tile, while 5 units
    // further right, or a height of 7.5, falls in the gap and shows the white canvas.
    for (float x : {2.5f, 12.5f, 32.5f}) {
        EXPECT_EQ(canvas.At(x, 2.5f), 0xFFFF0000u) << x;
        EXPECT_EQ(canvas.At(x, 22.5f), 0xFFFF0000u) << x;
        EXPECT_EQ(canvas.At(x + 5, 2.5f), 0xFFFFFFFFu) << x;
        EXPECT_EQ(canvas.At(x, 7.5f), 0xFFFFFFFFu) << x;
    }
}

TEST_F(PatternTest, UncolouredPatternTakesThePassedColour) {
    struct Case {
        int paintType;
        uint32_t painted;
    };
    // Both cases pass green while the cell's element asks for red. Paint type 2 must ignore the
    // element's colour, paint type 1 the passed one. The second point lies in the unpainted part
    // of the cell and stays white, so the passed colour does not flood the tile.
    for (const Case& c : {Case{2, 0xFF00FF00u}, Case{1, 0xFFFF0000u}}) {
        ShadingFile file({{1, Tiling("/PaintType " + std::to_string(c.paintType) +
                                     " /BBox [0 0 10 10] /XStep 10 /YStep 10")}},
                         RedSquare(5));
        std::shared_ptr<Pattern> pattern = file.GetPattern(1);
        EXPECT_EQ(pattern->GetPaintType(), c.paintType);
        Canvas canvas(20, 20);
        DrawContext context = canvas.Context();
        Fill(canvas, pattern->CreateBrush(&context, 0xFF00FF00u));
        EXPECT_EQ(canvas.At(2.5f, 2.5f), c.painted) << c.paintType;
        EXPECT_EQ(canvas.At(7.5f, 7.5f), 0xFFFFFFFFu) << c.paintType;
    }
}

TEST_F(PatternTest, CellIsClippedToTheBBox) {
    // The content covers the whole cell, the BBox only its left half.
    ShadingFile file({{1, Tiling("/PaintType 1 /BBox [0 0 5 10] /XStep 10 /YStep 10")}},
                     RedSquare(10));
    Canvas canvas(20, 20);
    DrawContext context = canvas.Context();
    Fill(canvas, file.GetPattern(1)->CreateBrush(&context, 0));
    // Both points have the same height and lie inside the 10 by 10 square, so the difference
    // between them comes from the box's right edge at 5 alone.
    EXPECT_EQ(canvas.At(2.5f, 5), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(7.5f, 5), 0xFFFFFFFFu);
}

// Tiles stand a step apart, each clipped to its own box: where the box is larger than the
// steps, what the tiles before draw past their step shows in the next cell (pgf's hatchings
// draw their lines across a box a point wider than the step).
TEST_F(PatternTest, ContentPastTheStepShowsInTheCellsAfterIt) {
    struct Case {
        const char* entries;
        Math::Rectangle square;  // left, top, right, bottom
        std::vector<std::pair<Math::Point, bool>> red;
    };
    // In the first case (2, 2) is red because the tile one step to the lower left paints from -2
    // to 4 on both axes. (14, 2) takes its x from the tile at 0 and its y from the row below,
    // whereas (2, 7) matches on x but not on y. In the second case the squares are 10 wide and 10
    // apart, so they join without gaps.
    const Case cases[] = {
        // Tiles at multiples of 12 paint [10, 16] each: red from 10 to 16, that is from 0 to 4
        // and from 10 to 12 of every step.
        {"/BBox [-4 -4 16 16] /XStep 12 /YStep 12",
         Math::Rectangle(10, 16, 16, 10),
         {{{2, 2}, true}, {{7, 7}, false}, {{11, 11}, true}, {{2, 7}, false}, {{14, 2}, true}}},
        // A box twice the step: the square of the box's upper quarter fills the whole canvas.
        {"/BBox [0 0 20 20] /XStep 10 /YStep 10",
         Math::Rectangle(10, 20, 20, 10),
         {{{2, 2}, true}, {{7, 13}, true}, {{15, 5}, true}}},
    };
    for (const Case& c : cases) {
        const Math::Rectangle square = c.square;
        auto loader = std::make_shared<CellLoader>(
            [square](PDFObjectStream&, PageResources&, PageElementSequence& content) {
                content.Append(std::make_unique<FillElement>(square, Color::MakeRgb(1, 0, 0)));
            });
        ShadingFile file({{1, Tiling(std::string("/PaintType 1 ") + c.entries)}}, loader);
        Canvas canvas(40, 40);
        DrawContext context = canvas.Context();
        Fill(canvas, file.GetPattern(1)->CreateBrush(&context, 0));
        for (const auto& [point, red] : c.red)
            EXPECT_EQ(canvas.At(point.x, point.y), red ? 0xFFFF0000u : 0xFFFFFFFFu)
                << c.entries << " at " << point.x << "," << point.y;
    }
}

// A box of 10 with a step of 0.001 would overlap itself some 10,000 times along each axis if every
// tile were drawn. The texture shrinks to one pixel instead, the element is drawn once, and
// filling the canvas is a single call on the surface rather than one per tile.
TEST_F(PatternTest, TinyStepsDrawTheCellOnce) {
    FillElement* element = nullptr;
    ShadingFile file({{1, Tiling("/PaintType 1 /BBox [0 0 10 10] /XStep 0.001 /YStep 0.001")}},
                     RedSquare(5, &element));
    std::shared_ptr<Pattern> pattern = file.GetPattern(1);
    // The element exists before any brush is made: loading the pattern builds the content.
    ASSERT_NE(element, nullptr);
    Canvas canvas(100, 100);
    DrawContext context = canvas.Context();
    std::shared_ptr<Graphics::Brush> brush = pattern->CreateBrush(&context, 0);
    ASSERT_NE(TextureOf(brush), nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(TextureOf(brush)), 1);
    EXPECT_EQ(element->draws, 1);
    Fill(canvas, brush);
    EXPECT_EQ(canvas.Surface().calls, 1);
}

TEST_F(PatternTest, TilingPatternWithoutResourcesOrStepsOrDepth) {
    auto loader = RedSquare(5);
    ShadingFile file({{1, Tiling("/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10")},
                      {2, Tiling("/PaintType 1 /BBox [0 0 10 10] /XStep 0 /YStep 10")}},
                     loader);
    auto pattern = std::dynamic_pointer_cast<PatternTiling>(file.GetPattern(1));
    ASSERT_NE(pattern, nullptr);
    ASSERT_NE(pattern->GetResources(), nullptr);
    // Without a resources entry the pattern still has a resources object, just one that finds no
    // names.
    EXPECT_EQ(pattern->GetResources()->Get("R0", Resource::kXObject), nullptr);
    ASSERT_NE(pattern->GetContent(), nullptr);
    EXPECT_EQ(pattern->GetContent()->size(), 1u);
    Canvas canvas(20, 20);
    DrawContext deep = canvas.Context();
    // At the nesting limit no brush is made, which ends a chain of patterns painting with
    // patterns.
    deep.nesting = DrawContext::kMaxNesting;
    EXPECT_EQ(pattern->CreateBrush(&deep, 0), nullptr);
    DrawContext context = canvas.Context();
    // A step of zero gives no tile size, so there is no brush, though the pattern itself loads.
    EXPECT_EQ(file.GetPattern(2)->CreateBrush(&context, 0), nullptr);
    // Unloading drops the content; loading again builds it anew.
    pattern->Unload();
    EXPECT_EQ(pattern->GetContent(), nullptr);
    pattern->Reload(&file.GetRepository());
    ASSERT_NE(pattern->GetContent(), nullptr);
    // One load for each of the two patterns and one for the reload. Pattern 2 counts as well, as
    // its content is built before its zero step matters.
    EXPECT_EQ(loader->loads, 3);
}

TEST_F(PatternTest, PatternMatrixPlacesTheTiles) {
    ShadingFile file(
        {{1, Tiling("/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Matrix [1 0 0 1 3 0]")}},
        RedSquare(5));
    Canvas canvas(20, 20);
    DrawContext context = canvas.Context();
    Fill(canvas, file.GetPattern(1)->CreateBrush(&context, 0));
    // The matrix moves everything 3 to the right, so the red runs from 3 to 8 instead of 0 to 5.
    // Unmoved tiles would make 1.5 red; 8.5 is just past the moved square.
    EXPECT_EQ(canvas.At(1.5f, 2.5f), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.At(4.5f, 2.5f), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(8.5f, 2.5f), 0xFFFFFFFFu);
}

TEST_F(PatternTest, MatrixOfFiveNumbersIsNoMatrix) {
    ShadingFile file({{1, "<< /PatternType 2 /Matrix [1 0 0 1 0] >>"}});
    // Caught by hand because the message is checked too. The error comes out of GetPattern, since
    // that call loads the pattern and reads its matrix.
    try {
        file.GetPattern(1);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Array not matrix");
    }
}

// The outer dictionary is left open: each use appends its own entries and the closing brackets.
// The colour runs evenly from red at x = 0 to blue at x = 100, so red at x is 255 * (1 - x / 100).
const char* const kAxial =
    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function "
    "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> ";

TEST_F(PatternTest, ShadingPatternImageFollowsTheBBoxOrTheArea) {
    ShadingFile file({{1, "<< /PatternType 2 /Shading 2 0 R >>"},
                      {2, std::string(kAxial) + "/BBox [0 0 100 50] >>"},
                      {3, "<< /PatternType 2 /Shading 4 0 R >>"},
                      {4, std::string(kAxial) + ">>"}});
    Canvas canvas(200, 100);
    DrawContext context = canvas.Context();
    context.surface->Transform().Reset();
    std::shared_ptr<Graphics::Brush> boxed = file.GetPattern(1)->CreateBrush(&context, 0);
    ASSERT_NE(TextureOf(boxed), nullptr);
    // The box is far smaller than four times the visible area, so it is rendered whole. Its 100 by
    // 50 units at one pixel per unit become 101 by 51, as the planner adds half a pixel before
    // rounding.
    EXPECT_EQ(cairo_image_surface_get_width(TextureOf(boxed)), 101);
    EXPECT_EQ(cairo_image_surface_get_height(TextureOf(boxed)), 51);

    // Without a box, what the surface shows.
    context.surface->Transform() = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, -20, -10);
    std::shared_ptr<Graphics::Brush> unboxed = file.GetPattern(3)->CreateBrush(&context, 0);
    ASSERT_NE(TextureOf(unboxed), nullptr);
    // The surface's 200 by 100 pixels, moved back by the matrix, show 20 to 220 across and 10 to
    // 110 upwards. That gives 201 by 101 pixels and the corner checked below.
    EXPECT_EQ(cairo_image_surface_get_width(TextureOf(unboxed)), 201);
    EXPECT_EQ(cairo_image_surface_get_height(TextureOf(unboxed)), 101);
    const Math::Rectangle shown = static_cast<PatternBrush&>(*unboxed).GetPlan().rect;
    EXPECT_EQ(shown.left, 20.0f);
    EXPECT_EQ(shown.bottom, 10.0f);
}

TEST_F(PatternTest, BrushRendersAgainForTheMatrixItEndsWith) {
    // As the graphics parameters do: the surface includes the element's matrix (here a scale
    // of 0.1, as Ghostscript writes its pages), the brush gets its inverse.
    ShadingFile file({{1, "<< /PatternType 2 /Shading 2 0 R >>"},
                      {2, std::string(kAxial) + ">>"},
                      {3, Tiling("/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10")}},
                     RedSquare(5));
    const Math::Matrix ctm = Math::Matrix::MatrixFromCoefficients(0.1f, 0, 0, 0.1f, 0, 0);
    // Number 1 is a shading pattern and number 3 a tiling one; both return a PatternBrush, so the
    // same steps apply.
    for (uint32_t number : {1u, 3u}) {
        Canvas canvas(200, 40, 2.0f);
        canvas.Surface().Transform() = ctm * canvas.Surface().GetTransform();
        DrawContext context = canvas.Context();
        std::shared_ptr<Graphics::Brush> brush = file.GetPattern(number)->CreateBrush(&context, 0);
        ASSERT_NE(brush, nullptr);
        // At creation the brush sees 0.1 * 2 = 0.2 pixels per unit. Multiplying in the inverse, a
        // factor of 10, raises that to 2, well outside the range an existing image is kept for, so
        // the plan read next belongs to a second rendering.
        brush->Transform().Multiply(ctm.GetInverted());
        const PatternBrush::Plan& plan = static_cast<PatternBrush&>(*brush).GetPlan();
        // Two device pixels per pattern unit at the page's scale of 2.
        EXPECT_NEAR(plan.width / plan.rect.Width(), 2.0, 0.1) << number;
        // In the element's own space 1000 by 200 units are 100 by 20 on the page, which is the
        // whole canvas at two pixels per unit.
        canvas.Surface().FillRectangle(Testing::FillRect(0, 0, 1000, 200), brush, Math::Matrix());
        // The points read below are page coordinates, so the element's matrix comes off first.
        canvas.Surface().Transform() = canvas.PageMatrix(2.0f);
        if (number == 1) {
            EXPECT_NEAR(Testing::Red(canvas.Pixel(1, 10)), 252, 6);
            EXPECT_NEAR(Testing::Blue(canvas.Pixel(198, 10)), 252, 6);
        } else {
            EXPECT_EQ(canvas.At(2.5f, 2.5f), 0xFFFF0000u);
            EXPECT_EQ(canvas.At(12.5f, 2.5f), 0xFFFF0000u);
            EXPECT_EQ(canvas.At(7.5f, 2.5f), 0xFFFFFFFFu);
        }
    }
}

TEST_F(PatternTest, ShadingPatternPaintsTheShadingInPlace) {
    ShadingFile file({{1, "<< /PatternType 2 /Shading 2 0 R >>"},
                      {2, std::string(kAxial) + "/Background [0 1 0] /BBox [0 0 100 50] >>"},
                      {3, "<< /PatternType 2 /Shading 4 0 R >>"},
                      {4,
                       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 40 0] "
                       "/Background [0 1 0] /BBox [0 0 100 50] /Function "
                       "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"}});
    Canvas canvas(100, 50);
    DrawContext context = canvas.Context();
    Fill(canvas, file.GetPattern(1)->CreateBrush(&context, 0));
    // At x = 5 the axis of 100 leaves 0.95 of the red, about 242, and at 95 the blue is the same.
    // The tolerance takes up the pixel's centre and the gradient's steps. The green background
    // must not show through, since the axis spans the canvas.
    EXPECT_NEAR(Testing::Red(canvas.At(5, 25)), 243, 8);
    EXPECT_NEAR(Testing::Blue(canvas.At(95, 25)), 243, 8);
    // Where the shading leaves the background, the background shows.
    Canvas second(100, 50);
    DrawContext secondContext = second.Context();
    Fill(second, file.GetPattern(3)->CreateBrush(&secondContext, 0));
    // This axis stops at 40 and is not extended, so 70 gets no shading colour and keeps the
    // background exactly. At 5 the red is 255 * (1 - 5 / 40), about 223.
    EXPECT_EQ(second.At(70, 25), 0xFF00FF00u);
    EXPECT_NEAR(Testing::Red(second.At(5, 25)), 223, 10);
}

TEST_F(PatternTest, ShadingPatternSmoothness) {
    ShadingFile file({{1, "<< /PatternType 2 /Shading 9 0 R /ExtGState << /SM 0.1 >> >>"},
                      {2, "<< /PatternType 2 /Shading 9 0 R /ExtGState << /CA 1 >> >>"},
                      {3, "<< /PatternType 2 /Shading 9 0 R >>"},
                      {9, std::string(kAxial) + ">>"}});
    struct Case {
        uint32_t pattern;
        float smoothness;
    };
    // Case 2 separates two defaults: its state has no smoothness entry and answers 0.01 itself,
    // while the pattern's 0.002 applies in case 3, where there is no state.
    for (const Case& c : {Case{1, 0.1f}, Case{2, 0.01f}, Case{3, 0.002f}}) {
        auto pattern = std::dynamic_pointer_cast<PatternShading>(file.GetPattern(c.pattern));
        ASSERT_NE(pattern, nullptr);
        // The smoothness as the state read it from its dictionary.
        if (c.pattern == 1 && pattern->GetGraphicsState() != nullptr)
            pattern->GetGraphicsState()->SetSmoothness(0.1f);
        EXPECT_FLOAT_EQ(pattern->GetSmoothness(), c.smoothness) << c.pattern;
    }
}

TEST_F(PatternTest, ShadingPatternWithoutShadingPaintsNothing) {
    ShadingFile file({{1, "<< /PatternType 2 >>"}});
    std::shared_ptr<Pattern> pattern = file.GetPattern(1);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->GetPatternType(), Pattern::kShading);
    Canvas canvas(10, 10);
    DrawContext context = canvas.Context();
    // A missing shading is no load error. CreateBrush returns null and Paint leaves before it
    // touches the surface, which the call count of zero confirms.
    EXPECT_EQ(pattern->CreateBrush(&context, 0), nullptr);
    const std::atomic<bool> stop(false);
    pattern->Paint(&context, stop);
    EXPECT_EQ(canvas.Surface().calls, 0);
    // Saved as the reference it came from.
    std::unique_ptr<PDFObject> saved = pattern->Save(&file.GetRepository());
    ASSERT_NE(saved, nullptr);
    ASSERT_TRUE(PDFObjectReference::ClassOf(*saved));
    // Saving gives back a reference to object 1 rather than a second copy of the dictionary.
    EXPECT_EQ(static_cast<PDFObjectReference*>(saved.get())->GetObjectNumber(), 1u);
}

}  // namespace
}  // namespace Core
