// The links pane over links made by Ghostscript's pdfmark /ANN, in a window under the X server:
// the rows against qpdf's reading of the file, clicks and keys that show pages, and the rows
// following deleted and added links and changed actions.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "app/document/controller/document_controller.h"
#include "app/document/controller/links_view.h"
#include "app/document/controller/pane_views.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/view_test_support.h"
#include "common/localization/localization.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/file_info.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/link_annotation.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ViewTesting::FakeView;
using ViewTesting::MakePdf;
using Kind = LinksView::RowKind;

// Page 1: a link to page 3 by destination and a web link; page 3: a web link; page 2 none.
fs::path Linked() {
    static const char kLinks[] =
        "[/Rect [72 600 300 650] /Border [0 0 1] /Page 3 /View [/XYZ 0 792 null] "
        "/Subtype /Link /SrcPg 1 /ANN pdfmark\n"
        "[/Rect [72 500 300 550] /Border [0 0 1] /Action << /Subtype /URI "
        "/URI (https://example.org/) >> /Subtype /Link /SrcPg 1 /ANN pdfmark\n"
        "[/Rect [72 400 300 450] /Border [0 0 1] /Action << /Subtype /URI "
        "/URI (https://example.com/three) >> /Subtype /Link /SrcPg 3 /ANN pdfmark\n";
    return MakePdf("links-three", ViewTesting::Letters(3), kLinks);
}

// The pages that qpdf finds links on, one-based, with their counts.
std::vector<std::pair<int, int>> QpdfLinkPages(const fs::path& pdf) {
    static const char kScript[] =
        "import json,subprocess,sys\n"
        "d=json.loads(subprocess.run(['qpdf','--json',sys.argv[1]],capture_output=True).stdout)\n"
        "o=d['qpdf'][1]\n"
        "for n,p in enumerate(d['pages']):\n"
        "  a=o['obj:'+p['object']]['value'].get('/Annots',[])\n"
        "  if isinstance(a,str): a=o['obj:'+a]['value']\n"
        "  k=[x for x in a if o['obj:'+x]['value'].get('/Subtype')=='/Link']\n"
        "  if k: print(n+1,len(k))\n";
    const Core::Testing::ScratchFolder folder;
    const CodecInterop::ToolResult run = CodecInterop::RunTool(
        folder, {"python3", folder.Write("links.py", kScript).string(), pdf.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::pair<int, int>> pages;
    std::istringstream lines(run.out);
    int page = 0;
    int count = 0;
    while (lines >> page >> count)
        pages.emplace_back(page, count);
    return pages;
}

// A view that records the pages it was sent to.
class PageView : public FakeView {
public:
    using FakeView::FakeView;
    bool GoToPage(uint32_t page) override {
        pages.push_back(page);
        return true;
    }
    std::vector<uint32_t> pages;
};

class LinksSession {
public:
    // `shown` false leaves the pane's frame hidden, as a collapsed pane is.
    explicit LinksSession(const fs::path& pdf, bool shown = true) {
        document = std::make_unique<PDFDocument>();
        controller = std::make_shared<DocumentController>();
        view = std::make_unique<PageView>(controller);
        document->AddView(view.get());
        controller->SetDocument(document.get());
        controller->SetSaveWindowShown(false);
        loaded = controller->Open(pdf, Core::FileInfoDefaults{}, false);
        frame_ = new wxFrame(nullptr, wxID_ANY, "links-test", wxPoint(40, 40), wxSize(320, 420));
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
    // The page rows the tree holds now, without asking the pane for them.
    int TreeRowCount() {
        auto* tree = dynamic_cast<wxDataViewTreeCtrl*>(pane()->GetWindow());
        return tree == nullptr ? -1 : tree->GetChildCount(wxDataViewItem());
    }
    // Whether any page's annotations (or anything else of its content) were read.
    bool AnyPageRead() {
        for (int32_t i = 0; i < document->GetPageCount(); ++i) {
            if (document->GetPage(i)->HoldsUsedState())
                return true;
        }
        return false;
    }
    ~LinksSession() {
        frame_->Destroy();
        GuiTest::Settle();
        controller.reset();
        document->StopPageWorkers();
    }
    std::shared_ptr<LinksView> pane() { return controller->GetLinksView(); }
    // The rows as text, two spaces per level.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (const LinksView::ShownRow& row : pane()->GetShownRows())
            rows.push_back(std::string(2 * row.depth, ' ') +
                           std::string(row.text.begin(), row.text.end()));
        return rows;
    }
    Core::AnnotationsManager& Annotations(int32_t page) {
        return document->GetPage(page)->GetAnnotationsManager();
    }

    std::unique_ptr<PDFDocument> document;
    std::shared_ptr<DocumentController> controller;
    std::unique_ptr<PageView> view;
    bool loaded = false;

private:
    wxFrame* frame_ = nullptr;
};

TEST(LinksPane, PagesWithLinksShowTheirLinksActionsAndDestinations) {
    // qpdf decides which pages carry links.
    EXPECT_EQ(QpdfLinkPages(Linked()), (std::vector<std::pair<int, int>>{{1, 2}, {3, 1}}));
    LinksSession session(Linked());
    ASSERT_TRUE(session.loaded);
    EXPECT_EQ(session.Rows(), (std::vector<std::string>{
                                  "Page 1",
                                  "  Link",
                                  "    Destination : XYZ",
                                  "  Link",
                                  "    Open a Web Page",
                                  "Page 3",
                                  "  Link",
                                  "    Open a Web Page",
                              }));
}

TEST(LinksPane, PageRowsKeepPageOrderNotTextOrder) {
    static const char kLinks[] =
        "[/Rect [72 600 300 650] /Page 1 /View [/Fit] /Subtype /Link /SrcPg 10 /ANN pdfmark\n"
        "[/Rect [72 600 300 650] /Page 1 /View [/FitH 700] /Subtype /Link /SrcPg 2 /ANN "
        "pdfmark\n";
    LinksSession session(MakePdf("links-ten", ViewTesting::Letters(12), kLinks));
    ASSERT_TRUE(session.loaded);
    EXPECT_EQ(session.Rows(),
              (std::vector<std::string>{"Page 2", "  Link", "    Destination : FitH", "Page 10",
                                        "  Link", "    Destination : Fit"}));
}

TEST(LinksPane, AHiddenPaneReadsNoPageUntilItShows) {
    // Filling the tree reads every page's annotations: out of sight it must wait, so that
    // opening a long document does not build every link of it.
    LinksSession session(Linked(), false);
    ASSERT_TRUE(session.loaded);
    GuiTest::Settle();
    EXPECT_FALSE(session.AnyPageRead());
    EXPECT_EQ(session.TreeRowCount(), 0);
    session.Show();
    // Two page rows, as qpdf finds links on pages 1 and 3.
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return session.TreeRowCount() == 2; }, 10s))
        << session.TreeRowCount();
    EXPECT_TRUE(session.AnyPageRead());
}

TEST(LinksPane, AHiddenPaneGivesItsRowsWhenAskedForThem) {
    LinksSession session(Linked(), false);
    ASSERT_TRUE(session.loaded);
    EXPECT_EQ(session.Rows().size(), 8u);
}

TEST(LinksPane, ADocumentWithoutLinksShowsNoRows) {
    LinksSession session(MakePdf("links-none", ViewTesting::Letters(2)));
    ASSERT_TRUE(session.loaded);
    EXPECT_TRUE(session.Rows().empty());
}

TEST(LinksPane, ClicksOnPageAndLinkRowsShowThePage) {
    LinksSession session(Linked());
    ASSERT_TRUE(session.loaded);
    session.view->pages.clear();
    // Rows: 0 Page 1, 1 Link, 2 Destination, 3 Link, 4 action, 5 Page 3, 6 Link, 7 action.
    ASSERT_TRUE(session.pane()->ClickRow(5));
    ASSERT_TRUE(session.pane()->ClickRow(6));
    ASSERT_TRUE(session.pane()->ClickRow(1));
    // Action and destination rows only tell.
    ASSERT_TRUE(session.pane()->ClickRow(2));
    ASSERT_TRUE(session.pane()->ClickRow(7));
    EXPECT_EQ(session.view->pages, (std::vector<uint32_t>{3, 3, 1}));

    // As a user: a click on the row "Page 3", then on "Page 1".
    session.view->pages.clear();
    auto* tree = dynamic_cast<wxDataViewTreeCtrl*>(session.pane()->GetWindow());
    ASSERT_NE(tree, nullptr);
    GuiTest::Drive([&] {
        for (const unsigned row : {1u, 0u}) {
            const wxPoint at = GuiTest::OnGuiThread([&] {
                const wxRect rect = tree->GetItemRect(tree->GetNthChild(wxDataViewItem(), row));
                return tree->GetMainWindow()->ClientToScreen(
                    wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
            });
            const size_t before = session.view->pages.size();
            GuiTest::ClickAt(at.x, at.y);
            GuiTest::WaitUntil([&] { return session.view->pages.size() > before; }, 5s);
        }
    });
    EXPECT_EQ(session.view->pages, (std::vector<uint32_t>{3, 1}));
}

TEST(LinksPane, DeletingThePagesOnlyLinkHidesItsRowAtOnce) {
    LinksSession session(Linked());
    ASSERT_TRUE(session.loaded);
    Core::AnnotationsManager& third = session.Annotations(2);
    ASSERT_EQ(third.GetLinks().size(), 1u);
    const std::shared_ptr<Core::LinkAnnotation> link = third.GetLinks()[0];
    third.DeleteLink(link);
    EXPECT_EQ(session.Rows(), (std::vector<std::string>{"Page 1", "  Link", "    Destination : XYZ",
                                                        "  Link", "    Open a Web Page"}));
    // Brought back, the row shows again at the next rebuild, after page 1.
    link->SetDeleted(false);
    session.pane()->Refresh();
    const std::vector<std::string> rows = session.Rows();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows.front(), "Page 1");
    EXPECT_EQ(rows[5], "Page 3");
    // A deleted link of page 1 leaves its other link.
    Core::AnnotationsManager& first = session.Annotations(0);
    first.DeleteLink(first.GetLinks()[0]);
    EXPECT_EQ(session.Rows(),
              (std::vector<std::string>{"Page 1", "  Link", "    Open a Web Page", "Page 3",
                                        "  Link", "    Open a Web Page"}));
}

TEST(LinksPane, ALinksChangedActionsRebuildItsActionRows) {
    LinksSession session(Linked());
    ASSERT_TRUE(session.loaded);
    const std::shared_ptr<Core::LinkAnnotation> link = session.Annotations(2).GetLinks()[0];
    link->GetActionTree()->AddJavaScript("app.alert(1)");
    const std::vector<std::string> rows = session.Rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[rows.size() - 2], "    Open a Web Page");
    EXPECT_EQ(rows.back(), "    JavaScript");
    // Also below a link the user expanded.
    session.pane()->ExpandAll();
    GuiTest::Settle();
    link->GetActionTree()->AddURI("https://example.net/");
    EXPECT_EQ(session.Rows().back(), "    Open a Web Page");
    // A whole rebuild comes with the language.
    const int refreshes = session.pane()->GetRefreshCount();
    session.pane()->Refresh();
    EXPECT_EQ(session.pane()->GetRefreshCount(), refreshes + 1);
    EXPECT_EQ(session.Rows().back(), "    Open a Web Page");
}

}  // namespace
