#include "engine/page/elements/shading_image.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/test_canvas.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/shading.h"
#include "engine/render/graphics/surface.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {
namespace {

using Testing::Canvas;

// An axial shading that paints its box red and remembers the smoothness it was given.
class TestShading final : public Shading {
public:
    TestShading() : Shading(kAxial) {}
    void Draw(DrawContext* context, float smoothness, const std::atomic<bool>&) override {
        given = smoothness;
        ++draws;
        // The filled square matches GetBoundingBox, so painted pixels and reported bounds can be
        // checked against the same numbers.
        const Math::Point corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        context->surface->FillPolygon(corners, context->surface->CreateBrush(0xFFFF0000u),
                                      Math::Matrix());
    }
    Math::Rectangle GetBoundingBox() const override { return Math::Rectangle(0, 10, 10, 0); }
    void DoUnload() override {}

    // Starts at a value no test passes in, so a smoothness that never arrived would show.
    float given = -1.0f;
    int draws = 0;
};

// Each call gets a fresh file, context and buffer; only the resources carry over, and with them
// the names already given out.
std::string Written(ShadingImage& image, PageResources& resources) {
    PDFFile file;
    ContentWriteContext context;
    CMemory_Output_Buffer out;
    image.WriteContent(out, resources, context, file);
    return out.GetString();
}

TEST(ShadingImageTest, WritesTheShadingUnderItsNewNameAndTheCtmInsideQ) {
    PageResources resources(nullptr);
    auto shading = std::make_shared<TestShading>();
    ShadingImage plain("Old", shading, GraphicsParameters());
    // The default CTM is the identity, so no q, cm or Q surrounds the operator, and "Old" gives
    // way to the name from the resources.
    EXPECT_EQ(Written(plain, resources), "/Sh0 sh\n");
    EXPECT_EQ(plain.GetName(), "Sh0");

    GraphicsParameters placed;
    placed.ctm = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 5, 5);
    ShadingImage scaled("Sh0", shading, placed);
    // The same shading in the same resources gets Sh0 again instead of a second name.
    EXPECT_EQ(Written(scaled, resources),
              "q\n2.0000 0.0000 0.0000 2.0000 5.0000 5.0000 cm\n/Sh0 sh\nQ\n");

    ShadingImage none("Sh9", nullptr, placed);
    // Even with a CTM that isn't the identity, a missing shading leaves no empty q and Q pair
    // behind.
    EXPECT_EQ(Written(none, resources), "");
    EXPECT_EQ(none.GetType(), PageElement::kShadingImage);
}

TEST(ShadingImageTest, DrawsThroughTheShadingWithTheSmoothnessAndMeasuresItsBox) {
    auto shading = std::make_shared<TestShading>();
    GraphicsParameters params;
    params.smoothness = 0.25f;
    params.ctm = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 10, 10);
    ShadingImage image("Sh0", shading, params);
    Canvas canvas;
    DrawContext context = canvas.Context();
    const CancelFlag cancel{false};
    image.Draw(&context, cancel);
    EXPECT_EQ(shading->draws, 1);
    EXPECT_EQ(shading->given, 0.25f);
    // The box 0 to 10, scaled by 2 and moved by 10, covers 10 to 30 on both axes: 25 falls inside,
    // 35 outside.
    EXPECT_EQ(canvas.Rgb(25, 25), 0xFF0000u);
    EXPECT_EQ(canvas.Rgb(35, 35), 0xFFFFFFu);
    EXPECT_EQ(image.GetBoundingBox(), Math::Rectangle(10, 30, 30, 10));

    ShadingImage none("Sh0", nullptr, params);
    none.Draw(&context, cancel);
    EXPECT_EQ(none.GetBoundingBox(), Math::Rectangle());
}

TEST(ShadingImageTest, HitsTheUnitSquareThatTheCtmPlaces) {
    GraphicsParameters params;
    // The unit square becomes x 10 to 110 and y 20 to 70, so the points below test two opposite
    // corners and one unit past the right edge. The shading's own box would reach x 1010 and would
    // wrongly accept 111.
    params.ctm = Math::Matrix::MatrixFromCoefficients(100, 0, 0, 50, 10, 20);
    ShadingImage image("Sh0", std::make_shared<TestShading>(), params);
    PageElement* hit = nullptr;
    EXPECT_TRUE(image.HitTest(Math::Point(10, 20), hit));
    EXPECT_EQ(hit, &image);
    EXPECT_TRUE(image.HitTest(Math::Point(110, 70), hit)) << "bounds included";
    // Cleared because the earlier hits set it; a miss must then leave it null.
    hit = nullptr;
    EXPECT_FALSE(image.HitTest(Math::Point(111, 70), hit));
    EXPECT_EQ(hit, nullptr);
}

}  // namespace
}  // namespace Core
