// Choice and text widgets on small forms: list rows, scrolling and the selected row's bar, the
// drop-down copy's height, undoable selections, the drop-down button's drawing, text fields'
// automatic sizes, maximum length and flags, and the editable text's lines, cells, caret and
// positions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/forms/appearance_dictionary.h"
#include "engine/forms/choice_widget_annotation.h"
#include "engine/forms/text_widget_annotation.h"
#include "engine/forms/variable_text.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/test_canvas.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/render/colour/color.h"
#include "tests/annotations/widget_form_fixture.h"

namespace {

using namespace Core;
using AnnotationTesting::Syntax;

constexpr const char* kForm =
    "<< /Fields [10 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 6 0 R >> >> >>";
constexpr const char* kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

std::string Options(int count) {
    std::string options = "[";
    for (int i = 0; i < count; ++i)
        options += "(Option " + std::to_string(i) + ") ";
    return options + "]";
}

class ChoiceTextWidgetTest : public AnnotationTesting::WidgetFormTest {
protected:
    std::shared_ptr<WidgetAnnotation> Make(const std::string& entries) {
        Open({{5, kForm},
              {6, kHelvetica},
              {10,
               "<< /Subtype /Widget /T (f) /MK << /BC [0] >> /BS << /W 1 >> " + entries + " >>"}});
        return Widget(10);
    }
    std::shared_ptr<ChoiceWidgetAnnotation> Choice(const std::string& entries) {
        return std::dynamic_pointer_cast<ChoiceWidgetAnnotation>(Make("/FT /Ch " + entries));
    }
    std::shared_ptr<TextWidgetAnnotation> Text(const std::string& entries) {
        return std::dynamic_pointer_cast<TextWidgetAnnotation>(Make("/FT /Tx " + entries));
    }
    // The text object inside the appearance's /Tx marked content.
    static const TextObject* Marked(WidgetAnnotation& widget) {
        const auto element = widget.GetAppearances().GetNormal("");
        EXPECT_NE(element, nullptr);
        PageElementSequence& content =
            *static_cast<XObjectForm&>(*element->GetXObject()).GetContent();
        for (size_t i = 0; i < content.size(); ++i) {
            if (auto* marked = dynamic_cast<const BMCElement*>(content.GetChild(i))) {
                EXPECT_EQ(marked->GetTag(), "Tx");
                return dynamic_cast<const TextObject*>(marked->GetChild(0));
            }
        }
        return nullptr;
    }
    static const VectorImage* Bar(WidgetAnnotation& widget) {
        const auto element = widget.GetAppearances().GetNormal("");
        PageElementSequence& content =
            *static_cast<XObjectForm&>(*element->GetXObject()).GetContent();
        // The frame, then the bar, then the rows.
        return dynamic_cast<const VectorImage*>(content.GetChild(1));
    }
};

TEST_F(ChoiceTextWidgetTest, AListScrollsToKeepTheSelectionInView) {
    // Border 1: inset 2, so the inner box of a 54-high list is 50 high.
    const auto list = Choice("/Rect [0 0 100 54] /DA (0 g /Helv 12 Tf) /Opt " + Options(10));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetVisibleRowCount(), 4);
    EXPECT_TRUE(list->HasScrollBar());
    // Four full rows and part of a fifth.
    ASSERT_NE(Marked(*list), nullptr);
    EXPECT_EQ(Marked(*list)->GetRuns().size(), 5u);
    list->SetSelectedIndex(7);
    EXPECT_EQ(list->GetTopIndex(), 4);
    EXPECT_EQ(list->GetSelectedIndex(), 7);
    list->SetSelectedIndex(2);
    EXPECT_EQ(list->GetTopIndex(), 2);
    EXPECT_EQ(list->GetDisplayedText(), u"Option 2");
    // The selected row is white on a black bar as wide as the list less the scroll bar's room.
    const TextObject* rows = Marked(*list);
    EXPECT_EQ(rows->GetRuns()[0]->GetText(), u"Option 2");
    EXPECT_EQ(rows->GetRuns()[0]->params.fillColor->GetComponents(), std::vector<float>{1});
    const VectorImage* bar = Bar(*list);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetPaintOperation(), VectorImage::Fill);
    EXPECT_EQ(bar->params.fillColor->GetComponents(), std::vector<float>{0});
    const Math::Rectangle& highlight = list->GetHighlightRect();
    EXPECT_FLOAT_EQ(highlight.left, 2);
    EXPECT_FLOAT_EQ(highlight.right, 2 + 96 - 12);
    const Math::Rectangle row = rows->GetRuns()[0]->GetBounds();
    EXPECT_FLOAT_EQ(highlight.top, row.top);
    // A list that fits has no scroll bar and starts at the top.
    const auto fits = Choice("/Rect [0 0 100 54] /DA (0 g /Helv 12 Tf) /Opt " + Options(3));
    EXPECT_FALSE(fits->HasScrollBar());
    EXPECT_EQ(fits->GetVisibleRowCount(), 3);
}

// A list box whose value is several options (V an array, as a multiple-selection list box
// stores it) marks each of them, as other readers show such a list; a choice in the list
// leaves one marked, and a reset to a default of several marks them again.
TEST_F(ChoiceTextWidgetTest, AListMarksEveryValueOfASelectionOfSeveral) {
    const auto list =
        Choice("/Ff 2097152 /Rect [0 0 100 54] /DA (0 g /Helv 12 Tf) /Opt " + Options(3) +
               " /V [(Option 0) (Option 2)] /DV [(Option 1) (Option 2)]");
    ASSERT_NE(list, nullptr);
    list->UpdateAppearance();
    const auto whiteRows = [&] {
        std::vector<int> white;
        const TextObject* rows = Marked(*list);
        for (size_t i = 0; rows != nullptr && i < rows->GetRuns().size(); ++i) {
            if (rows->GetRuns()[i]->params.fillColor->GetComponents() == std::vector<float>{1})
                white.push_back(static_cast<int>(i));
        }
        return white;
    };
    EXPECT_EQ(whiteRows(), (std::vector<int>{0, 2}));
    // The bar reaches from the first row's top down to the third's bottom (a path's box counts
    // half of the default line width beyond it).
    const TextObject* rows = Marked(*list);
    ASSERT_NE(rows, nullptr);
    const Math::Rectangle bar = Bar(*list)->GetBoundingBox();
    const Math::Rectangle first = rows->GetRuns()[0]->GetBounds();
    const Math::Rectangle third = rows->GetRuns()[2]->GetBounds();
    EXPECT_NEAR(std::max(bar.top, bar.bottom), std::max(first.top, first.bottom) + 0.5, 0.01);
    EXPECT_NEAR(std::min(bar.top, bar.bottom), std::min(third.top, third.bottom) - 0.5, 0.01);

    list->SetSelectedIndex(1);
    EXPECT_EQ(whiteRows(), (std::vector<int>{1}));

    list->GetFormFieldCopy()->Reset();
    EXPECT_EQ(whiteRows(), (std::vector<int>{1, 2}));
}

TEST_F(ChoiceTextWidgetTest, AnAutomaticListShrinksToItsWidestOption) {
    const auto list =
        Choice("/Rect [0 0 40 60] /DA (0 g /Helv 0 Tf) /Opt [(A rather long option) (Short)]");
    const TextObject* rows = Marked(*list);
    ASSERT_NE(rows, nullptr);
    const float size = rows->GetRuns()[0]->GetTextState().font.size;
    EXPECT_LT(size, 10);
    EXPECT_GT(size, 1);
    EXPECT_LE(rows->GetRuns()[0]->GetWidth(), 36.01f);
    // DA keeps its automatic size.
    EXPECT_EQ(list->GetFontSize(), 0);
    list->Save(nullptr, nullptr);
    EXPECT_NE(Syntax(Stored(10)->GetObject("DA")).find("/Helv 0 Tf"), std::string::npos)
        << Syntax(Stored(10)->GetObject("DA"));
}

TEST_F(ChoiceTextWidgetTest, TheDropDownCopyIsAsHighAsItsRows) {
    struct Case {
        int options;
        float height;
    };
    for (const Case& c : {Case{3, 30}, Case{40, 100}, Case{0, 5}}) {
        SCOPED_TRACE(c.options);
        const auto combo = Choice("/Ff 131072 /Rect [0 80 100 100] /DA (0 g /Helv 10 Tf) /Opt " +
                                  Options(c.options));
        ASSERT_NE(combo, nullptr);
        ChoiceWidgetAnnotation copy(*combo);
        EXPECT_TRUE(copy.IsDropDownCopy());
        // Built as a list while the field is held without its combo flag.
        combo->GetFormField()->SetFlags(0);
        copy.UpdateAppearance();
        EXPECT_NEAR(copy.GetRect().Height(), c.height + 2 * 2, 1e-3);
        EXPECT_NEAR(copy.GetRect().top, 100, 1e-3);
    }
}

TEST_F(ChoiceTextWidgetTest, SelectionsUndoAndRedo) {
    const auto list = Choice("/Rect [0 0 100 100] /DA (0 g /Helv 12 Tf) /Opt " + Options(6));
    list->SelectWithCommand(3);
    list->SelectWithCommand(5);
    list->Undo();
    list->Undo();
    list->Redo();
    EXPECT_EQ(list->GetSelectedIndex(), 3);
    EXPECT_TRUE(list->CanRedo());
    list->SelectWithCommand(1);
    EXPECT_FALSE(list->CanRedo());

    // A typed combo text comes back by undo; the index stays.
    const auto combo = Choice("/Ff 393216 /Rect [0 0 100 20] /Opt [(Red) (Green)] /V (Red)");
    EXPECT_EQ(combo->GetSelectedIndex(), 0);
    EXPECT_EQ(combo->SetText(u"Typed"), 5u);
    combo->SetModified(false);
    EXPECT_EQ(combo->SetText(u"Typed"), 5u);
    EXPECT_FALSE(combo->IsModified());
    combo->SelectWithCommand(1);
    EXPECT_EQ(combo->GetText(), u"Green");
    combo->Undo();
    EXPECT_EQ(combo->GetText(), u"Typed");
    EXPECT_EQ(combo->GetSelectedIndex(), 1);
}

TEST_F(ChoiceTextWidgetTest, ClicksOnRowsAndOnTheButton) {
    const auto list = Choice("/Rect [10 10 110 110] /DA (0 g /Helv 12 Tf) /Opt " + Options(5));
    const TextObject* rows = Marked(*list);
    ASSERT_NE(rows, nullptr);
    // Exactly on the top edge of the third row (form space is Rect moved by its corner).
    const Math::Rectangle third = rows->GetRuns()[2]->GetBounds();
    list->ClickRow(Math::Point(50, 10 + third.top));
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    EXPECT_TRUE(list->CanUndo());
    list->ClickRow(Math::Point(50, 10.5f));  // below the rows
    EXPECT_EQ(list->GetSelectedIndex(), 2);

    const auto combo = Choice("/Ff 131072 /Rect [10 10 110 30] /Opt [(A)]");
    EXPECT_TRUE(combo->IsOnDropDownButton(Math::Point(10 + 95, 20)));
    EXPECT_FALSE(combo->IsOnDropDownButton(Math::Point(10 + 80, 20)));
    EXPECT_FALSE(combo->IsOnDropDownButton(Math::Point(10 + 99.5f, 20)));  // on the border
}

// The ARGB colour over the 0xRRGGBB one, as 0xRRGGBB.
uint32_t Over(uint32_t argb, uint32_t under) {
    const float alpha = static_cast<float>(argb >> 24) / 255.0f;
    uint32_t rgb = 0;
    for (int shift : {16, 8, 0}) {
        const float c = static_cast<float>((argb >> shift) & 0xFF);
        const float u = static_cast<float>((under >> shift) & 0xFF);
        rgb |= static_cast<uint32_t>(std::lround(c * alpha + u * (1.0f - alpha))) << shift;
    }
    return rgb;
}

uint32_t OverWhite(uint32_t argb) {
    return Over(argb, 0xFFFFFF);
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {16, 8, 0}) {
        const int x = static_cast<int>((a >> shift) & 0xFF);
        const int y = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(x - y) > tolerance)
            return false;
    }
    return true;
}

TEST_F(ChoiceTextWidgetTest, TheDropDownButtonIsDrawnWithItsGradientsAndArrow) {
    // A combo 100 x 20 with border 1 at 4 x: the button spans x 87 .. 99 and y 1 .. 19.
    const auto combo = Choice("/Ff 131072 /Rect [0 0 100 20] /Opt [(A)]");
    struct Case {
        bool pressed;
        uint32_t start;
        uint32_t end;
    };
    for (const Case& c :
         {Case{false, 0x8FEDF0F4u, 0x8FC6D1DFu}, Case{true, 0x8FC6D1DFu, 0x8F616F95u}}) {
        SCOPED_TRACE(c.pressed);
        Testing::Canvas canvas(400, 80, 4);
        combo->DrawDropDownButton(*canvas.surface, c.pressed, false);
        // Inside the outline, near each end; the gradient runs left to right.
        EXPECT_TRUE(Near(canvas.Device(4 * 87 + 2, 4 * 4) & 0xFFFFFF, OverWhite(c.start), 6))
            << std::hex << canvas.Device(4 * 87 + 2, 4 * 4);
        EXPECT_TRUE(Near(canvas.Device(4 * 99 - 3, 4 * 4) & 0xFFFFFF, OverWhite(c.end), 6))
            << std::hex << canvas.Device(4 * 99 - 3, 4 * 4);
        // Just below the centre lies the arrow, over the gradient above it.
        const uint32_t under = canvas.Device(4 * 93, 4 * 10 - 6) & 0xFFFFFF;
        EXPECT_TRUE(Near(canvas.Device(4 * 93, 4 * 10 + 3) & 0xFFFFFF, Over(0x8F445171u, under), 6))
            << std::hex << canvas.Device(4 * 93, 4 * 10 + 3);
        // Left of the button nothing.
        EXPECT_EQ(canvas.Device(4 * 80, 4 * 10) & 0xFFFFFF, 0xFFFFFFu);
    }
    // Turned by 90 degrees, the button lies at the top of the turned box.
    const auto turned = Choice("/Ff 131072 /Rect [0 0 20 100] /MK << /R 90 /BC [0] >> /Opt [(A)]");
    Testing::Canvas tall(80, 400, 4);
    turned->DrawDropDownButton(*tall.surface, false, false);
    const auto page = [&](float x, float y) {
        return tall.Device(static_cast<int>(4 * x), static_cast<int>(400 - 4 * y)) & 0xFFFFFF;
    };
    EXPECT_NE(page(10, 95), 0xFFFFFFu);
    EXPECT_EQ(page(10, 50), 0xFFFFFFu);
    EXPECT_EQ(page(10, 5), 0xFFFFFFu);
    // A hidden widget draws nothing unless always.
    const auto hidden = Choice("/Ff 131072 /F 2 /Rect [0 0 100 20] /Opt [(A)]");
    Testing::Canvas none(400, 80, 4);
    hidden->DrawDropDownButton(*none.surface, false, false);
    EXPECT_EQ(none.Device(4 * 93, 4 * 10) & 0xFFFFFF, 0xFFFFFFu);
    hidden->DrawDropDownButton(*none.surface, false, true);
    EXPECT_NE(none.Device(4 * 93, 4 * 10) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ChoiceTextWidgetTest, TextFieldsSizeAndCutTheirText) {
    // Single line 20 high, border 1: (20 - 4) x 0.7058823.
    const auto single = Text("/Rect [0 0 200 20] /DA (0 g /Helv 0 Tf) /V (Value)");
    ASSERT_NE(single, nullptr);
    ASSERT_NE(Marked(*single), nullptr);
    ASSERT_FALSE(Marked(*single)->GetRuns().empty());
    EXPECT_NEAR(Marked(*single)->GetRuns()[0]->GetTextState().font.size, 11.294f, 1e-3);
    EXPECT_EQ(Marked(*single)->GetRuns()[0]->GetText(), u"Value");
    const auto multi = Text("/Ff 4096 /Rect [0 0 200 100] /DA (0 g /Helv 0 Tf) /V (Value)");
    EXPECT_EQ(Marked(*multi)->GetRuns()[0]->GetTextState().font.size, 12);

    // MaxLen 5 on eight characters keeps five and is written to the field.
    const auto cut = Text("/Rect [0 0 200 20] /V (12345678)");
    cut->SetMaxLen(5);
    EXPECT_EQ(cut->GetText(), u"12345");
    form_->Save();
    EXPECT_EQ(Syntax(Stored(10)->GetObject("MaxLen")), "5");

    // The password flag rebuilds at once and shows asterisks; V stays.
    const auto secret = Text("/Rect [0 0 200 20] /DA (0 g /Helv 12 Tf) /V (hidden)");
    const auto before = secret->GetAppearance();
    secret->SetPassword(true);
    EXPECT_NE(secret->GetAppearance(), before);
    EXPECT_EQ(Marked(*secret)->GetRuns()[0]->GetText(), u"******");
    EXPECT_EQ(secret->GetFormField()->GetValue(), u"hidden");
    // Multiline on: rebuilt and marked.
    secret->SetModified(false);
    secret->SetMultiline(true);
    EXPECT_TRUE(secret->IsModified());
    EXPECT_TRUE(secret->IsMultiline());

    // A comb of MaxLen 5 puts each character in the middle of its cell.
    const auto comb =
        Text("/Ff 16777216 /MaxLen 5 /Rect [0 0 104 20] /DA (0 g /Helv 10 Tf) /V (12)");
    const TextObject* cells = Marked(*comb);
    // One run per cell and the empty run of the next cell.
    ASSERT_EQ(cells->GetRuns().size(), 3u);
    EXPECT_TRUE(cells->GetRuns()[2]->GetChars().empty());
    const Math::Rectangle second = cells->GetRuns()[1]->GetBounds();
    EXPECT_NEAR((second.left + second.right) / 2, 2 + 20 * 1.5f, 0.01);
}

TEST_F(ChoiceTextWidgetTest, BadInputsGiveSafeAnswers) {
    // No options: no selection whatever is asked.
    const auto empty = Choice("/Rect [0 0 100 50] /Opt []");
    EXPECT_TRUE(empty->SetSelectedIndex(3));
    EXPECT_EQ(empty->GetSelectedIndex(), -1);
    // Past the end: the last option.
    const auto list = Choice("/Rect [0 0 100 50] /Opt " + Options(3));
    list->SetSelectedIndex(9);
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    // A list box has rows, no text to edit: points at it change and select nothing.
    const Math::Point inside(50, 25);
    EXPECT_FALSE(list->EnsureText());
    EXPECT_NO_THROW(list->SetCaretAtPoint(inside));
    EXPECT_NO_THROW(list->SetAnchorAtPoint(inside));
    EXPECT_EQ(list->HitTest(inside), list->GetLength());
    EXPECT_FALSE(list->IsPointInSelection(inside));
    EXPECT_EQ(list->GetCaretRect().Width(), 0);
    // Smaller than twice its border: an empty text rectangle, the text still attached.
    const auto tiny = Text("/Rect [0 0 3 3] /BS << /W 2 >> /V (abc)");
    ASSERT_NE(tiny->GetTextObject(), nullptr);
    EXPECT_EQ(tiny->GetTextRect().Width(), 0);
    EXPECT_EQ(tiny->GetText(), u"abc");
    // A negative or zero size: rows still, and finite numbers.
    for (const char* da : {"(0 g /Helv -5 Tf)", "(0 g /Helv 0 Tf)"}) {
        SCOPED_TRACE(da);
        const auto odd = Choice(std::string("/Rect [0 0 100 3] /DA ") + da + " /Opt " + Options(4));
        EXPECT_GE(odd->GetVisibleRowCount(), 1);
        for (const auto& run : Marked(*odd)->GetRuns())
            EXPECT_TRUE(std::isfinite(run->params.ctm.f()));
    }
    // The field gone: the appearance stays.
    const auto orphan = Text("/Rect [0 0 100 20] /V (x)");
    const auto kept = orphan->GetAppearance();
    form_.reset();
    orphan->UpdateAppearance();
    EXPECT_EQ(orphan->GetAppearance(), kept);
}

TEST_F(ChoiceTextWidgetTest, MultilineTextWrapsAtSpacesAndTheCaretFollowsPoints) {
    const auto field = Text(
        "/Ff 4096 /Rect [0 0 60 100] /DA (0 g /Helv 10 Tf) /V (one two three "
        "averyveryverylongword\\nend)");
    const TextObject* lines = Marked(*field);
    ASSERT_NE(lines, nullptr);
    std::vector<std::u16string> texts;
    for (const auto& run : lines->GetRuns()) {
        texts.push_back(run->GetText());
        EXPECT_LE(run->GetWidth(), 56.01f);
    }
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts.front().substr(0, 4), u"one ");
    EXPECT_EQ(texts.back(), u"end");
    EXPECT_FALSE(field->IsOverflowing());
    // A press left of the first character puts caret and anchor before it; below the text
    // is its end.
    field->SetCaretAtPoint(Math::Point(0.5f, 100 - 2 - 5));
    field->SetAnchorAtPoint(Math::Point(0.5f, 100 - 2 - 5));
    EXPECT_EQ(field->GetCaret(), 0u);
    EXPECT_EQ(field->HitTest(Math::Point(30, 1)), field->GetLength());
    EXPECT_EQ(field->HitTest(Math::Point(2.5f, 100 - 2 - 5)), 0u);
    // A drag moves the caret only.
    field->SetCaretAtPoint(Math::Point(59, 100 - 2 - 5));
    EXPECT_GT(field->GetCaret(), 0u);
    EXPECT_EQ(field->GetAnchor(), 0u);
    const Math::Rectangle caret = field->GetCaretRect();
    EXPECT_GT(caret.Height(), 5);
    // Centred text starts half the spare room in.
    EXPECT_FLOAT_EQ(field->GetLineStartX(Math::Rectangle(0, 10, 100, 0), 40), 0);
    field->SetAlignment(1);
    EXPECT_FLOAT_EQ(field->GetLineStartX(Math::Rectangle(0, 10, 100, 0), 40), 30);
    field->SetAlignment(2);
    EXPECT_FLOAT_EQ(field->GetLineStartX(Math::Rectangle(0, 10, 100, 0), 40), 60);
}

}  // namespace
