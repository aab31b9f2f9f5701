// Text fields filled in without a window: the widget of a real form (reportlab, scripts set by
// qpdf) over the engine's editable text, driven as the view drives it, key by key.

#include "app/annotations/gui_text_widget_annotation.h"

#include <gtest/gtest.h>

#include <string>

#include "app/annotations/form_widget_test_session.h"
#include "app/panes/properties/properties.h"
#include "common/localization/localization.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/text_widget_annotation.h"

namespace {

using namespace FormWidgetTesting;
using Key = GUITextWidgetAnnotation::Key;

// Looks widgets up by the field names of the session's JSON and sends input through the widget
// manager, not straight to the widget, so focus and modifier keys count as they do in a view.
struct TextSession : Session {
    using Session::Session;
    // Null when the field's widget is of another kind, so a test can tell a wrong widget from a
    // missing character.
    GUITextWidgetAnnotation* Text(const std::string& name) {
        return dynamic_cast<GUITextWidgetAnnotation*>(Widget(name));
    }
    // The field must exist, as the looked-up widget is dereferenced unchecked. The raw pointer
    // owns nothing and is good only while the session keeps the widget.
    Core::TextWidgetAnnotation* Engine(const std::string& name) {
        return dynamic_cast<Core::TextWidgetAnnotation*>(Widget(name)->GetWidget().get());
    }
    // A wrong name is reported but does not stop the test here, because EXPECT_NE goes on and
    // focuses null, which is also how the tests leave a field.
    GUITextWidgetAnnotation* Focus(const std::string& name) {
        GUITextWidgetAnnotation* widget = Text(name);
        EXPECT_NE(widget, nullptr) << name;
        Widgets().SetFocusedWidget(widget);
        return widget;
    }
    // One OnChar call for each UTF-16 unit, so Enter is written as \r in the text. Modifiers are
    // left as the test set them, and an exception from one character ends the loop before the
    // next.
    void Type(const std::u16string& text) {
        for (const char16_t c : text)
            Widgets().OnChar(c);
    }
    // The modifiers hold for this one key.
    void Press(int32_t key, bool withShift = false, bool withCtrl = false) {
        shift = withShift;
        ctrl = withCtrl;
        Widgets().OnKeyDown(key);
        // Both are cleared, also one the test had set itself, so a character typed next is not
        // taken for a Ctrl combination.
        shift = ctrl = false;
    }
    // The text being edited in the engine widget. It may differ from the field's stored value
    // until a commit, and afterwards too when a Format script changes what is shown.
    std::string Edited(const std::string& name) { return Utf8(Engine(name)->GetText()); }
};

constexpr int32_t kMultiline = 0x1000;
constexpr int32_t kPassword = 0x2000;
constexpr int32_t kComb = 0x1000000;

TEST(TextWidgetKeys, ShiftExtendsFromTheAnchorAndAPlainMoveCollapses) {
    TextSession session(R"({"fields": ["a"], "values": {"a": "abcdefgh"}})");
    ASSERT_TRUE(session.loaded);
    GUITextWidgetAnnotation* a = session.Focus("a");
    Core::TextWidgetAnnotation* text = session.Engine("a");
    // Caret and anchor are positions between characters, 0 to 8 for these eight; equal positions
    // mean that nothing is selected.
    text->SetCaret(5);
    text->SetAnchor(5);
    // Only the caret moves, from 5 to 4, which leaves "e" selected.
    session.Press(Key::kLeftKey, true);
    EXPECT_EQ(text->GetCaret(), 4u);
    EXPECT_EQ(text->GetAnchor(), 5u);
    EXPECT_TRUE(a->HasSelection());
    // The move starts at the caret, 4 to 3, instead of stopping at an edge of the selection, and
    // takes the anchor along.
    session.Press(Key::kLeftKey);
    EXPECT_EQ(text->GetCaret(), 3u);
    EXPECT_EQ(text->GetAnchor(), 3u);
    EXPECT_FALSE(a->HasSelection());
    // Ctrl changes Home, End and A only: Ctrl+Right moves one character.
    session.Press(Key::kRightKey, false, true);
    EXPECT_EQ(text->GetCaret(), 4u);
    // The anchor stays at 4 where Ctrl+Right left it and the caret goes to 8, so the last four
    // characters are selected.
    session.Press(Key::kEndKey, true);
    EXPECT_EQ(Utf8(text->GetSelectedText()), "efgh");
    session.Press(Key::kAKey, false, true);
    EXPECT_EQ(text->GetAnchor(), 0u);
    EXPECT_EQ(text->GetCaret(), 8u);
    // A without Ctrl is typed through OnChar, not as a key.
    session.Press(Key::kHomeKey);
    session.Press(Key::kAKey);
    EXPECT_EQ(text->GetCaret(), 0u);
    EXPECT_EQ(session.Edited("a"), "abcdefgh");
}

TEST(TextWidgetKeys, HomeAndEndOfACombFieldGoToTheWholeTextsEnds) {
    // The flag is the comb bit 0x1000000 in decimal. PDF divides a field into comb cells by its
    // maximum length, so the length is given as well.
    TextSession session(R"({"fields": ["comb"], "values": {"comb": "abc"},
                            "flags": {"comb": 16777216}, "maxlen": {"comb": 6}})");
    ASSERT_TRUE(session.loaded);
    session.Focus("comb");
    Core::TextWidgetAnnotation* text = session.Engine("comb");
    ASSERT_TRUE(text->IsComb());
    // Starting inside the text makes both moves visible: End goes from 1 to 3, Home from 3 to 0.
    text->SetCaret(1);
    session.Press(Key::kEndKey);
    EXPECT_EQ(text->GetCaret(), 3u);
    session.Press(Key::kHomeKey);
    EXPECT_EQ(text->GetCaret(), 0u);
    // Six cells take six characters.
    session.Press(Key::kEndKey);
    // Three of the six cells are taken, so d, e and f go in while g and h are dropped.
    session.Type(u"defgh");
    EXPECT_EQ(session.Edited("comb"), "abcdef");
}

TEST(TextWidgetTyping, ControlCharactersAndEnterFollowTheFieldKind) {
    TextSession session(R"({"fields": ["single", "multi"], "flags": {"multi": 4096}})");
    ASSERT_TRUE(session.loaded);
    session.Focus("single");
    // A single-line field drops the carriage return, the escape and the tab and keeps the letters
    // around them.
    session.Type(u"a\rb\x1b\tc");
    EXPECT_EQ(session.Edited("single"), "abc");
    // Ctrl with a character inserts nothing.
    session.ctrl = true;
    session.Type(u"x");
    // Type does not reset modifiers as Press does, so the test does it before typing on.
    session.ctrl = false;
    EXPECT_EQ(session.Edited("single"), "abc");
    session.Focus("multi");
    // Enter arrives as \r and is stored as \n, which makes the second line.
    session.Type(u"one\rtwo");
    EXPECT_EQ(session.Edited("multi"), "one\ntwo");
    EXPECT_EQ(session.Engine("multi")->GetLineCount(), 2);
}

TEST(TextWidgetTyping, TheLengthLimitStopsInsertionButKeystrokeStillRuns) {
    // The field is already full, three characters of three, and its script counts its own runs in
    // a global variable.
    TextSession session(R"({"fields": ["a"], "values": {"a": "abc"}, "maxlen": {"a": 3},
                            "keystroke": {"a": "globalThis.keys = (globalThis.keys || 0) + 1;"}})");
    ASSERT_TRUE(session.loaded);
    session.Focus("a");
    // Key 36 is Home, here with Ctrl, so the character is refused for the full field and not for
    // the caret's place.
    session.Press(36, false, true);
    session.Type(u"z");
    EXPECT_EQ(session.Edited("a"), "abc");
    // Read while the field still has focus: the commit on blur runs Keystroke once more and would
    // raise the count.
    EXPECT_EQ(session.Eval("String(globalThis.keys)"), "1");
}

TEST(TextWidgetTyping, ARefusingKeystrokeKeepsTheTextForEveryEdit) {
    // The script refuses only changes made while editing; with willCommit set it leaves event.rc
    // alone.
    TextSession session(R"({"fields": ["a"], "values": {"a": "abcd"},
                            "keystroke": {"a": "if (!event.willCommit) event.rc = false;"}})");
    ASSERT_TRUE(session.loaded);
    session.Focus("a");
    session.Type(u"x");
    session.Press(Key::kBackKey);
    // Home puts the caret before "a", so that Delete has a character it could remove.
    session.Press(Key::kHomeKey);
    session.Press(Key::kDeleteKey);
    EXPECT_EQ(session.Edited("a"), "abcd");
    // The commit's Keystroke refuses nothing: its answer is not used.
    session.Widgets().SetFocusedWidget(nullptr);
    EXPECT_EQ(session.Value("a"), "abcd");
}

TEST(TextWidgetTyping, ACharacterTheFontLacksThrowsAndInsertsNothing) {
    TextSession session(R"({"fields": ["a"], "values": {"a": "ok"}})");
    ASSERT_TRUE(session.loaded);
    session.Focus("a");
    // reportlab's fields are in Helvetica, which has no Cyrillic.
    try {
        // Reaching the next statement means that nothing was thrown, so the failure is recorded
        // there.
        session.Type(u"\u0416");
        ADD_FAILURE() << "no exception";
    } catch (const Core::AbsentProperSystemFontException& e) {
        EXPECT_EQ(e.GetCode(), 87);
        // The message must name the method, which tells a typed character from a pasted one.
        EXPECT_NE(std::string(e.what()).find("GUITextWidgetAnnotation::OnChar"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(session.Edited("a"), "ok");
    // U+00E9 is in the font, so the field still takes text after the exception; in UTF-8 it is the
    // two bytes C3 A9.
    session.Type(u"\u00e9");
    EXPECT_EQ(session.Edited("a"), "ok\xc3\xa9");
}

TEST(TextWidgetUndo, TheFieldUndoesItsTypingAndACommitEmptiesItsHistory) {
    TextSession session(R"({"fields": ["a"]})");
    ASSERT_TRUE(session.loaded);
    session.Focus("a");
    session.Type(u"ab");
    // Each typed character is a step of its own: one undo turns "ab" into "a".
    ASSERT_TRUE(session.Widgets().Undo());
    EXPECT_EQ(session.Edited("a"), "a");
    ASSERT_TRUE(session.Widgets().Redo());
    EXPECT_EQ(session.Edited("a"), "ab");
    session.Widgets().SetFocusedWidget(nullptr);
    EXPECT_EQ(session.Value("a"), "ab");
    // The commit has emptied the widget's history, so a later undo cannot bring back typing older
    // than the stored value.
    EXPECT_FALSE(session.Engine("a")->CanUndo());
    // The committed value is the document's step.
    Core::UndoHistory& history = session.document->GetUndoHistory();
    ASSERT_TRUE(history.CanUndo());
    // The recorded step holds the old value, empty here, and puts it back into the field.
    history.Undo(*session.document);
    EXPECT_EQ(session.Value("a"), "");
}

TEST(TextWidgetCommit, LeavingWithoutTypingRecordsOneChangeAndMarksTheDocument) {
    TextSession session(R"({"fields": ["a"], "values": {"a": "same"}})");
    ASSERT_TRUE(session.loaded);
    ASSERT_FALSE(session.document->IsModified());
    // Counted before the focus, so a step added by either focus or blur would show.
    const size_t before = session.document->GetUndoHistory().GetCount();
    session.Focus("a");
    session.Widgets().SetFocusedWidget(nullptr);
    // CommitText records its step without comparing the new value with the old one, so "same" over
    // "same" counts too.
    EXPECT_EQ(session.document->GetUndoHistory().GetCount(), before + 1);
    EXPECT_TRUE(session.document->IsModified());
}

TEST(TextWidgetCommit, FocusEditsTheRawValueAndBlurShowsItFormatted) {
    TextSession session(R"({"fields": ["n"], "values": {"n": "1234"},
                            "format": {"n": "event.value = '[' + event.value + ']';"}})");
    ASSERT_TRUE(session.loaded);
    session.Focus("n");
    EXPECT_EQ(session.Edited("n"), "1234");
    session.Press(Key::kEndKey);
    // The 5 is added to the raw 1234; had the formatted text been edited, the brackets would have
    // become part of the value.
    session.Type(u"5");
    session.Widgets().SetFocusedWidget(nullptr);
    EXPECT_EQ(session.Value("n"), "12345");
    EXPECT_EQ(session.Edited("n"), "[12345]");
    session.Focus("n");
    // The brackets of the last blur are gone again, so formatting never piles up as [[12345]].
    EXPECT_EQ(session.Edited("n"), "12345");
    // Left again, the saved appearance shows the formatted text and V the value.
    session.Widgets().SetFocusedWidget(nullptr);
    const fs::path saved = session.scratch / "formatted.pdf";
    ASSERT_TRUE(session.controller->Save(saved, true));
    // The "-" makes pdftotext write to standard output, from where the tool's result is read.
    const std::string text =
        CodecInterop::RunTool(session.scratch, {"pdftotext", saved.string(), "-"}).out;
    EXPECT_NE(text.find("[12345]"), std::string::npos) << text;
}

TEST(TextWidgetCommit, ARefusedValidationKeepsTheTypedTextAndTheValue) {
    TextSession session(R"({"fields": ["a"], "values": {"a": "old"},
                            "validate": {"a": "event.rc = event.value != 'bad';"}})");
    ASSERT_TRUE(session.loaded);
    session.Focus("a");
    // Everything is selected first, so that "bad" replaces "old" instead of being added to it.
    session.Press(Key::kAKey, false, true);
    session.Type(u"bad");
    // Counted after typing, as only the commit is under test here.
    const size_t before = session.document->GetUndoHistory().GetCount();
    session.Widgets().SetFocusedWidget(nullptr);
    // CommitText returns at the refusal, before the undo step and before the value is stored.
    EXPECT_EQ(session.Value("a"), "old");
    EXPECT_EQ(session.Edited("a"), "bad");
    EXPECT_EQ(session.document->GetUndoHistory().GetCount(), before);
}

TEST(TextWidgetLayout, AnOverflowingFieldShowsItsBarAndTheWheelScrollsIt) {
    TextSession session(R"({"fields": ["short", "tall"], "flags": {"tall": 4096},
                            "heights": {"tall": 40}})");
    ASSERT_TRUE(session.loaded);
    GUITextWidgetAnnotation* tall = session.Focus("tall");
    // Still empty, the text fits, so the wheel is not used up.
    EXPECT_FALSE(tall->OnMouseWheel(-1.0f, Math::Point(100.0f, 670.0f)));
    session.Type(u"1\r2\r3\r4\r5\r6\r7\r8");
    ASSERT_TRUE(session.Engine("tall")->IsOverflowing());
    EXPECT_TRUE(tall->IsScrollBarVisible());
    // 12 units at the right inside the border (reportlab's border is 1 wide): x 72 to 272.
    const Math::Rectangle bar = tall->GetScrollBar().GetRect();
    // The right edge is 272 less the border of 1; with its width of 12 the bar starts at 259.
    EXPECT_NEAR(bar.right, 271.0f, 0.01f);
    EXPECT_NEAR(bar.Width(), 12.0f, 0.01f);
    const int32_t maximum = tall->GetScrollBar().GetMaximum();
    // The largest first line is the line count less the lines in view: if 3 of the 8 showed, it
    // would be 5.
    EXPECT_EQ(maximum, 8 - session.Engine("tall")->GetVisibleLineCount());
    // The caret is on the last line, so the last lines show; the wheel goes back up.
    EXPECT_EQ(tall->GetScrollBar().GetPosition(), maximum);
    // A positive delta scrolls towards the start, one line for the notch.
    EXPECT_TRUE(tall->OnMouseWheel(1.0f, Math::Point(100.0f, 670.0f)));
    EXPECT_EQ(session.Engine("tall")->GetFirstLine(), static_cast<uint32_t>(maximum - 1));
    // Past the end the last lines show.
    tall->ScrollTo(100);
    // The line asked for is cut to the bar's maximum, not to the last line's index, so the box
    // stays filled with text.
    EXPECT_EQ(session.Engine("tall")->GetFirstLine(), static_cast<uint32_t>(maximum));
    // Leaving the field hides the bar.
    session.Widgets().SetFocusedWidget(nullptr);
    EXPECT_FALSE(tall->IsScrollBarVisible());
}

TEST(TextWidgetLayout, AFieldNarrowerThanTwiceItsBorderHasABarOfWidthZero) {
    TextSession session(R"({"fields": ["a"], "flags": {"a": 4096}})");
    ASSERT_TRUE(session.loaded);
    GUITextWidgetAnnotation* a = session.Focus("a");
    a->SetBorderWidth(10.0f);
    // The box is 18 wide and two borders of 10 take 20, so the inside would be -2 wide; the bar's
    // width stops at 0 instead of going negative.
    a->SetRect(Math::Rectangle(72.0f, 724.0f, 90.0f, 700.0f));
    session.Type(u"1\r2\r3");
    ASSERT_TRUE(session.Engine("a")->IsOverflowing());
    // SetRect alone does no layout, so the bar is placed here before its rectangle is read.
    a->UpdateLayout();
    EXPECT_TRUE(a->IsScrollBarVisible());
    EXPECT_EQ(a->GetScrollBar().GetRect().Width(), 0.0f);
}

TEST(TextWidgetProperties, LengthLimitCutsAndNeverRestores) {
    TextSession session(R"({"fields": ["a"], "values": {"a": "abcdef"}})");
    ASSERT_TRUE(session.loaded);
    GUITextWidgetAnnotation* a = session.Focus("a");
    // Cuts "abcdef" to its first three characters at once, without waiting for a commit.
    a->SetLengthLimit(3);
    EXPECT_EQ(session.Edited("a"), "abc");
    EXPECT_EQ(a->GetLengthLimit(), 3);
    // There is now room for ten, but the cut "def" is not brought back.
    a->SetLengthLimit(10);
    EXPECT_EQ(session.Edited("a"), "abc");
    a->SetLengthLimit(0);
    EXPECT_EQ(a->GetLengthLimit(), 0);
    session.Press(Key::kEndKey);
    // Thirteen characters make sixteen in all, more than the former limit of 10, so only a removed
    // limit lets them in.
    session.Type(u"0123456789xyz");
    EXPECT_EQ(session.Edited("a"), "abc0123456789xyz");
    session.Widgets().SetFocusedWidget(nullptr);
    EXPECT_EQ(session.Value("a"), "abc0123456789xyz");
}

TEST(TextWidgetProperties, TheSixRowsAndTheirLocks) {
    // 8192 is the password bit and 4096 the multiline bit. The two exclude each other, so each one
    // locks the other's row.
    TextSession session(R"({"fields": ["p", "m"], "flags": {"p": 8192, "m": 4096},
                            "values": {"m": "typed"}})");
    ASSERT_TRUE(session.loaded);
    GUITextWidgetAnnotation* p = session.Text("p");
    GUITextWidgetAnnotation* m = session.Text("m");
    EXPECT_TRUE(p->IsMultilineLocked());
    EXPECT_FALSE(p->IsPasswordLocked());
    EXPECT_TRUE(m->IsPasswordLocked());
    EXPECT_FALSE(m->IsMultilineLocked());
    const std::shared_ptr<Properties> properties = m->GetProperties();
    const std::shared_ptr<PropertyList> general = properties->FindList(0);
    ASSERT_NE(general, nullptr);
    // Joins the names of a group's rows in their order. A missing group gives an empty string, so
    // the searches below fail without a null access.
    const auto titles = [&](uint32_t id) {
        std::string joined;
        const std::shared_ptr<PropertyGroup> group = general->FindGroup(Localization::LoadText(id));
        for (size_t i = 0; group != nullptr && i < group->GetPropertyCount(); ++i)
            joined += Utf8(group->GetProperty(i)->GetName()) + ";";
        return joined;
    };
    // The group also holds rows of the base class, so the three names are searched for as one
    // unbroken run instead of comparing the whole string.
    EXPECT_NE(titles(6820).find("Multiline;Password;Text Alignment;"), std::string::npos)
        << titles(6820);
    EXPECT_NE(titles(60427).find("Length Limit;Value;Default Value;"), std::string::npos)
        << titles(60427);
    // The Value row goes through Keystroke and the commit.
    m->SetValue(Password{u"new", false});
    EXPECT_EQ(session.Value("m"), "new");
    EXPECT_EQ(m->GetValue().text, u"new");
    EXPECT_TRUE(p->GetValue().masked);
    m->SetDefaultValue(Password{u"dv", false});
    EXPECT_EQ(m->GetDefaultValue().text, u"dv");
    m->SetAlignment(EnumList{2, {}});
    EXPECT_EQ(m->GetAlignmentList().value, 2);
    // Turning Multiline off releases the lock it held on Password.
    m->SetMultiline(false);
    EXPECT_FALSE(m->GetMultiline());
    EXPECT_FALSE(m->IsPasswordLocked());
}

}  // namespace
