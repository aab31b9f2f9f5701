/*
 * Checks the brushes and pens that GraphicsParameters makes from its colours, line parameters and
 * matrix. The tests share a fixture that draws to an 8 by 8 Cairo image; they set parameters on a
 * local object and, where needed, alpha on the surface, then read back what MakeBrush or MakePen
 * returns. A stub pattern records each colour it is asked for, which shows the alpha and colour
 * that reached it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/color_space_pattern.h"
#include "engine/render/colour/pattern.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/colour/test_started_engine.h"
#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_pen.h"
#include "engine/render/graphics/cairo_surface.h"

namespace Core {
namespace {

// A pattern that answers a solid brush of the colour it is given, or none.
class BrushPattern final : public Pattern {
public:
    BrushPattern(int32_t paintType, bool makesBrush)
        : paintType_(paintType), makesBrush_(makesBrush) {}
    int32_t GetPatternType() const override { return kTiling; }
    int32_t GetPaintType() const override { return paintType_; }
    std::shared_ptr<Graphics::Brush> CreateBrush(DrawContext* context, uint32_t argb) override {
        // Recorded before the refusal below, so a request that gets no brush leaves its colour
        // here too.
        asked.push_back(argb);
        if (!makesBrush_)
            return nullptr;
        auto brush = context->surface->CreateBrush(argb);
        // A shift by (3, 4) rather than the identity, so that a test can tell in which order this
        // placement and the element's matrix are combined.
        brush->Transform() = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 3, 4);
        return brush;
    }
    void DoLoad(PDFObject*, ResourceContext*) override {}
    std::unique_ptr<PDFObject> DoSave(ResourceContext*) override { return nullptr; }
    void DoUnload() override {}

    std::vector<uint32_t> asked;

private:
    int32_t paintType_;
    bool makesBrush_;
};

class BrushPenTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }

    // Declaration order matters: the surface is built from the image and the context keeps the
    // surface's address, so each comes after what it uses. Destruction runs in reverse, with the
    // engine last.
    Testing::StartedEngine engine_;
    std::shared_ptr<Graphics::CairoImage> image_ =
        std::make_shared<Graphics::CairoImage>(8, 8, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface_{*image_};
    DrawContext context_{&surface_, Math::Rectangle(), false};
};

TEST_F(BrushPenTest, SolidColoursTakeTheSurfaceAlpha) {
    GraphicsParameters params;
    params.fillColor = Color::MakeRgb(1.0f, 0.0f, 0.0f);
    params.strokeColor = Color::MakeRgb(0.0f, 0.0f, 1.0f);
    // The byte is alpha times 255 cut down, not rounded: 0.5 gives 127.5 and so 0x7F, 0.25 gives
    // 63.75 and so 0x3F. Values outside 0 to 1 are clamped, 2 to 0xFF and -1 to 0x00.
    const std::pair<float, uint32_t> alphas[] = {
        {1.0f, 0xFF}, {0.5f, 0x7F}, {0.25f, 0x3F}, {2.0f, 0xFF}, {-1.0f, 0x00}};
    for (const auto& [alpha, byte] : alphas) {
        SCOPED_TRACE(alpha);
        surface_.fillAlpha = alpha;
        surface_.strokeAlpha = alpha;
        EXPECT_EQ(params.MakeBrush(&context_)->GetColor(), byte << 24 | 0xFF0000u);
        EXPECT_EQ(params.MakePen(&context_)->GetColor(), byte << 24 | 0x0000FFu);
    }
    // With no colour the calls still return an object, whose colour is 0, rather than a null
    // pointer.
    params.fillColor = nullptr;
    params.strokeColor = nullptr;
    EXPECT_EQ(params.MakeBrush(&context_)->GetColor(), 0u);
    EXPECT_EQ(params.MakePen(&context_)->GetColor(), 0u);
}

TEST_F(BrushPenTest, ThePenTakesTheLineParametersAndDashesInPenWidths) {
    GraphicsParameters params;
    params.lineWidth = 2.0f;
    params.miterLimit = 3.0f;
    params.lineCap = 1;
    params.lineJoin = 2;
    // With width 2 the array becomes 1.5, 0.5, 1 and is doubled to six entries, so that dashes and
    // gaps pair up; phase 4 becomes 2.
    params.dashArray = {3.0f, 1.0f, 2.0f};
    params.dashPhase = 4.0f;
    std::shared_ptr<Graphics::Pen> pen = params.MakePen(&context_);
    EXPECT_EQ(pen->GetWidth(), 2.0f);
    EXPECT_EQ(pen->GetMiterLimit(), 3.0f);
    EXPECT_EQ(pen->GetLineCap(), 1);
    EXPECT_EQ(pen->GetLineJoin(), 2);
    // An odd array repeats once; lengths and the offset are divided by the width.
    EXPECT_EQ(pen->GetDashPattern(), (std::vector<float>{1.5f, 0.5f, 1.0f, 1.5f, 0.5f, 1.0f}));
    EXPECT_EQ(pen->GetDashOffset(), 2.0f);

    // A dash of length zero comes out as 0.00001, both at width 2 and for the hairline below,
    // while the 2 beside it becomes 1 or stays 2.
    params.dashArray = {0.0f, 2.0f};
    EXPECT_EQ(params.MakePen(&context_)->GetDashPattern(), (std::vector<float>{0.00001f, 1.0f}));
    // A hairline divides nothing.
    params.lineWidth = 0.0f;
    pen = params.MakePen(&context_);
    EXPECT_EQ(pen->GetDashPattern(), (std::vector<float>{0.00001f, 2.0f}));
    EXPECT_EQ(pen->GetDashOffset(), 4.0f);
    params.dashArray.clear();
    EXPECT_TRUE(params.MakePen(&context_)->GetDashPattern().empty());
}

TEST_F(BrushPenTest, PatternsMakeTheBrushInTheirOwnSpace) {
    GraphicsParameters params;
    // Scale 2 and shift (10, 20), whose inverse halves and shifts by (-5, -10). The pattern's
    // origin goes to (3, 4), then to (1.5 - 5, 2 - 10) = (-3.5, -8), the shift expected below; the
    // other order would give (-2, -6).
    params.ctm = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 10, 20);
    surface_.fillAlpha = 0.5f;

    auto coloured = std::make_shared<BrushPattern>(Pattern::kColored, true);
    params.fillColor =
        std::make_shared<Color>(ColorSpacePattern::GetShared(), coloured, std::vector<float>{});
    std::shared_ptr<Graphics::Brush> brush = params.MakeBrush(&context_);
    // Alpha 0.5 arrives as 0x7F; a coloured pattern brings its own colours, so the request is
    // plain black.
    EXPECT_EQ(coloured->asked, std::vector<uint32_t>{0x7F000000u});
    // The pattern's own placement, then back out of the element's matrix.
    EXPECT_EQ(brush->GetTransform(),
              Math::Matrix::MatrixFromCoefficients(0.5f, 0, 0, 0.5f, -3.5f, -8.0f));

    // An uncoloured pattern paints in the colour of its components.
    Testing::TestResourceContext resourceContext;
    // A space of its own, since Load gives it a base space and the shared one is used without a
    // base in these tests.
    auto spaceWithBase = std::make_shared<ColorSpacePattern>();
    spaceWithBase->Load(Testing::ObjectText::Parse("[/Pattern /DeviceRGB]").get(),
                        &resourceContext);
    auto uncoloured = std::make_shared<BrushPattern>(Pattern::kUncolored, true);
    params.fillColor =
        std::make_shared<Color>(spaceWithBase, uncoloured, std::vector<float>{0.0f, 1.0f, 0.0f});
    params.MakeBrush(&context_);
    EXPECT_EQ(uncoloured->asked, std::vector<uint32_t>{0x7F00FF00u});

    // No brush, or no pattern: nothing is painted.
    auto none = std::make_shared<BrushPattern>(Pattern::kColored, false);
    params.fillColor =
        std::make_shared<Color>(ColorSpacePattern::GetShared(), none, std::vector<float>{});
    EXPECT_EQ(params.MakeBrush(&context_)->GetColor(), 0u);
    params.fillColor = std::make_shared<Color>(ColorSpacePattern::GetShared());
    EXPECT_EQ(params.MakeBrush(&context_)->GetColor(), 0u);
}

TEST_F(BrushPenTest, APatternPenStrokesWithThePatternsBrush) {
    GraphicsParameters params;
    params.ctm = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 10, 20);
    params.lineWidth = 3.0f;
    auto pattern = std::make_shared<BrushPattern>(Pattern::kColored, true);
    params.strokeColor =
        std::make_shared<Color>(ColorSpacePattern::GetShared(), pattern, std::vector<float>{});
    // The cast gives access to GetBrushPattern, which tells a pen that strokes with a pattern from
    // one of plain colour.
    auto pen = std::dynamic_pointer_cast<Graphics::CairoPen>(params.MakePen(&context_));
    ASSERT_NE(pen, nullptr);
    EXPECT_NE(pen->GetBrushPattern(), nullptr);
    EXPECT_EQ(pen->GetWidth(), 3.0f);
    EXPECT_EQ(pattern->asked, std::vector<uint32_t>{0xFF000000u});

    auto none = std::make_shared<BrushPattern>(Pattern::kColored, false);
    params.strokeColor =
        std::make_shared<Color>(ColorSpacePattern::GetShared(), none, std::vector<float>{});
    pen = std::dynamic_pointer_cast<Graphics::CairoPen>(params.MakePen(&context_));
    EXPECT_EQ(pen->GetBrushPattern(), nullptr);
    EXPECT_EQ(pen->GetColor(), 0u);
}

}  // namespace
}  // namespace Core
