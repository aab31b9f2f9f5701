// The recent-documents pane: the tile layout against hand computations, the two lists of six
// as documents open and close, pictures that are missing, and a click on a tile as a user makes
// it under the X server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/sizer.h>

#include "app/document/controller/recent_documents_test_support.h"
#include "app/document/controller/recent_documents_view.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Entry = RecentDocumentsView::Entry;
using namespace RecentDocumentsTesting;

// Follows a user through the pane: three documents are opened, two closed, and the tile of one
// closed document is clicked with the real pointer. The click must hand exactly that file's path
// to the document service.
TEST(RecentDocumentsPane, OpenThreeCloseTwoAndAClickOnATileOpensItsFile) {
    const Core::Testing::ScratchFolder folder;
    std::vector<fs::path> opened;
    PDFDocument::Services services;
    // Records the path instead of opening a document, so the click's result can be compared below.
    services.openOrLaunch = [&](const fs::path& path) { opened.push_back(path); };
    PDFDocument::SetServices(std::move(services));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "recent-test", wxPoint(40, 40), wxSize(720, 700));
    auto* view = new RecentDocumentsView(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    frame->SetSizer(sizer);
    view->Show();
    frame->Show();
    frame->Layout();
    const fs::path a = Document(folder, "a.pdf");
    const fs::path b = Document(folder, "b.pdf");
    const fs::path c = Document(folder, "c.pdf");
    for (const fs::path& path : {a, b, c})
        view->OnDocumentOpened(path);
    view->OnDocumentClosed(a);
    view->OnDocumentClosed(c);
    EXPECT_EQ(Names(view->GetOpenEntries()), std::vector<std::string>{"b.pdf"});
    EXPECT_EQ(Names(view->GetRecentEntries()), (std::vector<std::string>{"a.pdf", "c.pdf"}));
    // The window gets its size through events, so the tile rectangles are read only once the view
    // is on screen and over 600 pixels high.
    GuiTest::PumpUntil([&] { return frame->IsShownOnScreen() && view->GetClientSize().y > 600; },
                       10s);
    GuiTest::Settle();
    // The lower area starts 60 below the upper tile.
    const std::vector<Entry> recent = view->GetRecentEntries();
    ASSERT_EQ(recent.size(), 2u);
    const wxRect upper = view->GetOpenEntries()[0].rect;
    EXPECT_EQ(recent[0].rect.y, upper.y + upper.height + 60);
    GuiTest::Drive([&] {
        // Tile 1 is c.pdf, as a.pdf was closed first. Its centre is turned into screen
        // coordinates, which the pointer needs.
        const wxPoint at = GuiTest::OnGuiThread([&] {
            const wxRect tile = view->GetRecentEntries()[1].rect;
            return view->ClientToScreen(wxPoint(tile.x + tile.width / 2, tile.y + tile.height / 2));
        });
        GuiTest::ClickAt(at.x, at.y);
        // The click arrives as an event some time later; after 5 seconds without one the
        // comparison below fails instead of the test hanging.
        GuiTest::WaitUntil([&] { return !opened.empty(); }, 5s);
    });
    EXPECT_EQ(opened, std::vector<fs::path>{c});
    // Destroying a frame only queues it for deletion; the idle pass deletes it, and the view with
    // it, while the folder and the service still exist.
    frame->Destroy();
    wxTheApp->ProcessIdle();
    // The recorder refers to a local variable, so it must not outlive this test.
    PDFDocument::SetServices({});
}

}  // namespace
