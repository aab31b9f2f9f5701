// Set Destination of the bookmarks pane over a real document view: the picker window, the
// destination tool, the click on a page that becomes the bookmark's go-to action as one undo
// step, Cancel, and the saved outline as qpdf reads it.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "app/document/controller/bookmark_controller.h"
#include "app/document/controller/bookmarks_pane_view.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/select_destination_dialog.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/tree_view/tree_view.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "common/localization/language.h"
#include "common/localization/localization.h"
#include "engine/document/model/document.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/edit/undo/undo_history.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using Node = BookmarkController::Node;
using ViewTesting::ViewWindow;
using ViewTesting::WaitForFrame;

// Three pages but bookmarks only to pages 1 and 2, so page 3 is a target that neither has at the
// start. A pick there always shows up as a changed number in the saved outline.
fs::path Outlined() {
    return ViewTesting::MakePdf("destination-outline", ViewTesting::Letters(3),
                                "[/Title (First) /Page 1 /OUT pdfmark\n"
                                "[/Title (Second) /Page 2 /OUT pdfmark\n");
}

// The document's bookmarks pane in a frame of its own beside the view, over the document's
// bookmark controller; its window and frame go with it.
struct BookmarksPane {
    // The document must already be set on the window's controller, because the bookmark controller
    // taken here is made by that call. Tests declare this after the window, so it is torn down
    // first.
    explicit BookmarksPane(ViewWindow& window)
        : frame(new wxFrame(nullptr, wxID_ANY, "pane", wxPoint(920, 0), wxSize(240, 300))),
          view(window.Controller().GetBookmarksPaneView()) {
        // The frame owns the panel as its parent, so nothing here deletes it.
        auto* pane = new wxPanel(frame);
        frame->Show();
        view->ShowInPane(pane);
        bookmarks = window.Controller().GetBookmarkController();
        view->SetBookmarkController(bookmarks);
    }
    ~BookmarksPane() {
        // The pane view is shared and may outlive this struct, so its window is taken down
        // explicitly before the frame that holds it.
        view->DestroyWindow();
        frame->Destroy();
    }
    BookmarksPane(const BookmarksPane&) = delete;
    BookmarksPane& operator=(const BookmarksPane&) = delete;

    wxFrame* frame;
    std::shared_ptr<BookmarksPaneView> view;
    std::shared_ptr<BookmarkController> bookmarks;
};

// qpdf's page (from 1) of each top-level bookmark's target, "None" without one.
std::string QpdfPages(const fs::path& pdf) {
    const Core::Testing::ScratchFolder folder;
    // The script walks only the outermost outline entries and prints title=page pairs on one line,
    // such as "First=1 Second=2". The print adds the newline that the expected strings end with.
    const CodecInterop::ToolResult run = CodecInterop::RunTool(
        folder, {"python3", "-c",
                 "import json,subprocess,sys\n"
                 "d=json.loads(subprocess.run(['qpdf','--json',sys.argv[1]],"
                 "capture_output=True).stdout)\n"
                 "print(' '.join(o['title']+'='+str(o.get('destpageposfrom1')) "
                 "for o in d['outlines']))\n",
                 pdf.string()});
    // EXPECT rather than ASSERT, since ASSERT returns void and cannot be used in a function that
    // returns a string. A JSON text that fails to parse makes the script exit with an error, which
    // is shown here.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

// Runs two picks on one bookmark: the first is cancelled and must leave no trace, the second is
// completed by a click. The result is checked in the running view, in a saved file, and again in a
// file saved after undo.
TEST(BookmarkDestination, AClickOnAPageBecomesTheBookmarksGoToAndCancelChangesNothing) {
    ViewWindow window(Outlined());
    DocumentView& view = window.View();
    WaitForFrame(view);
    // A shared pointer owns the controller now: it makes its bookmark controller.
    window.Controller().SetDocument(&window.Document());
    const BookmarksPane shown(window);
    const std::shared_ptr<BookmarksPaneView>& paneView = shown.view;
    const std::shared_ptr<BookmarkController>& bookmarks = shown.bookmarks;
    Core::PDFOutlineHierarchy& outline = *bookmarks->GetOutline();
    // A null parent stands for the top level, so this is the bookmark titled Second, which goes to
    // page 2.
    Node* second = outline.GetLastChild(nullptr);
    // SetDestination takes no bookmark argument; it works on what is selected in the tree, so the
    // selection has to come first.
    paneView->GetTree()->SelectItem(second);

    SelectDestinationDialog& picker = SelectDestinationDialog::Instance();
    // Cancel leaves the tool and the bookmark as they were.
    bookmarks->SetDestination();
    // ASSERT, because without a running pick the steps that follow would test nothing.
    ASSERT_TRUE(picker.IsBusy());
    EXPECT_TRUE(DestinationPickMode::IsSet());
    EXPECT_EQ(view.GetEditMode(), DocumentView::kPickDestination);
    EXPECT_EQ(BookmarkController::GetPickedBookmark(), second);
    picker.OnCancel();
    EXPECT_FALSE(picker.IsBusy());
    EXPECT_FALSE(DestinationPickMode::IsSet());
    EXPECT_EQ(BookmarkController::GetPickedBookmark(), nullptr);
    EXPECT_EQ(view.GetEditMode(), DocumentView::kEdit);
    // An empty history shows that the cancelled pick recorded no step, and it makes the later
    // CanUndo check count for the click alone.
    EXPECT_FALSE(window.Document().GetUndoHistory().CanUndo());

    // The picker shows its hint; a click on page 3 sets the destination.
    bookmarks->SetDestination();
    ASSERT_TRUE(picker.IsBusy());
    EXPECT_EQ(picker.GetWindow()->GetTitle(), "Go to a Page Position");
    // GoToPage counts pages from 1, while PageToClient below takes an index from 0, so 3 here and
    // 2 there are the same page. The page is brought into view and painted before its coordinates
    // are converted.
    view.GoToPage(3);
    WaitForFrame(view);
    Math::Point client;
    view.PageToClient(client, Math::Point(100.0f, 500.0f), 2);
    // Press and release land on the same whole pixel, which makes this a click and not a drag. The
    // fractions of the converted point are cut off.
    view.OnLButtonDown(0, POINT{static_cast<int32_t>(client.x), static_cast<int32_t>(client.y)});
    view.OnLButtonUp(0, POINT{static_cast<int32_t>(client.x), static_cast<int32_t>(client.y)});
    EXPECT_FALSE(picker.IsBusy());
    EXPECT_FALSE(DestinationPickMode::IsSet());
    EXPECT_EQ(view.GetEditMode(), DocumentView::kEdit);
    EXPECT_EQ(BookmarkController::GetPickedBookmark(), nullptr);
    EXPECT_TRUE(window.Document().GetUndoHistory().CanUndo());
    // The target is now held by a go-to action, so the item has no destination of its own any
    // more.
    EXPECT_EQ(outline.GetDestination(second), nullptr);
    // The bookmark now goes to page 3.
    view.GoToPage(1);
    // Leaving page 3 first matters: otherwise the view would already be there and activating the
    // bookmark would prove nothing.
    ASSERT_EQ(view.GetCurrentPage(), 1);
    bookmarks->ActivateSelection();
    EXPECT_EQ(view.GetCurrentPage(), 3);

    const Core::Testing::ScratchFolder scratch;
    const fs::path saved = scratch.Path() / "picked.pdf";
    window.Controller().SetSaveWindowShown(false);
    ASSERT_TRUE(window.Controller().Save(saved, true));
    // Only Second moved, from 2 to 3; First keeps its page.
    EXPECT_EQ(QpdfPages(saved), "First=1 Second=3\n");
    // One undo gives the bookmark its old destination back.
    window.Document().GetUndoHistory().Undo(window.Document());
    // Saved under another name, so the file with the pick stays as it was.
    const fs::path undone = scratch.Path() / "undone.pdf";
    ASSERT_TRUE(window.Controller().Save(undone, true));
    EXPECT_EQ(QpdfPages(undone), "First=1 Second=2\n");
}

// The first bookmark's action in the saved file as qpdf reads it: its kind, the destination's
// kind, its page from 1, whether a /Next follows and whether the item keeps a /Dest.
std::string QpdfFirstAction(const fs::path& pdf) {
    const Core::Testing::ScratchFolder folder;
    // The helper v follows references: "12 0 R" is looked up as "obj:12 0 R" and replaced by its
    // value, again and again until the value is direct. An item without /A ends the script with an
    // error; an action without /D prints None for the destination's kind. Element 1 of a
    // destination array is its kind, as element 0 is the page.
    const CodecInterop::ToolResult run = CodecInterop::RunTool(
        folder, {"python3", "-c",
                 "import json,subprocess,sys\n"
                 "d=json.loads(subprocess.run(['qpdf','--json=2',sys.argv[1]],"
                 "capture_output=True).stdout)\n"
                 "objs=d['qpdf'][1]\n"
                 "def v(x):\n"
                 "    while isinstance(x,str) and x.endswith(' R'): x=objs['obj:'+x]['value']\n"
                 "    return x\n"
                 "o=d['outlines'][0]\n"
                 "item=v(o['object'])\n"
                 "a=v(item['/A'])\n"
                 "dest=v(a.get('/D'))\n"
                 "print(a['/S'],dest[1] if dest else None,o.get('destpageposfrom1'),"
                 "'/Next' in a,"
                 "'/Dest' in item)\n",
                 pdf.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

// Checks that the view's zoom mode decides the kind of destination a pick makes, and that the pick
// replaces an existing action instead of being chained to it.
TEST(BookmarkDestination, InFitPageTheWaitingBookmarkGetsAFitVGoToAloneAsOneUndoStep) {
    ViewWindow window(Outlined());
    DocumentView& view = window.View();
    WaitForFrame(view);
    window.Controller().SetDocument(&window.Document());
    const BookmarksPane shown(window);
    const std::shared_ptr<BookmarksPaneView>& paneView = shown.view;
    const std::shared_ptr<BookmarkController>& bookmarks = shown.bookmarks;
    Node* first = bookmarks->GetOutline()->GetFirstChild(nullptr);
    // The bookmark runs a web link first: the pick replaces it.
    auto web = std::make_shared<Core::PDFActionTree>(window.Document().GetRoot());
    web->AddURI("https://example.org/");
    bookmarks->SetItemAction(first, web);
    Core::UndoHistory& history = window.Document().GetUndoHistory();
    // Read after the web link is set, so steps from the preparation are in the base and the pick
    // has to add exactly one.
    const size_t steps = history.GetCount();
    paneView->GetTree()->SelectItem(first);

    // Set before the pick, since the click is expected to turn this mode into a /FitV destination.
    view.SetZoomMode(BaseDocumentView::kFitPage, true);
    view.GoToPage(3);
    WaitForFrame(view);
    bookmarks->SetDestination();
    ASSERT_TRUE(SelectDestinationDialog::Instance().IsBusy());
    Math::Point client;
    view.PageToClient(client, Math::Point(200.0f, 400.0f), 2);
    const POINT at{static_cast<int32_t>(client.x), static_cast<int32_t>(client.y)};
    view.OnLButtonDown(0, at);
    view.OnLButtonUp(0, at);
    EXPECT_FALSE(SelectDestinationDialog::Instance().IsBusy());
    EXPECT_EQ(view.GetEditMode(), DocumentView::kEdit);
    EXPECT_EQ(history.GetCount(), steps + 1);

    const Core::Testing::ScratchFolder scratch;
    const fs::path saved = scratch.Path() / "fitv.pdf";
    window.Controller().SetSaveWindowShown(false);
    ASSERT_TRUE(window.Controller().Save(saved, true));
    // Read in order: a go-to action, fitted by /FitV, on page 3, with no /Next left from the link
    // and no /Dest beside the action.
    EXPECT_EQ(QpdfFirstAction(saved), "/GoTo /FitV 3 False False\n");
    // One undo: the web link again.
    history.Undo(window.Document());
    const fs::path undone = scratch.Path() / "web.pdf";
    ASSERT_TRUE(window.Controller().Save(undone, true));
    // The streamed second read runs only when the check fails, so qpdf is normally started once
    // here.
    EXPECT_NE(QpdfFirstAction(undone).find("/URI"), std::string::npos) << QpdfFirstAction(undone);
}

// The pick is started from inside a modal dialog, which has to disappear for the pick without
// ending its modal loop. The flags are gathered inside the loop and checked after it has ended.
TEST(SelectDestinationDialog, ThePickHidesTheModalHostAndCancelShowsItAgainRetitledOnce) {
    wxFrame main(nullptr, wxID_ANY, "main");
    main.Show();
    wxDialog host(&main, wxID_ANY, "host");
    SelectDestinationDialog& picker = SelectDestinationDialog::Instance();
    auto actions = std::make_shared<Core::PDFActionTree>(nullptr);
    bool hostHidden = false;
    bool stillModal = false;
    wxString spanish;
    bool cancelled = false;
    bool hostBack = false;
    // Blocks until the host's EndModal. The driver waits for the host window and then does its
    // widget work on the GUI thread.
    const int result = GuiTest::RunModal(host, [&] {
        GuiTest::WaitForWindow("^host$");
        GuiTest::RunOnGuiThread([&] {
            SelectDestinationDialog::HideOwner(host);
            // A modal dialog disables the other windows, yet a pick needs the main one. Cancel is
            // expected to disable it again, which hostBack checks.
            main.Enable();
            picker.Start(actions, nullptr, &host);
            hostHidden = !host.IsShown();
            stillModal = host.IsModal();
            // The language changes while the picker is open, so its title must follow at once.
            // English is put back because the setting is global and would leak into other tests.
            Localization::SetLanguage(Localization::Language::Spanish);
            spanish = picker.GetWindow()->GetTitle();
            Localization::SetLanguage(Localization::Language::English);
            picker.OnCancel();
            cancelled = picker.IsCancelled();
            hostBack = host.IsShown() && !main.IsEnabled() && !picker.IsBusy();
            // Without this the modal loop would go on and RunModal would not return.
            host.EndModal(wxID_CANCEL);
        });
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(hostHidden);
    EXPECT_TRUE(stillModal);
    EXPECT_EQ(spanish, wxString::FromUTF8("Ir a una posición de la página"));
    EXPECT_EQ(picker.GetWindow()->GetTitle(), "Go to a Page Position");
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(hostBack);
    // The cancelled pick added no action to the tree it was given.
    EXPECT_TRUE(actions->GetTree().GetRoot()->GetFirstChild() == nullptr);
}

// The picker as the user sees it while picking: its title, the hint and Cancel, compared with
// the golden.
TEST(SelectDestinationDialog, ThePickerShowsItsHintAndCancelAsTheGoldenShows) {
    wxFrame main(nullptr, wxID_ANY, "main");
    main.Show();
    // The picker floats over the program's main window.
    wxTheApp->SetTopWindow(&main);
    SelectDestinationDialog& picker = SelectDestinationDialog::Instance();
    const Core::Testing::ScratchFolder scratch;
    const fs::path shot = scratch / "picker.png";
    // Started without a host dialog, so there is none to hide or bring back.
    picker.Start(std::make_shared<Core::PDFActionTree>(nullptr), nullptr, nullptr);
    GuiTest::Drive([&] {
        const std::string window = GuiTest::WaitForWindow("^Go to a Page Position$");
        GuiTest::Activate(window);
        // Parks the pointer in the screen's corner, so no hover effect gets into the picture.
        GuiTest::MoveMouse(1, 1);
        GuiTest::SettleFromDriver();
        wxRect area;
        GuiTest::RunOnGuiThread([&] {
            wxWindow* dialog = picker.GetWindow();
            // Only the client area in screen coordinates is taken; the title bar and border belong
            // to the window manager and would differ between desktops.
            area = wxRect(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize());
        });
        // The crop is written as width x height + x + y: an area of 300 by 120 at 40, 60 gives
        // "300x120+40+60". The +repage drops that offset from the saved image.
        CodecInterop::RunTool(
            scratch, {"import", "-window", "root", "-crop",
                      std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                          std::to_string(area.x) + "+" + std::to_string(area.y),
                      "+repage", "png:" + shot.string()});
    });
    // The picker is a single shared instance, so a pick left running would carry over into the
    // next test.
    picker.OnCancel();
    EXPECT_TRUE(PageScreenshot::MatchesGolden(
        shot, fs::path(VORLA_TEST_SOURCE_DIR) / "goldens" / "destination-picker-en.png"));
}

}  // namespace
