/*
 * Checks a text object through its list of runs: the content it writes, the order and lookup of
 * runs, hit testing, bounds, drawing and the inverted selection. The fixture adds phrases set in
 * the box font at size 10, so expected positions and pixels follow from simple sums. Written
 * content is compared as exact text, drawing by reading single pixels of a small canvas.
 */
#include "engine/page/elements/text_object.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/test_canvas.h"
#include "engine/page/elements/test_elements.h"
#include "engine/page/elements/test_text_font.h"
#include "engine/page/resources/page_resources.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {
namespace {

using Testing::Canvas;
using Testing::ObjectText;
using Testing::TestClip;
using Testing::TestTextFont;

// Googletest builds a new fixture for each test, but within one test the context and resources
// live on, so what one call of Written has set is known to the next.
class TextObjectTest : public ::testing::Test {
protected:
    TextObjectTest() {
        state.font = CCore_Font(font, "F1");
        state.font.size = 10.0f;
    }

    // Takes a PDF string in either notation, literal or hexadecimal. The reference stays valid
    // while more runs are added, since the list holds pointers and growing it does not move the
    // phrases.
    CPhrase& Add(TextObject& text, const char* string, float x, float y,
                 const TextState* own = nullptr) {
        Math::Matrix textMatrix = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, x, y);
        text.Append(std::make_unique<CPhrase>(&text, ObjectText::Parse(string).get(), textMatrix,
                                              own != nullptr ? *own : state, GraphicsParameters()));
        return *text.GetRuns().back();
    }
    std::string Written(PageElement& element) {
        CMemory_Output_Buffer out;
        element.WriteContent(out, resources, context, file);
        return out.GetString();
    }

    std::shared_ptr<TestTextFont> font = std::make_shared<TestTextFont>();
    TextState state;
    PDFFile file;
    PageResources resources{nullptr};
    ContentWriteContext context;
};

TEST_F(TextObjectTest, RunsWriteAbsolutePositionsAndOnlyTheTextStateThatChanged) {
    TextObject empty(nullptr);
    EXPECT_EQ(Written(empty), "");

    TextObject text(nullptr);
    Add(text, "(AB)", 10, 20);
    // The middle byte, 29, is a closing bracket, which has to come out escaped in the literal
    // string.
    Add(text, "<432944>", 30, 20);
    TextState spaced(state);
    spaced.characterSpacing = 1.0f;
    spaced.horizontalScaling = 50.0f;
    // Mode 7 adds text to the clip, but the object is not in clip mode, so the mode is written as
    // it stands and no state is opened with "q".
    spaced.renderingMode = 7;
    spaced.rise = 2.0f;
    spaced.leading = 12.0f;
    spaced.wordSpacing = 3.0f;
    Add(text, "(E)", 0, 0, &spaced);
    // Back to the fixture's state, so each parameter changed for the run before must be written
    // again with its old value.
    Add(text, "(F)", 0, 0);
    EXPECT_EQ(Written(text),
              "BT\n/F0 10.0 Tf\n1.0000 0.0000 0.0000 1.0000 10.0000 20.0000 Tm\n(AB)Tj\n"
              "1.0000 0.0000 0.0000 1.0000 30.0000 20.0000 Tm\n(C\\)D)Tj\n"
              "1.0 Tc\n3.0 Tw\n50.0 Tz\n12.0 TL\n7 Tr\n2.0 Ts\n"
              "1.0000 0.0000 0.0000 1.0000 0.0000 0.0000 Tm\n(E)Tj\n"
              "0.0 Tc\n0.0 Tw\n100.0 Tz\n0.0 TL\n0 Tr\n0.0 Ts\n"
              "1.0000 0.0000 0.0000 1.0000 0.0000 0.0000 Tm\n(F)Tj\nET\n");

    // The same state written before needs no Tf again.
    TextObject again(nullptr);
    Add(again, "(G)", 0, 0);
    EXPECT_EQ(Written(again), "BT\n1.0000 0.0000 0.0000 1.0000 0.0000 0.0000 Tm\n(G)Tj\nET\n");
    // Another size is another font.
    TextState bigger(state);
    bigger.font.size = 12.0f;
    TextObject big(nullptr);
    Add(big, "(H)", 0, 0, &bigger);
    EXPECT_EQ(Written(big),
              "BT\n/F0 12.0 Tf\n1.0000 0.0000 0.0000 1.0000 0.0000 0.0000 Tm\n(H)Tj\nET\n");
}

TEST_F(TextObjectTest, TheObjectsClippingIsWrittenBeforeBtAndDroppedAfter) {
    auto clipping = std::make_shared<CClipping>();
    clipping->AddClipObject(std::make_shared<TestClip>("0 0 9 9 re", Math::Rectangle()));
    TextObject text(clipping);
    Add(text, "(A)", 0, 0);
    Add(text, "(B)", 5, 0);
    // Both runs borrow the object's clipping while writing, so it appears once, before BT. The
    // text ends at ET without a "Q": the state holding the clip is still open.
    EXPECT_EQ(Written(text),
              "q\n0 0 9 9 re W n\nBT\n/F0 10.0 Tf\n1.0000 0.0000 0.0000 1.0000 0.0000 0.0000 "
              "Tm\n(A)Tj\n1.0000 0.0000 0.0000 1.0000 5.0000 0.0000 Tm\n(B)Tj\nET\n");
    for (const auto& run : text.GetRuns())
        EXPECT_EQ(run->params.clipping, nullptr);

    text.GetRuns()[0]->params.clipping = clipping;
    // Asked of the second run, yet it clears the object and the first run too. The first run was
    // given its clipping again above because writing had left it with none.
    text.GetRuns()[1]->ClearClipping();
    EXPECT_EQ(text.GetClipping(), nullptr);
    EXPECT_EQ(text.GetRuns()[0]->params.clipping, nullptr);
}

TEST_F(TextObjectTest, RunListOperations) {
    TextObject text(nullptr);
    CPhrase& a = Add(text, "(A)", 0, 0);
    CPhrase& b = Add(text, "(B)", 0, 0);
    auto make = [&](const char* s) {
        Math::Matrix m;
        return std::make_unique<CPhrase>(nullptr, ObjectText::Parse(s).get(), m, state,
                                         GraphicsParameters());
    };
    // The list grows from AB to AxB, AxBy, zAxBy and, as 99 is past the end, zAxByw.
    text.InsertBefore(&b, make("(x)"));
    text.InsertAfter(&b, make("(y)"));
    text.Insert(0, make("(z)"));
    text.Insert(99, make("(w)"));
    std::u16string order;
    for (const auto& run : text.GetRuns()) {
        order += run->GetText();
        EXPECT_EQ(run->GetTextObject(), &text);
    }
    EXPECT_EQ(order, u"zAxByw");
    EXPECT_EQ(text.IndexOf(&a), 1);
    CPhrase outside(nullptr, state, GraphicsParameters());
    EXPECT_EQ(text.IndexOf(&outside), -1);

    std::unique_ptr<CPhrase> removed;
    EXPECT_EQ(text.Remove(&b, removed), 3);
    EXPECT_EQ(removed.get(), &b);
    // A failed removal returns before touching its output, so the phrase taken out above stays
    // alive there.
    EXPECT_EQ(text.Remove(&outside, removed), -1);
    text.RemoveAt(0);
    text.RemoveAt(42);
    EXPECT_EQ(text.GetRuns().size(), 4u);
    EXPECT_EQ(text.GetRuns()[0].get(), &a);
    // Each run is found wherever the one asked for before stands, before or after it, also
    // once the runs behind the last one found have gone.
    for (const size_t index : {3, 0, 2, 1, 3, 2, 0})
        EXPECT_EQ(text.IndexOf(text.GetRuns()[index].get()), static_cast<int>(index)) << index;
    text.RemoveAt(3);
    text.RemoveAt(2);
    EXPECT_EQ(text.IndexOf(&a), 0);
    EXPECT_EQ(text.IndexOf(&outside), -1);
    text.RemoveAt(1);
    text.RemoveAt(0);
    EXPECT_EQ(text.IndexOf(&outside), -1) << "no runs";
}

TEST_F(TextObjectTest, HitTestAsksTheLastRunFirstAndBoundsUniteTheRuns) {
    TextObject text(nullptr);
    EXPECT_EQ(text.GetBoundingBox(), Math::Rectangle());
    CPhrase& first = Add(text, "(AB)", 0, 0);
    CPhrase& second = Add(text, "(AB)", 5, 0);
    PageElement* hit = nullptr;
    // Each character is 5 wide, so the runs cover 0 to 10 and 5 to 15. Both hold x = 7 and the
    // later one wins; only the first holds x = 2. A y of 9 is above the top at 8.
    EXPECT_TRUE(text.HitTest(Math::Point(7, 1), hit));
    EXPECT_EQ(hit, &second);
    EXPECT_TRUE(text.HitTest(Math::Point(2, 1), hit));
    EXPECT_EQ(hit, &first);
    EXPECT_FALSE(text.HitTest(Math::Point(2, 9), hit));
    EXPECT_EQ(text.GetBoundingBox(), Math::Rectangle(0, 8, 15, -2));
}

TEST_F(TextObjectTest, DrawingAndTheSelection) {
    TextObject text(nullptr);
    CPhrase& run = Add(text, "(AB)", 10, 10);
    run.params.fillColor = Color::MakeRgb(0, 0, 1);
    Canvas canvas;
    DrawContext context = canvas.Context();
    const CancelFlag cancel{false};
    text.Draw(&context, cancel);
    // The first box spans 10 to 15 across and 8 to 18 in height, the second goes on to 20, so x =
    // 12 and x = 17 each test one character.
    EXPECT_EQ(canvas.Rgb(12, 12), 0x0000FFu);
    EXPECT_EQ(font->draws, 1);

    const CancelFlag cancelled{true};
    text.Draw(&context, cancelled);
    // Cancelled before any run was reached, so the font's count has not moved.
    EXPECT_EQ(font->draws, 1);

    // The second character selected: its box is inverted, the first one's is not.
    run.GetChars()[1]->selected = true;
    text.DrawSelection(&context);
    EXPECT_EQ(canvas.Rgb(17, 12), 0xFFFF00u);
    EXPECT_EQ(canvas.Rgb(12, 12), 0x0000FFu);

    // A second run over the same place, also selected: the overlap is inverted once.
    CPhrase& over = Add(text, "(AB)", 10, 10);
    // This run is selected but never drawn, so only the inversion can change the pixel. Inverting
    // run by run would flip it twice and leave it yellow.
    over.GetChars()[1]->selected = true;
    text.DrawSelection(&context);
    EXPECT_EQ(canvas.Rgb(17, 12), 0x0000FFu) << "yellow inverted once, not twice";
}

}  // namespace
}  // namespace Core
