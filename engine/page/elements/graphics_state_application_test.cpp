/*
 * Loads graphics-state dictionaries from text and checks what they change in a GraphicsParameters
 * block or a TextState. Tests apply several dictionaries in turn to one target, so a value that
 * survives a step shows that the dictionary of that step left it alone.
 */
#include <gtest/gtest.h>

#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/test_elements.h"
#include "engine/page/elements/text_state.h"
#include "engine/page/resources/graphics_state.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/soft_mask.h"
#include "engine/page/resources/test_object_file.h"
#include "engine/page/resources/test_resources.h"
#include "engine/render/colour/test_resource_context.h"

namespace Core {
namespace {

using Testing::ObjectFile;
using Testing::ObjectText;

class GraphicsStateApplicationTest : public ::testing::Test {
protected:
    // Each call makes a new state, so a test that applies one state twice has to keep the returned
    // pointer.
    std::shared_ptr<CGraphics_State> Loaded(const char* text) {
        auto state = std::make_shared<CGraphics_State>();
        state->Load(ObjectText::Parse(text).get(), &repository);
        return state;
    }

    // Object 6 is the font that the text-state test reaches through the reference 6 0 R.
    ObjectFile objects{{{6,
                         "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /FirstChar 65 "
                         "/LastChar 65 /Widths [600] >>"}}};
    Repository repository{objects.File(), Testing::TestFontFactory()};
};

TEST_F(GraphicsStateApplicationTest, OnlyPresentParametersChangeTheTarget) {
    GraphicsParameters target;
    // These values differ from the defaults, so a parameter that is reset by mistake would show.
    target.lineWidth = 3.0f;
    target.dashArray = {5.0f};
    target.strokeAlpha = 0.5f;
    target.blendMode = 4;
    Loaded("<< >>")->ApplyToGraphicsParameters(target);
    EXPECT_EQ(target.lineWidth, 3.0f);
    EXPECT_EQ(target.dashArray, std::vector<float>{5.0f});
    EXPECT_EQ(target.strokeAlpha, 0.5f);

    // D holds the array and the phase in one value, so [[3 2] 1] replaces the dashes {5} with {3,
    // 2} and sets the phase to 1.
    Loaded("<< /LW true /D [[3 2] 1] /BM [/Foo /Multiply] /CA true >>")
        ->ApplyToGraphicsParameters(target);
    EXPECT_EQ(target.lineWidth, 1.0f) << "present with its default";
    EXPECT_EQ(target.dashArray, (std::vector<float>{3, 2}));
    EXPECT_EQ(target.dashPhase, 1.0f);
    EXPECT_EQ(target.blendMode, 0);
    EXPECT_EQ(target.strokeAlpha, 0.5f) << "a boolean alpha is absent";

    // OP and op, like CA and ca, differ only in case: the capitals set the stroke, the small
    // letters the fill.
    Loaded(
        "<< /ML 3 /LC 2 /LJ 1 /RI /Perceptual /OP true /op true /OPM 1 /FL 5 /SM 0.1 /SA "
        "true /CA 0.3 /ca 0.2 /AIS true >>")
        ->ApplyToGraphicsParameters(target);
    EXPECT_EQ(target.miterLimit, 3.0f);
    EXPECT_EQ(target.lineCap, 2);
    EXPECT_EQ(target.lineJoin, 1);
    EXPECT_EQ(target.renderingIntent, 0);
    EXPECT_TRUE(target.strokeOverprint);
    EXPECT_TRUE(target.fillOverprint);
    EXPECT_EQ(target.overprintMode, 1);
    EXPECT_EQ(target.flatness, 5.0f);
    EXPECT_FLOAT_EQ(target.smoothness, 0.1f);
    EXPECT_TRUE(target.strokeAdjustment);
    EXPECT_FLOAT_EQ(target.strokeAlpha, 0.3f);
    EXPECT_FLOAT_EQ(target.fillAlpha, 0.2f);
    EXPECT_TRUE(target.alphaIsShape);
}

TEST_F(GraphicsStateApplicationTest, SoftMasksTakeTheCtmAndNoneClearsTheMask) {
    GraphicsParameters target;
    target.ctm = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 7, 8);
    // Kept in a variable because the test needs the same state under two CTMs.
    const std::shared_ptr<CGraphics_State> masked = Loaded("<< /SMask << /S /Alpha >> >>");
    masked->ApplyToGraphicsParameters(target);
    ASSERT_NE(target.softMask, nullptr);
    EXPECT_EQ(target.softMask->matrix, target.ctm);
    EXPECT_FALSE(target.softMask->luminosity);
    // The same state set again under another CTM masks another place; the first keeps its own.
    GraphicsParameters elsewhere;
    elsewhere.ctm = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 300, 0);
    masked->ApplyToGraphicsParameters(elsewhere);
    ASSERT_NE(elsewhere.softMask, nullptr);
    EXPECT_EQ(elsewhere.softMask->matrix, elsewhere.ctm);
    EXPECT_EQ(target.softMask->matrix, target.ctm);
    // Different pointers show that the second use did not move the mask the first target still
    // holds.
    EXPECT_NE(elsewhere.softMask, target.softMask);

    // None counts as present with a null mask, so it removes the mask; a dictionary without SMask
    // would leave it in place.
    Loaded("<< /SMask /None >>")->ApplyToGraphicsParameters(target);
    EXPECT_EQ(target.softMask, nullptr);
}

TEST_F(GraphicsStateApplicationTest, FontAndKnockoutGoToTheTextState) {
    TextState text;
    // A marker that shows whether the font was replaced: the dictionary with only LW must keep it.
    text.font.name = "F9";
    Loaded("<< /LW 2 >>")->ApplyToTextState(text);
    EXPECT_EQ(text.font.name, "F9");
    EXPECT_TRUE(text.textKnockout);

    // The array names object 6 at size 12. The font is replaced as a whole, so the name F9 goes
    // too.
    Loaded("<< /Font [6 0 R 12] /TK false >>")->ApplyToTextState(text);
    EXPECT_EQ(text.font.name, "");
    EXPECT_EQ(text.font.size, 12.0f);
    EXPECT_NE(text.font.font, nullptr);
    EXPECT_FALSE(text.textKnockout);
}

}  // namespace
}  // namespace Core
