// Notes' pop-up windows in the program's own window, as a user meets them: a note just placed
// takes the keys typed next, Ctrl+S typed in a note's text saves the document (the file read
// back with qpdf), and the open pop-up of a document in a tab behind stays hidden over the
// document in front.
#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/annotations/gui_markup_annotation.h"
#include "app/annotations/markup_dialog_window.h"
#include "app/shell/frame/program_document_test.h"
#include "app/shell/frame/saved_annotations_test.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ShellTesting::SavedAnnotation;
using ShellTesting::SavedAnnotations;

// The shown pop-up windows of the view's notes.
std::vector<MarkupDialogWindow*> ShownPopups(const DocumentView* view) {
    std::vector<MarkupDialogWindow*> shown;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* popup = dynamic_cast<MarkupDialogWindow*>(window);
        if (popup != nullptr && popup->IsShown() && popup->GetAttached() != nullptr &&
            popup->GetAttached()->GetDocumentView() == view)
            shown.push_back(popup);
    }
    return shown;
}

// The text of the first note the file holds, as qpdf reads it.
std::string SavedNoteText(const Core::Testing::ScratchFolder& scratch, const fs::path& pdf) {
    for (const SavedAnnotation& annotation : SavedAnnotations(scratch, pdf))
        if (annotation.subtype == "Text")
            return annotation.contents;
    return "<no note>";
}

class NotePopups : public ShellTesting::ProgramDocumentTest {
protected:
    void SetUp() override { ShowMainFrame(); }
    // Keys to whatever window has the keyboard now, as the user types on.
    static void TypeOn(const std::string& text) {
        GuiTest::Xdotool({"type", "--delay", "40", text});
    }
    static void KeyOn(const std::string& keys) {
        GuiTest::Xdotool({"key", "--clearmodifiers", keys});
    }
};

// Typed at once after the click that placed it, the text goes into the new note; Ctrl+S from
// there saves it, and so it does from a note's text clicked into later.
TEST_F(NotePopups, ANewNoteTakesTheKeysAndCtrlSInItsTextSavesTheDocument) {
    const fs::path original = ViewTesting::MakePdf("note-keys", ViewTesting::Letters(1));
    for (const bool clickedInto : {false, true}) {
        SCOPED_TRACE(clickedInto ? "text clicked into" : "typed at once");
        const std::string name = clickedInto ? "clicked.pdf" : "placed.pdf";
        OpenCopy(original, name);
        ShellTesting::PlaceNote(*view_, window_, Math::Point(200.0f, 600.0f));
        ASSERT_TRUE(GuiTest::PumpUntilHolds([&] { return ShownPopups(view_).size() == 1; },
                                            "the new note's pop-up"));
        MarkupDialogWindow* popup = ShownPopups(view_).front();
        if (clickedInto) {
            const wxRect text = popup->GetEdit()->GetScreenRect();
            GuiTest::Drive([&] {
                GuiTest::ClickAt(text.x + text.width / 2, text.y + text.height / 2);
                GuiTest::SettleFromDriver();
            });
        }
        GuiTest::Drive([] {
            TypeOn("Check cargo");
            GuiTest::SettleFromDriver();
            KeyOn("ctrl+s");
        });
        EXPECT_TRUE(GuiTest::PumpUntilHolds([&] { return !Document().IsModified(); },
                                            "Ctrl+S in the note saves", 15s));
        EXPECT_EQ(SavedNoteText(scratch_, scratch_ / name), "Check cargo");
    }
}

// Ctrl+S in a note's text leaves the keyboard in the note: what is typed after the save goes on
// in the same text, the document is changed again, and the next Ctrl+S saves the whole text.
TEST_F(NotePopups, TypingGoesOnInTheNoteAfterCtrlSAndTheNextCtrlSSavesIt) {
    OpenCopy(ViewTesting::MakePdf("note-typing-on", ViewTesting::Letters(1)), "typing-on.pdf");
    ShellTesting::PlaceNote(*view_, window_, Math::Point(200.0f, 600.0f));
    ASSERT_TRUE(GuiTest::PumpUntilHolds([&] { return ShownPopups(view_).size() == 1; },
                                        "the new note's pop-up"));
    GuiTest::Drive([] {
        TypeOn("Check cargo");
        GuiTest::SettleFromDriver();
        KeyOn("ctrl+s");
    });
    ASSERT_TRUE(GuiTest::PumpUntilHolds([&] { return !Document().IsModified(); },
                                        "the first Ctrl+S saves", 15s));
    ASSERT_EQ(SavedNoteText(scratch_, scratch_ / "typing-on.pdf"), "Check cargo");
    // The window manager hands the keyboard back a moment after the save is done.
    EXPECT_TRUE(GuiTest::PumpUntilHolds(
        [&] {
            const std::vector<MarkupDialogWindow*> shown = ShownPopups(view_);
            return shown.size() == 1 && shown.front()->IsActive() &&
                   wxWindow::FindFocus() == shown.front()->GetEdit();
        },
        "the note's text holds the keyboard again"));
    GuiTest::Drive([] {
        TypeOn(" today");
        GuiTest::SettleFromDriver();
    });
    EXPECT_TRUE(GuiTest::PumpUntilHolds(
        [&] {
            const std::vector<MarkupDialogWindow*> shown = ShownPopups(view_);
            return shown.size() == 1 && shown.front()->GetEdit()->GetValue() == "Check cargo today";
        },
        "the keys typed after the save in the note's text"));
    EXPECT_TRUE(Document().IsModified()) << "the text typed after the save is a change to save";
    GuiTest::Drive([] { KeyOn("ctrl+s"); });
    EXPECT_TRUE(GuiTest::PumpUntilHolds([&] { return !Document().IsModified(); },
                                        "the second Ctrl+S saves", 15s));
    EXPECT_EQ(SavedNoteText(scratch_, scratch_ / "typing-on.pdf"), "Check cargo today");
}

// Alt+F4 while typing in a new note's pop-up: the window manager closes the pop-up, which
// hides as its own close button hides it; the note and its text stay, the program's window stays,
// and Ctrl+S from the window saves the note with its text.
TEST_F(NotePopups, AltF4InANotesPopupHidesItAndTheNoteKeepsItsText) {
    OpenCopy(ViewTesting::MakePdf("note-alt-f4", ViewTesting::Letters(1)), "alt-f4.pdf");
    ShellTesting::PlaceNote(*view_, window_, Math::Point(200.0f, 600.0f));
    ASSERT_TRUE(GuiTest::PumpUntilHolds([&] { return ShownPopups(view_).size() == 1; },
                                        "the new note's pop-up"));
    wxWeakRef<wxWindow> popup = ShownPopups(view_).front();
    GuiTest::Drive([] {
        TypeOn("Check cargo");
        GuiTest::SettleFromDriver();
    });
    ASSERT_TRUE(GuiTest::PumpUntilHolds(
        [&] {
            auto* shown = dynamic_cast<MarkupDialogWindow*>(popup.get());
            return shown != nullptr && shown->GetEdit()->GetValue() == "Check cargo";
        },
        "the text in the pop-up"));
    GuiTest::Drive([] {
        KeyOn("alt+F4");
        GuiTest::SettleFromDriver();
    });
    EXPECT_TRUE(
        GuiTest::PumpUntilHolds([&] { return ShownPopups(view_).empty(); }, "the pop-up hides"));
    EXPECT_NE(popup.get(), nullptr) << "the pop-up window was destroyed under its note";
    EXPECT_NE(GetMainFrame(), nullptr);
    ASSERT_EQ(view_->GetTextAnnotations().GetCount(), 1u);
    const std::filesystem::path saved = Save();
    EXPECT_EQ(SavedNoteText(scratch_, saved), "Check cargo");
}

// A note whose pop-up the file keeps open, in a tab behind: its view makes its objects anew
// while another document is in front (as the save of that document does, say from the window's
// close question), and the pop-up stays hidden over the document in front; it shows again with
// its own tab.
TEST_F(NotePopups, AnOpenPopupOfATabBehindStaysHiddenWhenItsViewMakesItsObjectsAnew) {
    const std::string marks =
        "[ /_objdef {pop} /type /dict /OBJ pdfmark\n"
        "[ /Rect [72 700 92 720] /Contents (Behind) /T (Anna) /Subtype /Text /Popup {pop} "
        "/_objdef {note} /ANN pdfmark\n"
        "[ {pop} << /Type /Annot /Subtype /Popup /Rect [100 560 300 700] /Open true "
        "/Parent {note} >> /PUT pdfmark\n";
    OpenCopy(ViewTesting::MakePdf("open-popup", ViewTesting::Letters(1), marks), "behind.pdf");
    DocumentView* behind = view_;
    const std::shared_ptr<DocumentController> behindController = controller_;
    ASSERT_TRUE(GuiTest::PumpUntilHolds([&] { return ShownPopups(behind).size() == 1; },
                                        "the open pop-up"));
    OpenCopy(ViewTesting::MakePdf("front", ViewTesting::Letters(1)), "front.pdf");
    ASSERT_TRUE(GuiTest::PumpUntilHolds([&] { return ShownPopups(behind).empty(); },
                                        "the pop-up leaves with its tab"));
    // The save of the document behind: its view lets its objects go and lays itself out again.
    ASSERT_TRUE(behindController->Save(scratch_ / "behind.pdf", false));
    ASSERT_TRUE(GuiTest::PumpUntilHolds(
        [&] { return behind->GetTextAnnotations().GetCount() == 1; }, "the note made anew"));
    ViewTesting::Redrawn(*view_);
    EXPECT_TRUE(ShownPopups(behind).empty());
    wxAuiNotebook* tabs = GetMainFrame()->GetTabWorkspace();
    tabs->SetSelection(0);
    EXPECT_TRUE(GuiTest::PumpUntilHolds([&] { return ShownPopups(behind).size() == 1; },
                                        "the pop-up back with its tab"));
}

}  // namespace
