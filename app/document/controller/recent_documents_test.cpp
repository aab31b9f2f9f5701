// The recent-documents pane without its window: the tile layout against hand computations, the
// two lists of six as documents open and close, and pictures that are missing.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/controller/recent_documents_test_support.h"
#include "app/document/controller/recent_documents_view.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Entry = RecentDocumentsView::Entry;
using namespace RecentDocumentsTesting;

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

}  // namespace
