// The Comments List pane over comments made by Ghostscript's pdfmark /ANN, beside a real
// document view under the X server: the rows against qpdf's reading of the file, stepping
// through the comments, a click that selects a comment on its page, and Delete, whose every
// removal is an undo step of its own and whose result qpdf reads from the saved file.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "app/annotations/gui_annotation.h"
#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/comments_list_view.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/pane_views.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "app/view/transform/transformer.h"
#include "common/localization/language.h"
#include "common/localization/localization.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/markup_annotation.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ViewTesting::MakePdf;
using ViewTesting::ViewWindow;
using Kind = CommentsListView::RowKind;

// Four pages; page 2: a note, a square, a circle and a highlight; page 4: an ink stroke, a
// stamp, an underline and a strike-out.
fs::path Commented() {
    // Each QuadPoints lists upper left, upper right, lower left, lower right. For the highlight
    // that is 72 660, 300 660, 72 640, 300 640, the corners of its Rect. The order of the marks
    // within a page is the order in which the tests expect the rows.
    static const char kComments[] =
        "[ /SrcPg 2 /Rect [72 700 92 720] /Contents (Note) /Subtype /Text /ANN pdfmark\n"
        "[ /SrcPg 2 /Rect [72 400 272 550] /C [1 0 0] /Subtype /Square /ANN pdfmark\n"
        "[ /SrcPg 2 /Rect [320 400 520 550] /C [0 0.5 0] /Subtype /Circle /ANN pdfmark\n"
        "[ /SrcPg 2 /Rect [72 640 300 660] /QuadPoints [72 660 300 660 72 640 300 640] "
        "/C [1 1 0] /Subtype /Highlight /ANN pdfmark\n"
        "[ /SrcPg 4 /Rect [100 500 300 700] /InkList [[110 510 200 690 290 510]] /C [0 0 1] "
        "/Subtype /Ink /ANN pdfmark\n"
        "[ /SrcPg 4 /Rect [320 600 520 660] /Name /Approved /Subtype /Stamp /ANN pdfmark\n"
        "[ /SrcPg 4 /Rect [72 300 300 320] /QuadPoints [72 320 300 320 72 300 300 300] "
        "/C [0 0 1] /Subtype /Underline /ANN pdfmark\n"
        "[ /SrcPg 4 /Rect [72 250 300 270] /QuadPoints [72 270 300 270 72 250 300 250] "
        "/C [1 0 0] /Subtype /StrikeOut /ANN pdfmark\n";
    return MakePdf("comments-list", ViewTesting::Letters(4), kComments);
}

// qpdf's count of the comments (every annotation but pop-ups) of each page, "page:count".
std::string QpdfComments(const fs::path& pdf) {
    // Objects are looked up by "obj:" plus their reference. /Annots may itself be a reference,
    // which arrives as a string and is followed to its array. A page without comments prints
    // nothing, and each entry ends in a space, so the fixture gives "2:4 4:4 ".
    static const char kScript[] =
        "import json,subprocess,sys\n"
        "d=json.loads(subprocess.run(['qpdf','--json',sys.argv[1]],capture_output=True).stdout)\n"
        "o=d['qpdf'][1]\n"
        "for n,p in enumerate(d['pages']):\n"
        "  a=o['obj:'+p['object']]['value'].get('/Annots',[])\n"
        "  if isinstance(a,str): a=o['obj:'+a]['value']\n"
        "  k=[x for x in a if o['obj:'+x]['value'].get('/Subtype')!='/Popup']\n"
        "  if k: print(str(n+1)+':'+str(len(k)), end=' ')\n";
    // Holds the script, so it has to live until the tool has run.
    const Core::Testing::ScratchFolder folder;
    const CodecInterop::ToolResult run = CodecInterop::RunTool(
        folder, {"python3", folder.Write("comments.py", kScript).string(), pdf.string()});
    // ASSERT needs a void function, so a failed run is only recorded here and its output still
    // goes back to the caller's comparison.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

// Joins a document window and a separate frame that hosts the document's comments pane. The pane
// belongs to the controller inside `window`; the frame is only the parent of its controls, so the
// destructor has to take both down while `window` still exists.
class CommentsSession {
public:
    // `shown` false leaves the pane's frame hidden, as a collapsed pane is.
    explicit CommentsSession(const fs::path& pdf, bool shown = true) : window(pdf) {
        DocumentView& view = window.View();
        // The view is set up only once it has drawn a first frame.
        ViewTesting::WaitForFrame(view);
        view.SetZoom(100.0f);
        // The active frame checked around a clicked square depends on this mode.
        view.SetEditMode(DocumentView::kEdit);
        view.Refresh();
        // Lets a test call Save without a window coming up.
        window.Controller().SetSaveWindowShown(false);
        frame_ =
            new wxFrame(nullptr, wxID_ANY, "comments-test", wxPoint(920, 40), wxSize(560, 420));
        // The pane's window has to exist before GetWindow can give it to the sizer.
        pane()->CreateWindow(frame_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(pane()->GetWindow(), 1, wxEXPAND);
        frame_->SetSizer(sizer);
        if (shown)
            Show();
    }
    void Show() {
        frame_->Show();
        GuiTest::WaitShown(*frame_);
    }
    // The page rows the list holds now, without asking the pane for them.
    int ListRowCount() {
        // Looks the control up by id and counts the children of the invisible root, which are the
        // page rows. A missing list gives -1, so it cannot pass for an empty one, which gives 0.
        auto* list = dynamic_cast<wxDataViewTreeCtrl*>(
            pane()->GetWindow()->FindWindow(CommentsListView::kListId));
        return list == nullptr ? -1 : list->GetChildCount(wxDataViewItem());
    }
    ~CommentsSession() {
        // The pane drops its window before the frame that is its parent goes. A frame's Destroy is
        // put off until the event loop is idle, so Settle lets it finish before `window` is
        // destroyed.
        pane()->DestroyWindow();
        frame_->Destroy();
        GuiTest::Settle();
    }
    std::shared_ptr<CommentsListView> pane() { return window.Controller().GetCommentsListView(); }
    // The rows as text, two spaces per level.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        // Asking for the rows also fills a list that has never been shown. A page has depth 0 and
        // a comment depth 1, so the note reads "  Text".
        for (const CommentsListView::ShownRow& row : pane()->GetShownRows())
            rows.push_back(std::string(2 * row.depth, ' ') + ToWxString(row.text).utf8_string());
        return rows;
    }
    // Finds the first row with exactly this text, indent included. "  Highlight" occurs at rows 4,
    // 8 and 9 of the fixture, so it gives 4. A text that is not there fails the test and gives the
    // row count, which is no row's index.
    size_t RowOf(const std::string& text) {
        const std::vector<std::string> rows = Rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == text)
                return i;
        }
        ADD_FAILURE() << text;
        return rows.size();
    }
    size_t SelectedRow() {
        const std::vector<CommentsListView::ShownRow> rows = pane()->GetShownRows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].selected)
                return i;
        }
        // No selection gives the row count, which is never equal to a real row's index.
        return rows.size();
    }
    Core::Document& Engine() { return window.Document(); }
    size_t Steps() { return Engine().GetUndoHistory().GetCount(); }

    ViewWindow window;

private:
    wxFrame* frame_ = nullptr;
};

TEST(CommentsList, PagesWithCommentsHaveRowsAsQpdfCountsThemEachKindWithItsName) {
    // Checks the fixture itself first, so that a wrong file is not mistaken for a wrong list.
    ASSERT_EQ(QpdfComments(Commented()), "2:4 4:4 ");
    CommentsSession session(Commented());
    // Underline and strike-out share the highlight's name, hence two such rows under page 4. Pages
    // 1 and 3 have no comments and so no row.
    EXPECT_EQ(session.Rows(), (std::vector<std::string>{"Page 2", "  Text", "  Rectangle", "  Oval",
                                                        "  Highlight", "Page 4", "  Ink", "  Stamp",
                                                        "  Highlight", "  Highlight"}));
    const std::vector<CommentsListView::ShownRow> rows = session.pane()->GetShownRows();
    const std::vector<int> icons = {CommentsListView::kPageIcon,   CommentsListView::kNoteIcon,
                                    CommentsListView::kSquareIcon, CommentsListView::kOvalIcon,
                                    CommentsListView::kMarkupIcon, CommentsListView::kPageIcon,
                                    CommentsListView::kInkIcon,    CommentsListView::kStampIcon,
                                    CommentsListView::kMarkupIcon, CommentsListView::kMarkupIcon};
    // The loop indexes icons by row, so the sizes have to agree before it runs.
    ASSERT_EQ(rows.size(), icons.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].icon, icons[i]) << i;
    // Nothing is selected yet: expanding needs only rows, while the other three act on a selected
    // row.
    EXPECT_TRUE(session.pane()->IsButtonEnabled(CommentsListView::kExpandAll));
    EXPECT_FALSE(session.pane()->IsButtonEnabled(CommentsListView::kNext));
    EXPECT_FALSE(session.pane()->IsButtonEnabled(CommentsListView::kDelete));
    EXPECT_FALSE(session.pane()->IsButtonEnabled(CommentsListView::kReply));
}

TEST(CommentsList, AHiddenListIsFilledWhenItShowsOrItsRowsAreAskedFor) {
    // Filling reads every page's annotations: out of sight the list waits.
    {
        CommentsSession session(Commented(), false);
        // Pending events are handled first, so that a count of 0 means the list is waiting and not
        // merely late.
        GuiTest::Settle();
        EXPECT_EQ(session.ListRowCount(), 0);
        session.Show();
        // Pages 2 and 4, as qpdf counts them.
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return session.ListRowCount() == 2; }, 10s))
            << session.ListRowCount();
    }
    // This session's frame is never shown, so the fill can only come from Rows asking for them: 2
    // page rows and 8 comments make 10.
    CommentsSession session(Commented(), false);
    EXPECT_EQ(session.Rows().size(), 10u);
    EXPECT_TRUE(session.pane()->IsButtonEnabled(CommentsListView::kExpandAll));
}

TEST(CommentsList, AFileWithoutCommentsShowsNoRowsAndNoButtonWorks) {
    CommentsSession session(MakePdf("comments-none", ViewTesting::Letters(2)));
    EXPECT_TRUE(session.Rows().empty());
    // Runs through the button ids as one unbroken range from kExpandAll to kDelete.
    for (int button = CommentsListView::kExpandAll; button <= CommentsListView::kDelete; ++button)
        EXPECT_FALSE(session.pane()->IsButtonEnabled(button)) << button;
}

TEST(CommentsList, NextAndPreviousWalkTheCommentRowsSkippingCollapsedPages) {
    CommentsSession session(Commented());
    CommentsListView& pane = *session.pane();
    // A page row selected: no stepping.
    ASSERT_TRUE(pane.ClickRow(0));
    EXPECT_FALSE(pane.IsButtonEnabled(CommentsListView::kNext));
    EXPECT_FALSE(pane.IsButtonEnabled(CommentsListView::kPrevious));
    // Delete works on a page row too: it removes the comments under that page.
    EXPECT_TRUE(pane.IsButtonEnabled(CommentsListView::kDelete));
    pane.PressButton(CommentsListView::kExpandAll);
    // Row 1, the first comment. The page row above it is not a stop, so there is no Previous.
    ASSERT_TRUE(pane.ClickRow(session.RowOf("  Text")));
    EXPECT_TRUE(pane.IsButtonEnabled(CommentsListView::kNext));
    EXPECT_FALSE(pane.IsButtonEnabled(CommentsListView::kPrevious));
    pane.PressButton(CommentsListView::kNext);
    EXPECT_EQ(session.SelectedRow(), session.RowOf("  Rectangle"));
    // The last comment row: no Next.
    ASSERT_TRUE(pane.ClickRow(9));
    EXPECT_FALSE(pane.IsButtonEnabled(CommentsListView::kNext));
    EXPECT_TRUE(pane.IsButtonEnabled(CommentsListView::kPrevious));
    // With page 4 collapsed, Next from page 2's last comment has nowhere to go.
    ASSERT_TRUE(pane.ClickRow(4));
    EXPECT_TRUE(pane.IsButtonEnabled(CommentsListView::kNext));
    // Collapsing and expanding leaves both pages open again. Row 4 is then clicked anew, so the
    // step starts from a known selection whatever the collapse did to it. Next passes over row 5,
    // the "Page 4" row, and lands on row 6, the ink stroke.
    pane.PressButton(CommentsListView::kCollapseAll);
    pane.PressButton(CommentsListView::kExpandAll);
    ASSERT_TRUE(pane.ClickRow(4));
    pane.PressButton(CommentsListView::kNext);
    EXPECT_EQ(session.SelectedRow(), 6u);
}

TEST(CommentsList, AClickOnTheSquareShowsPageTwoWithTheSquareSelected) {
    CommentsSession session(Commented());
    DocumentView& view = session.window.View();
    session.pane()->PressButton(CommentsListView::kExpandAll);
    ASSERT_TRUE(session.pane()->ClickRow(session.RowOf("  Rectangle")));
    // The selection may come only after further events, so the test pumps for it. It is an ASSERT
    // because the selected annotation is dereferenced below.
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return view.GetShapeAnnotations().GetSelected() != nullptr; }, 10s));
    EXPECT_EQ(view.GetCurrentPage(), 2);
    EXPECT_EQ(view.GetShapeAnnotations().GetSelected()->GetAnnotation()->GetType(), 7);
    // In the Edit tool the square gets its active frame; a highlight's frame is never active.
    ASSERT_NE(view.GetActiveTransformer(), nullptr);
    EXPECT_EQ(view.GetActiveTransformer()->GetKind(), Transformer::kShape);
    EXPECT_TRUE(view.GetActiveTransformer()->IsActive());
    // The first match is the highlight on page 2, the same page as the square.
    ASSERT_TRUE(session.pane()->ClickRow(session.RowOf("  Highlight")));
    // Waits for the kind of frame and not just for a frame: the square's is still there after the
    // click, and a plain null check could pass on it at once.
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            return view.GetActiveTransformer() != nullptr &&
                   view.GetActiveTransformer()->GetKind() == Transformer::kOtherAnnotation;
        },
        10s));
    EXPECT_FALSE(view.GetActiveTransformer()->IsActive());
    EXPECT_EQ(view.GetShapeAnnotations().GetSelected(), nullptr);
    // Hidden comments: a click only shows the page.
    view.GetShapeAnnotations().ClearSelection();
    view.SetCommentsHidden(true);
    ASSERT_TRUE(session.pane()->ClickRow(session.RowOf("  Oval")));
    // Nothing is expected to happen, so there is no condition to wait for. Handling the pending
    // events gives a wrong selection time to appear.
    GuiTest::Settle();
    EXPECT_EQ(view.GetShapeAnnotations().GetSelected(), nullptr);
    view.SetCommentsHidden(false);
}

TEST(CommentsList, DeletingPageFourRemovesEachCommentAsAnUndoStepAndQpdfFindsNone) {
    CommentsSession session(Commented());
    CommentsListView& pane = *session.pane();
    // Taken as a baseline, so that the check counts only the steps the deletion adds.
    const size_t steps = session.Steps();
    ASSERT_TRUE(pane.ClickRow(session.RowOf("Page 4")));
    pane.PressDeleteKey();
    // The page row goes together with its last comment.
    EXPECT_EQ(session.Rows(), (std::vector<std::string>{"Page 2", "  Text", "  Rectangle", "  Oval",
                                                        "  Highlight"}));
    // One step for each of page 4's four comments, not one for the whole page.
    EXPECT_EQ(session.Steps(), steps + 4);
    const Core::Testing::ScratchFolder scratch;
    const fs::path saved = scratch / "page-four-cleared.pdf";
    // The file is read back only if it was written. Page 4 then has no comments and drops out of
    // the count, leaving "2:4 ".
    ASSERT_TRUE(session.window.Controller().Save(saved, true));
    EXPECT_EQ(QpdfComments(saved), "2:4 ");
    // One undo brings the last one deleted back under its page.
    session.Engine().GetUndoHistory().Undo(session.Engine());
    // Only one of the four steps is undone, so one comment returns and its page row with it. The
    // row's text does not tell an underline from a strike-out.
    EXPECT_EQ(session.Rows(), (std::vector<std::string>{"Page 2", "  Text", "  Rectangle", "  Oval",
                                                        "  Highlight", "Page 4", "  Highlight"}));
    // A single comment by the Delete button; the next comment is selected.
    pane.PressButton(CommentsListView::kExpandAll);
    // The oval is row 3. Once it is gone the highlight moves up from row 4 into its place, so
    // selecting the next comment leaves the selected index at 3.
    ASSERT_TRUE(pane.ClickRow(session.RowOf("  Oval")));
    pane.PressButton(CommentsListView::kDelete);
    EXPECT_EQ(session.Rows(), (std::vector<std::string>{"Page 2", "  Text", "  Rectangle",
                                                        "  Highlight", "Page 4", "  Highlight"}));
    EXPECT_EQ(session.SelectedRow(), 3u);
}

TEST(CommentsList, RemovingAPageRenumbersTheRows) {
    CommentsSession session(Commented());
    // The index counts from 0, so this removes page 1, which has no comments. Pages 2 and 4 become
    // 1 and 3 with their comments unchanged.
    ASSERT_TRUE(session.window.View().DeletePages({0}));
    EXPECT_EQ(session.Rows(), (std::vector<std::string>{"Page 1", "  Text", "  Rectangle", "  Oval",
                                                        "  Highlight", "Page 3", "  Ink", "  Stamp",
                                                        "  Highlight", "  Highlight"}));
}

TEST(CommentsList, ALanguageChangeRenamesTheButtonsPagesAndKinds) {
    CommentsSession session(Commented());
    Localization::SetLanguage(Localization::Language::Spanish);
    const std::vector<std::string> rows = session.Rows();
    // The language is global to the process, so English is restored before the first check: a
    // failed ASSERT leaves the test at once and would otherwise leave Spanish to the tests after
    // it.
    Localization::SetLanguage(Localization::Language::English);
    ASSERT_GE(rows.size(), 3u);
    // The bytes C3 A1 are the UTF-8 form of the accented a. A hex escape takes in every hex digit
    // that follows, but g here and n below are not hex digits, so the literals need no split.
    EXPECT_EQ(rows[0], "P\xC3\xA1gina 2");
    EXPECT_EQ(rows[1], "  Texto");
    EXPECT_EQ(rows[2], "  Rect\xC3\xA1ngulo");
    // The same session's rows follow the change back to English as well.
    EXPECT_EQ(session.Rows()[0], "Page 2");
}

}  // namespace
