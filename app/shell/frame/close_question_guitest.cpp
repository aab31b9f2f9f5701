// "Save changes to ...?" in the program's own window as a user answers it from the keyboard: a
// note placed, the tab or the whole window closed, the question answered with Return, Tab and
// Return or Escape; the file on disk read back with qpdf.
#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/weakref.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/annotations/markup_dialog_window.h"
#include "app/document/model/pdf_document.h"
#include "app/ribbon/bar/edit_control.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/shell/frame/document_templates.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/program_document_test.h"
#include "app/shell/frame/saved_annotations_test.h"
#include "app/shell/frame/status_bar_creator.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/shell/status_bar/status_bar.h"
#include "app/shell/status_bar/status_bar_page_edit.h"
#include "app/view/document_views/view_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ShellTesting::CountSaved;
using ShellTesting::SavedAnnotations;

class CloseQuestion : public ShellTesting::ProgramDocumentTest {
protected:
    void SetUp() override { ShowMainFrame(); }
    fs::path Original() { return ViewTesting::MakePdf("close-question", ViewTesting::Letters(1)); }
    // The keys, one after the other, in the question once it is the active window.
    static void Answer(const std::string& keys) {
        const std::string question = GuiTest::WaitForWindow("^Vorla PDF$", 15s);
        ASSERT_FALSE(question.empty()) << "no question";
        std::istringstream each(keys);
        for (std::string key; each >> key;)
            GuiTest::Key(question, key);
    }
    // A click on the close button of the active document's tab, at the right end of the tab.
    wxPoint TabCloseButton() {
        wxAuiNotebook* tabs = GetMainFrame()->GetTabWorkspace();
        for (wxWindow* child : tabs->GetChildren()) {
            auto* strip = dynamic_cast<wxAuiTabCtrl*>(child);
            if (strip == nullptr || strip->GetPageCount() == 0)
                continue;
            const wxRect tab = strip->GetPage(strip->GetActivePage()).rect;
            return strip->ClientToScreen(wxPoint(tab.GetRight() - 11, tab.y + tab.height / 2));
        }
        return {-1, -1};
    }
};

// The question opens with Yes shown as its default: Return takes it and saves, in every way a
// changed tab is closed; Tab moves on to No, and Escape keeps the document open, changed.
TEST_F(CloseQuestion, ReturnTakesYesAndSavesTheTabsChanges) {
    struct Case {
        const char* name;
        bool byButton;  // The tab's close button, else the Close command of the File menu.
        const char* keys;
        bool saved;
        bool open;
    };
    const Case cases[] = {
        {"close button, Return", true, "Return", true, false},
        {"Close command, Return", false, "Return", true, false},
        {"keypad Enter", true, "KP_Enter", true, false},
        {"Tab to No, Return", true, "Tab Return", false, false},
        {"Escape", false, "Escape", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "question" + std::to_string(&c - cases) + ".pdf";
        OpenCopy(Original(), name);
        const fs::path path = scratch_ / name;
        ShellTesting::PlaceNote(*view_, window_, Math::Point(300.0f, 500.0f));
        ASSERT_TRUE(Document().IsModified());
        const wxPoint button = TabCloseButton();
        GuiTest::Drive([&] {
            if (c.byButton) {
                GuiTest::Activate(window_);
                GuiTest::ClickAt(button.x, button.y);
            } else {
                wxTheApp->CallAfter([] { ActionRegistry::Instance().ExecuteAction(57602); });
            }
            Answer(c.keys);
        });
        const auto stillOpen = [&] {
            for (PDFDocument* document : PDFDocumentTemplate::GetDocuments())
                if (document->GetPathName() == path)
                    return true;
            return false;
        };
        EXPECT_TRUE(GuiTest::PumpUntilHolds([&] { return stillOpen() == c.open; },
                                            c.open ? "the tab stays" : "the tab closes"));
        EXPECT_EQ(CountSaved(SavedAnnotations(scratch_, path), "Text"), c.saved ? 1u : 0u);
        // Cancel keeps the change to save (the last case: the tear-down closes it).
        if (c.open)
            EXPECT_TRUE(Document().IsModified());
    }
}

// Alt+F4 on the window asks for every changed document; Return saves it and the window goes.
TEST_F(CloseQuestion, ReturnAtTheWindowsCloseSavesTheChanges) {
    OpenCopy(Original(), "window.pdf");
    ShellTesting::PlaceNote(*view_, window_, Math::Point(300.0f, 500.0f));
    // The new note's pop-up takes the keys, on a loaded machine some time after the click: the
    // keys go to the window once the pop-up has had them, or Alt+F4 would close the pop-up.
    ASSERT_TRUE(GuiTest::PumpUntilHolds(
        [] {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* popup = dynamic_cast<MarkupDialogWindow*>(top);
                    popup != nullptr && popup->IsShown() && popup->IsActive())
                    return true;
            return false;
        },
        "the note's pop-up takes the keys"));
    wxWeakRef<MainFrame> frame = GetMainFrame();
    GuiTest::Drive([&] {
        GuiTest::Key(window_, "alt+F4");
        Answer("Return");
    });
    EXPECT_TRUE(GuiTest::PumpUntilHolds([&] { return frame.get() == nullptr; }, "the window goes"));
    EXPECT_EQ(CountSaved(SavedAnnotations(scratch_, scratch_ / "window.pdf"), "Text"), 1u);
}

// Once the last tab is closed the status bar and the ribbon count no pages (no "of 1" left from
// the document), and the frame's keys work: Ctrl+O shows the open dialog.
TEST_F(CloseQuestion, AfterTheLastTabClosesNoPageIsCountedAndCtrlOOpens) {
    OpenCopy(Original(), "last.pdf");
    StatusBar& bar = *GetMainFrame()->GetStatusBarCreator().GetStatusBar();
    ASSERT_TRUE(
        GuiTest::PumpUntilEqual([&] { return bar.FindPane(1939)->text; }, wxString("  of  1")));
    const wxPoint button = TabCloseButton();
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::ClickAt(button.x, button.y);
    });
    ASSERT_TRUE(GuiTest::PumpUntilHolds([] { return PDFDocumentTemplate::GetDocuments().empty(); },
                                        "the tab closes"));
    EXPECT_TRUE(GuiTest::PumpUntilEqual([&] { return bar.FindPane(1939)->text; }, wxString()));
    EXPECT_EQ(GetMainFrame()->GetStatusBarCreator().GetPageEdit()->wxTextCtrl::GetValue(), "");
    for (RibbonControl* control : RibbonBuilder::Instance().FindControls(2315)) {
        if (auto* box = dynamic_cast<EditControl*>(control))
            EXPECT_EQ(box->GetLabelText(), "");
    }
    std::string dialog;
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::Key(window_, "ctrl+o");
        dialog = GuiTest::WaitForWindow("^Open$", 10s);
        if (!dialog.empty())
            GuiTest::Key(dialog, "Escape");
    });
    EXPECT_FALSE(dialog.empty()) << "Ctrl+O showed no open dialog";
}

}  // namespace
