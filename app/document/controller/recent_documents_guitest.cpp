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

#include "app/document/controller/recent_documents_view.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Entry = RecentDocumentsView::Entry;

// A document file and its picture where the document code would write it.
fs::path Document(const Core::Testing::ScratchFolder& folder, const std::string& name,
                  bool withPicture = true) {
    const fs::path path = folder.Write(name, "%PDF-1.4\n");
    if (withPicture) {
        const fs::path picture = RecentDocumentsView::ThumbnailFile(path);
        fs::create_directories(picture.parent_path());
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        wxImage image(200, 150);
        image.SetRGB(wxRect(0, 0, 200, 150), 250, 250, 250);
        EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(picture.string()), wxBITMAP_TYPE_PNG));
    }
    return path;
}

std::vector<std::string> Names(const std::vector<Entry>& entries) {
    std::vector<std::string> names;
    for (const Entry& entry : entries)
        names.push_back(entry.path.filename().string());
    return names;
}

RecentDocumentsView::List Entries(size_t count) {
    RecentDocumentsView::List list(RecentDocumentsView::kCapacity);
    for (size_t i = 0; i < count; ++i)
        list.push_back(Entry{});
    return list;
}

TEST(RecentDocumentsPane, TilesAreLaidOutAsComputedByHand) {
    const struct {
        size_t count;
        wxRect area;
        std::vector<wxRect> tiles;
        int bottom;
    } cases[] = {
        // 3 columns of 210 and 2 gaps leave 10: the first column at 5; 2 rows of 150.
        {4,
         wxRect(0, 0, 700, 400),
         {{5, 0, 210, 150}, {245, 0, 210, 150}, {485, 0, 210, 150}, {5, 180, 210, 150}},
         330},
        // One tile, centred: (500 - 210) / 2.
        {1, wxRect(0, 10, 500, 300), {{145, 10, 210, 150}}, 160},
        // Never more than three a row, however wide.
        {5,
         wxRect(0, 0, 3000, 1000),
         {{1155, 0, 210, 150},
          {1395, 0, 210, 150},
          {1635, 0, 210, 150},
          {1155, 180, 210, 150},
          {1395, 180, 210, 150}},
         330},
        // 100 x 100 takes eight tenths-steps: 89 x 63 (leftover 11 x 7), at 0 + 11 / 2.
        {1, wxRect(0, 0, 100, 100), {{5, 0, 89, 63}}, 63},
        // Nothing fits before the height reaches 0 (the width is 3 then): tiles 1 high, one
        // column from the middle.
        {2, wxRect(0, 0, 1, 1), {{0, 0, 3, 1}, {0, 31, 3, 1}}, 32},
    };
    for (const auto& c : cases) {
        RecentDocumentsView::List list = Entries(c.count);
        EXPECT_EQ(RecentDocumentsView::LayoutTiles(c.area, list), c.bottom) << c.count;
        std::vector<wxRect> tiles;
        for (const Entry& entry : list)
            tiles.push_back(entry.rect);
        EXPECT_EQ(tiles, c.tiles) << c.count << " in " << c.area.width << " x " << c.area.height;
    }
    RecentDocumentsView::List empty = Entries(0);
    EXPECT_EQ(RecentDocumentsView::LayoutTiles(wxRect(0, 0, 700, 400), empty), 0);
}

TEST(RecentDocumentsPane, SevenClosingsKeepTheLastSix) {
    const Core::Testing::ScratchFolder folder;
    RecentDocumentsView view;
    std::vector<std::string> expected;
    for (int i = 1; i <= 7; ++i) {
        const std::string name = "doc" + std::to_string(i) + ".pdf";
        view.OnDocumentClosed(Document(folder, name));
        if (i > 1)
            expected.push_back(name);
    }
    EXPECT_EQ(Names(view.GetRecentEntries()), expected);
    EXPECT_TRUE(view.GetOpenEntries().empty());
}

TEST(RecentDocumentsPane, DocumentsMoveBetweenTheListsKeepingTheirPictures) {
    const Core::Testing::ScratchFolder folder;
    const fs::path first = Document(folder, "first.pdf");
    const fs::path second = Document(folder, "second.pdf");
    // Two paths that differ in case only are two documents.
    const fs::path upper = Document(folder, "Second.pdf");
    RecentDocumentsView view(nullptr, {first, second, upper});
    EXPECT_EQ(Names(view.GetRecentEntries()),
              (std::vector<std::string>{"first.pdf", "second.pdf", "Second.pdf"}));
    const std::shared_ptr<wxBitmap> picture = view.GetRecentEntries()[1].image;
    view.OnDocumentOpened(second);
    EXPECT_EQ(Names(view.GetOpenEntries()), std::vector<std::string>{"second.pdf"});
    EXPECT_EQ(view.GetOpenEntries()[0].image, picture);
    EXPECT_EQ(Names(view.GetRecentEntries()),
              (std::vector<std::string>{"first.pdf", "Second.pdf"}));
    view.OnDocumentClosed(second);
    EXPECT_TRUE(view.GetOpenEntries().empty());
    EXPECT_EQ(Names(view.GetRecentEntries()).back(), "second.pdf");
    // A new picture: the entry goes and the next add loads it again.
    view.RemoveEntry(second);
    EXPECT_EQ(view.GetRecentEntries().size(), 2u);
    view.OnDocumentOpened(second);
    EXPECT_NE(view.GetOpenEntries()[0].image, picture);
}

TEST(RecentDocumentsPane, MissingFilesAndPicturesGiveNoTile) {
    const Core::Testing::ScratchFolder folder;
    const fs::path unpictured = Document(folder, "unpictured.pdf", false);
    const fs::path damaged = Document(folder, "damaged.pdf", false);
    {
        const fs::path picture = RecentDocumentsView::ThumbnailFile(damaged);
        fs::create_directories(picture.parent_path());
        folder.Write(fs::relative(picture, folder.Path()).string(), "not a picture");
    }
    const fs::path gone = Document(folder, "gone.pdf");
    RecentDocumentsView view(nullptr, {unpictured, damaged, gone, folder / "never.pdf"});
    EXPECT_EQ(Names(view.GetRecentEntries()), std::vector<std::string>{"gone.pdf"});
    // A file gone since: it is dropped when it is added again.
    fs::remove(gone);
    view.OnDocumentClosed(gone);
    EXPECT_TRUE(view.GetRecentEntries().empty());
}

TEST(RecentDocumentsPane, OpenThreeCloseTwoAndAClickOnATileOpensItsFile) {
    const Core::Testing::ScratchFolder folder;
    std::vector<fs::path> opened;
    PDFDocument::Services services;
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
    GuiTest::PumpUntil([&] { return frame->IsShownOnScreen() && view->GetClientSize().y > 600; },
                       10s);
    GuiTest::Settle();
    // The lower area starts 60 below the upper tile.
    const std::vector<Entry> recent = view->GetRecentEntries();
    ASSERT_EQ(recent.size(), 2u);
    const wxRect upper = view->GetOpenEntries()[0].rect;
    EXPECT_EQ(recent[0].rect.y, upper.y + upper.height + 60);
    GuiTest::Drive([&] {
        const wxPoint at = GuiTest::OnGuiThread([&] {
            const wxRect tile = view->GetRecentEntries()[1].rect;
            return view->ClientToScreen(wxPoint(tile.x + tile.width / 2, tile.y + tile.height / 2));
        });
        GuiTest::ClickAt(at.x, at.y);
        GuiTest::WaitUntil([&] { return !opened.empty(); }, 5s);
    });
    EXPECT_EQ(opened, std::vector<fs::path>{c});
    frame->Destroy();
    wxTheApp->ProcessIdle();
    PDFDocument::SetServices({});
}

}  // namespace
