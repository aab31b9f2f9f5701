#include "engine/forms/variable_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/page/elements/phrase.h"
#include "engine/page/elements/test_canvas.h"
#include "engine/page/elements/test_text_font.h"
#include "engine/page/elements/text_object.h"

namespace Core {
namespace {

// The test font draws 0.5 em for a letter, 0.25 em for a space and 1 em for "W"; at size 10 a
// letter is 5 units wide and a line 10 high (ascent 8, descent 2).
class VariableTextTest : public ::testing::Test {
protected:
    // A text area from (left, bottom) of the size, the first baseline one font size below its
    // top, as the widgets place it.
    void Bind(const std::u16string& value, float left, float bottom, float width, float height,
              bool multiline = false, int32_t quadding = 0) {
        text = std::make_unique<TextObject>(nullptr);
        TextState state;
        state.font = CCore_Font(font, "F1");
        state.font.size = 10.0f;
        auto run = std::make_unique<CPhrase>(text.get(), state, GraphicsParameters());
        run->params.ctm =
            Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, left, bottom + height - 10.0f);
        text->Append(std::move(run));
        field.Init(text.get(), value, Math::Rectangle(left, bottom + height, left + width, bottom),
                   multiline, quadding);
        field.Layout();
    }
    std::vector<std::u16string> Lines() const {
        std::vector<std::u16string> lines;
        for (const auto& run : text->GetRuns())
            lines.push_back(run->GetText());
        return lines;
    }
    const CPhrase& Line(size_t index) const { return *text->GetRuns().at(index); }
    // The page x of the middle of the line's glyph.
    float GlyphCentre(size_t line, size_t glyph) const {
        const Math::Rectangle box = Line(line).GetGlyphBox(glyph);
        return (box.left + box.right) / 2.0f;
    }

    std::shared_ptr<Testing::TestTextFont> font = std::make_shared<Testing::TestTextFont>();
    std::unique_ptr<TextObject> text;
    VariableText field;
};

// ---- Text and limits ----

TEST_F(VariableTextTest, ANewTextHasNoLimitNoTextAndNoSelection) {
    VariableText fresh;
    EXPECT_EQ(fresh.GetMaxLen(), 4294967295u);
    EXPECT_EQ(fresh.GetCaret(), 4294967295u);
    EXPECT_EQ(fresh.GetAnchor(), 4294967295u);
    EXPECT_TRUE(fresh.GetText().empty());
    EXPECT_TRUE(fresh.IsDirty());
}

TEST_F(VariableTextTest, LimitsCutOnSetTextAndOnlyWhenLowered) {
    VariableText value;
    value.SetMaxLen(4);
    EXPECT_EQ(value.SetText(u"0123456789"), 4u);
    EXPECT_EQ(value.GetText(), u"0123");
    value.SetMaxLen(0);
    EXPECT_EQ(value.SetText(u"0123456789"), 10u);

    VariableText cut;
    cut.SetText(u"abcdef");
    cut.SetMaxLen(3);
    EXPECT_EQ(cut.GetText(), u"abc");
    cut.SetMaxLen(10);
    EXPECT_EQ(cut.GetText(), u"abc");

    // Init keeps a longer value whole, with a NUL ending it.
    VariableText bound;
    bound.SetMaxLen(3);
    bound.Init(nullptr, std::u16string(u"abcdef\0gh", 9), Math::Rectangle(), false, 0);
    EXPECT_EQ(bound.GetText(), u"abcdef");
    // Raising the limit cuts nothing; the next SetText does.
    bound.SetMaxLen(5);
    EXPECT_EQ(bound.GetText(), u"abcdef");
    EXPECT_EQ(bound.SetText(bound.GetText()), 5u);
    EXPECT_EQ(bound.GetText(), u"abcde");
}

// ---- Layout ----

TEST_F(VariableTextTest, CombCellsCentreOneCharacterEach) {
    field.SetMaxLen(5);
    field.SetComb(true);
    Bind(u"abcde", 0, 0, 100, 20);
    ASSERT_GE(text->GetRuns().size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(GlyphCentre(i, 0), 10.0f + 20.0f * static_cast<float>(i)) << i;
    EXPECT_FALSE(field.IsOverflowing());

    // Without a limit the cells have no width: every glyph centred on the left edge.
    VariableText unlimited;
    unlimited.SetMaxLen(0);
    unlimited.SetComb(true);
    auto object = std::make_unique<TextObject>(nullptr);
    TextState state;
    state.font = CCore_Font(font, "F1");
    state.font.size = 10.0f;
    auto run = std::make_unique<CPhrase>(object.get(), state, GraphicsParameters());
    run->params.ctm = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 30, 10);
    object->Append(std::move(run));
    unlimited.Init(object.get(), u"xyz", Math::Rectangle(30, 20, 130, 0), false, 0);
    unlimited.Layout();
    for (size_t i = 0; i < 3; ++i) {
        const Math::Rectangle box = object->GetRuns()[i]->GetGlyphBox(0);
        EXPECT_NEAR((box.left + box.right) / 2.0f, 30.0f, 1e-3) << i;
        EXPECT_GT(box.Width(), 0.0f) << i;
    }
}

TEST_F(VariableTextTest, QuaddingPlacesTheLine) {
    const struct {
        int32_t quadding;
        float start;
    } cases[] = {{0, 100}, {1, 135}, {2, 170}, {7, 100}};
    for (const auto& c : cases) {
        Bind(u"abcdef", 100, 0, 100, 20, true, c.quadding);
        EXPECT_FLOAT_EQ(Line(0).params.ctm.e(), c.start) << c.quadding;
        EXPECT_FLOAT_EQ(field.GetLineStartX(Math::Rectangle(100, 20, 200, 0), 30), c.start);
    }
}

TEST_F(VariableTextTest, LineFeedsCarriageReturnsAndWrapsMakeTheLines) {
    const struct {
        const char16_t* value;
        bool multiline;
        float width;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"ab\ncd", true, 100, {u"ab ", u"cd"}},
        {u"ab\r\ncd", true, 100, {u"ab  ", u"cd"}},
        {u"ab\rcd", true, 100, {u"ab cd"}},
        {u"ab\ncd", false, 100, {u"ab cd"}},
        // The word after the last space moves; the space stays behind.
        {u"aaa bbb", true, 30, {u"aaa ", u"bbb"}},
        // No space to break at: one character at a time.
        {u"aaaaaaaa", true, 30, {u"aaaaaa", u"aa"}},
        // A space at the start of a line is no break point.
        {u" aaaaaaa", true, 30, {u" aaaaa", u"aa"}},
        {u"", true, 30, {u""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)));
        Bind(c.value, 0, 0, c.width, 100, c.multiline);
        EXPECT_EQ(Lines(), c.lines);
        // Every character is one glyph: the positions address them.
        size_t glyphs = 0;
        for (const auto& line : Lines())
            glyphs += line.size();
        EXPECT_EQ(glyphs, field.GetLength());
    }
}

TEST_F(VariableTextTest, LineQueriesAndTheCharacterIterator) {
    Bind(u"ab\ncd", 0, 0, 100, 100, true);
    ASSERT_EQ(field.GetLineCount(), 2);
    EXPECT_EQ(field.GetLineStart(0), 0u);
    EXPECT_EQ(field.GetLineStart(1), 3u);
    EXPECT_EQ(field.GetLineStart(2), 5u);
    EXPECT_EQ(field.GetLineEnd(0), 2u);
    EXPECT_EQ(field.GetLineEnd(1), 4u);
    for (uint32_t p = 0; p <= 2; ++p)
        EXPECT_EQ(field.GetLineOfPosition(p), 0) << p;
    for (uint32_t p = 3; p <= 9; ++p)
        EXPECT_EQ(field.GetLineOfPosition(p), 1) << p;
    EXPECT_EQ(field.GetVisibleLineCount(), 10);

    std::u16string walked;
    int32_t expected = 0;
    for (auto it = field.Begin(); it != field.End(); it.Next()) {
        EXPECT_EQ(it.GetPosition(), expected++);
        walked += it.GetGlyph().unicode;
    }
    EXPECT_EQ(walked, u"ab cd");
    const auto third = field.IteratorAt(3);
    EXPECT_EQ(third.GetLine(), 1);
    EXPECT_EQ(third.GetGlyphIndex(), 0);
    EXPECT_TRUE(field.IteratorAt(2) < third);
    EXPECT_TRUE(third < field.End());
    EXPECT_FALSE(field.End() < third);
    EXPECT_EQ(field.IteratorAt(5), field.End());
    EXPECT_THROW(field.End().GetGlyph(), std::out_of_range);
    EXPECT_THROW(VariableText::LineIterator::GetRun(text.get(), 2), std::out_of_range);
}

TEST_F(VariableTextTest, PasswordsShowStarsAndStillBreakAtLineFeeds) {
    field.SetPassword(true);
    Bind(u"ab\ncde", 0, 0, 100, 100, true);
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"***", u"***"}));
    field.SetText(u"hello");
    field.Layout();
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"*****"}));
}

TEST_F(VariableTextTest, SingleLinesShrinkToFitAndAreCentredVertically) {
    // Twice as wide as the area: scaled to its width.
    Bind(u"abcdefghijklmnopqrst", 0, 0, 50, 30);
    EXPECT_NEAR(Line(0).GetBounds().Width(), 50.0f, 0.01f);
    // Higher than the area: scaled by the height ratio.
    Bind(u"ab", 0, 0, 100, 5);
    EXPECT_NEAR(Line(0).GetBounds().Height(), 5.0f, 0.01f);
    // A text that fits keeps its size and sits in the middle: box 10 high in 30.
    Bind(u"ab", 0, 0, 100, 30);
    EXPECT_FLOAT_EQ(Line(0).params.ctm.a(), 1.0f);
    const Math::Rectangle bounds = Line(0).GetBounds();
    EXPECT_NEAR(std::min(bounds.top, bounds.bottom), 10.0f, 0.01f);
    // Laying out again gives the same place.
    field.SetText(u"ab");
    field.Layout();
    EXPECT_NEAR(std::min(Line(0).GetBounds().top, Line(0).GetBounds().bottom), 10.0f, 0.01f);
}

TEST_F(VariableTextTest, TheLayoutScrollsBackWhenTooFewLinesRemain) {
    const auto lines = [](int count) {
        std::u16string value;
        for (int i = 0; i < count; ++i)
            value += (i > 0 ? u"\n" : u"") + std::u16string(1, static_cast<char16_t>(u'a' + i));
        return value;
    };
    // Four lines show in a 40 high area.
    Bind(lines(10), 0, 0, 100, 40, true);
    EXPECT_TRUE(field.IsOverflowing());
    EXPECT_EQ(field.GetVisibleLineCount(), 4);
    const float top = Line(0).params.ctm.f();
    field.ScrollToLine(8);
    EXPECT_EQ(field.GetFirstLine(), 6u);
    // Line 6 stands where line 0 stood.
    EXPECT_FLOAT_EQ(Line(6).params.ctm.f(), top);

    Bind(lines(11), 0, 0, 100, 40, true);
    field.ScrollToLine(7);
    EXPECT_EQ(field.GetFirstLine(), 7u);
    field.SetText(lines(6));
    field.Layout();
    EXPECT_EQ(field.GetFirstLine(), 2u);
    EXPECT_FLOAT_EQ(Line(2).params.ctm.f(), top);
    field.SetText(lines(3));
    field.Layout();
    EXPECT_EQ(field.GetFirstLine(), 0u);
    EXPECT_FALSE(field.IsOverflowing());
    EXPECT_FLOAT_EQ(Line(0).params.ctm.f(), top);
}

TEST_F(VariableTextTest, WithoutARunTheLineQueriesFailOrAnswerTheEnd) {
    TextObject empty(nullptr);
    VariableText bare;
    bare.Init(&empty, u"abc", Math::Rectangle(0, 10, 10, 0), true, 0);
    bare.Layout();
    EXPECT_EQ(bare.GetLineCount(), 0);
    EXPECT_EQ(bare.GetLineStart(0), 3u);
    EXPECT_EQ(bare.GetLineOfPosition(1), -1);
    EXPECT_THROW(bare.GetVisibleLineCount(), std::out_of_range);
    EXPECT_THROW(bare.SetCaret(0), std::out_of_range);
}

// ---- Caret, selection and commands ----

TEST_F(VariableTextTest, TypingOverASelectionIsADeleteAndAnInsertUndoneInTwoSteps) {
    Bind(u"hello world", 0, 0, 200, 20);
    field.SetCaret(6);
    field.SetAnchor(11);
    field.InsertChar(u'W');
    EXPECT_EQ(field.GetText(), u"hello W");
    EXPECT_EQ(field.GetCaret(), 7u);
    EXPECT_EQ(field.GetAnchor(), 7u);
    field.Undo();
    EXPECT_EQ(field.GetText(), u"hello ");
    field.Undo();
    EXPECT_EQ(field.GetText(), u"hello world");
    EXPECT_EQ(field.GetCaret(), 11u);
    EXPECT_EQ(field.GetAnchor(), 11u);
    EXPECT_FALSE(field.CanUndo());
    field.Redo();
    field.Redo();
    EXPECT_EQ(field.GetText(), u"hello W");
    // A new command drops what could be redone.
    field.Undo();
    field.InsertText(u"X");
    EXPECT_FALSE(field.CanRedo());
    EXPECT_EQ(field.GetText(), u"hello X");
}

TEST_F(VariableTextTest, DeletesAtTheEdgesRecordCommandsThatChangeNothing) {
    Bind(u"abc", 0, 0, 200, 20);
    field.MoveToStart(false);
    field.Delete(true);
    EXPECT_EQ(field.GetText(), u"abc");
    EXPECT_TRUE(field.CanUndo());
    EXPECT_EQ(field.GetCaret(), 0u);
    field.ClearUndo();
    field.MoveToEnd(false);
    field.Delete(false);
    EXPECT_EQ(field.GetText(), u"abc");
    EXPECT_TRUE(field.CanUndo());
    EXPECT_EQ(field.GetCaret(), 3u);
    // Backspace and Delete inside.
    field.Delete(true);
    EXPECT_EQ(field.GetText(), u"ab");
    field.MoveToStart(false);
    field.Delete(false);
    EXPECT_EQ(field.GetText(), u"b");
    field.Undo();
    field.Undo();
    EXPECT_EQ(field.GetText(), u"abc");
}

TEST_F(VariableTextTest, ACaretPastTheEndStillTypesAndDeletesAtTheEnd) {
    Bind(u"abc", 0, 0, 200, 20);
    // Never placed: the caret is past the end, and a move right keeps it there.
    field.MoveRight(true);
    EXPECT_EQ(field.GetCaret(), 4u);
    field.SetCaret(VariableText::kNoPosition);
    field.InsertText(u"d");
    EXPECT_EQ(field.GetText(), u"abcd");
    field.Undo();
    EXPECT_EQ(field.GetText(), u"abc");
    field.MoveToEnd(false);
    field.MoveRight(false);
    EXPECT_EQ(field.GetCaret(), 4u);
    field.Delete(true);
    EXPECT_EQ(field.GetText(), u"ab");
    field.MoveRight(false);
    field.MoveRight(false);
    field.MoveLeft(false);
    EXPECT_EQ(field.GetCaret(), 1u);
}

TEST_F(VariableTextTest, UndoAtTheLimitRemovesExactlyWhatWasInserted) {
    field.SetMaxLen(5);
    Bind(u"abc", 0, 0, 200, 20);
    field.SetCaret(1);
    field.CollapseSelection();
    field.InsertText(u"xyz");
    EXPECT_EQ(field.GetText(), u"axybc");
    EXPECT_EQ(field.GetCaret(), 3u);
    field.Undo();
    EXPECT_EQ(field.GetText(), u"abc");
    EXPECT_EQ(field.GetCaret(), 1u);
    // Full: the command moves the caret only.
    field.SetText(u"abcde");
    field.SetCaret(2);
    field.CollapseSelection();
    field.InsertText(u"q");
    EXPECT_EQ(field.GetText(), u"abcde");
    field.Undo();
    EXPECT_EQ(field.GetText(), u"abcde");
}

TEST_F(VariableTextTest, CaretMovesKeepTheCaretLineInView) {
    std::u16string value;
    for (int i = 0; i < 8; ++i)
        value += i > 0 ? u"\nline" : u"line";
    Bind(value, 0, 0, 100, 40, true);
    field.MoveToStart(false);
    for (int i = 0; i < 3; ++i)
        field.MoveLineDown(false);
    EXPECT_EQ(field.GetLineOfPosition(field.GetCaret()), 3);
    EXPECT_EQ(field.GetFirstLine(), 0u);
    field.MoveLineDown(false);
    EXPECT_EQ(field.GetLineOfPosition(field.GetCaret()), 4);
    EXPECT_EQ(field.GetFirstLine(), 1u);
    EXPECT_EQ(field.GetCaret(), field.GetLineStart(4));
    field.MoveLineUp(true);
    EXPECT_EQ(field.GetLineOfPosition(field.GetCaret()), 3);
    EXPECT_EQ(field.GetAnchor(), field.GetLineStart(4));
    field.ScrollToLine(4);
    field.MoveToStart(false);
    EXPECT_EQ(field.GetFirstLine(), 0u);
    field.MoveToEnd(false);
    EXPECT_EQ(field.GetFirstLine(), 4u);
    // Line start and end: the end of a line but the last is its line feed.
    field.SetCaret(7);
    field.MoveToLineStart(false);
    EXPECT_EQ(field.GetCaret(), 5u);
    field.MoveToLineEnd(true);
    EXPECT_EQ(field.GetCaret(), 9u);
    EXPECT_EQ(field.GetAnchor(), 5u);
    EXPECT_EQ(field.GetSelectedText(), u"line");
    field.SelectAll();
    EXPECT_EQ(field.GetSelectedText(), value);
}

TEST_F(VariableTextTest, HitTestsPlaceTheCaretBetweenGlyphs) {
    // "aaa " and "bbb": baselines at 90 and 80, letters 5 wide, the space 2.5.
    Bind(u"aaa bbb", 0, 0, 30, 100, true);
    ASSERT_EQ(Lines(), (std::vector<std::u16string>{u"aaa ", u"bbb"}));
    const struct {
        float x;
        float y;
        uint32_t position;
    } cases[] = {
        {1, 92, 0},
        {3, 92, 1},
        {7, 92, 1},
        {11, 92, 2},
        // Right of a wrapped line: before its final space.
        {29, 92, 3},
        {16.5f, 92, 3},
        // Right of the last line: the length; in the last glyph's right half, before it.
        {29, 82, 7},
        {14, 82, 6},
        // Below every line: the length.
        {5, 2, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(field.HitTest(Math::Point(c.x, c.y)), c.position) << c.x << " " << c.y;
    field.SetCaretAtPoint(Math::Point(1, 92));
    EXPECT_EQ(field.GetCaret(), 0u);
    field.SetAnchorAtPoint(Math::Point(29, 82));
    EXPECT_EQ(field.GetAnchor(), 7u);
}

TEST_F(VariableTextTest, TheCaretRectIsAZeroWidthGlyphSide) {
    Bind(u"ab", 0, 0, 100, 30, true);
    field.SetCaret(1);
    Math::Rectangle caret = field.GetCaretRect();
    EXPECT_FLOAT_EQ(caret.left, 5.0f);
    EXPECT_FLOAT_EQ(caret.right, 5.0f);
    EXPECT_FLOAT_EQ(caret.Height(), 10.0f);
    // Past the end: after the last glyph.
    field.SetCaret(9);
    caret = field.GetCaretRect();
    EXPECT_FLOAT_EQ(caret.left, 10.0f);
    EXPECT_FLOAT_EQ(caret.right, 10.0f);
    // An empty last line: its bounds' left side.
    Bind(u"ab\n", 0, 0, 100, 30, true);
    field.SetCaret(3);
    caret = field.GetCaretRect();
    EXPECT_FLOAT_EQ(caret.left, 0.0f);
    EXPECT_FLOAT_EQ(caret.Width(), 0.0f);
}

TEST_F(VariableTextTest, DrawingTheSelectionTwiceRestoresTheSurface) {
    Bind(u"abcdef", 0, 0, 40, 20, true);
    Testing::Canvas canvas(40, 20);
    field.SetCaret(1);
    field.SetAnchor(3);
    const uint32_t before = canvas.Rgb(7, 15);
    field.DrawSelection(*canvas.surface);
    // Glyphs 1 and 2 (x 5 to 15) are inverted; glyph 0 and 3 are not.
    EXPECT_NE(canvas.Rgb(7, 15), before);
    EXPECT_EQ(canvas.Rgb(2, 15), before);
    EXPECT_EQ(canvas.Rgb(17, 15), before);
    EXPECT_TRUE(field.IsPointInSelection(Math::Point(7, 15)));
    EXPECT_FALSE(field.IsPointInSelection(Math::Point(1, 15)));
    field.DrawSelection(*canvas.surface);
    EXPECT_EQ(canvas.Rgb(7, 15), before);
    // No selection: nothing drawn and the marks stay.
    field.CollapseSelection();
    field.DrawSelection(*canvas.surface);
    EXPECT_EQ(canvas.Rgb(7, 15), before);
    EXPECT_TRUE(field.IsPointInSelection(Math::Point(7, 15)));
}

}  // namespace
}  // namespace Core
