// The retain job run in place (no GUI runs here) over reportlab documents: a logo picture and a
// footer line on pages 2 and 4 of five become an even-page header that pdfcore lists after a
// save, with every page drawn by pdftoppm as before, and one undo gives the source back; a
// selection that page 1 lacks changes nothing; a one-page document gets a header of every page;
// the progress stays within 0 to 100, the scans taking its first half.
#include "app/document/model/colontitle_mng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "app/document/model/retain_test_support.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/edit/undo/undo_history.h"

namespace {

using RetainTesting::BlockStartingWith;
using RetainTesting::HeadersOf;
using RetainTesting::ImagesOf;

struct Opened {
    explicit Opened(const std::filesystem::path& path) { EXPECT_TRUE(document.Load(path, {})); }
    // Runs before the document member is destroyed, so its workers are stopped while it still
    // exists.
    ~Opened() { document.StopPageWorkers(); }
    PDFDocument document;
};

TEST(ColontitleMng, ALogoAndFooterOnEvenPagesBecomeAnEvenPageHeaderThatUndoes) {
    const auto source = RetainTesting::MakeDocument("even", 5, "2, 4", "");
    Opened open(source);
    PDFDocument& document = open.document;
    // Pages are counted from 0 here, so index 1 is page 2, the first page with the logo.
    const std::vector<Core::PageElement*> logo = ImagesOf(document, 1);
    ASSERT_EQ(logo.size(), 1u);
    const int32_t footer = BlockStartingWith(document, 1, u"Quarterly");
    ASSERT_GE(footer, 0);
    std::vector<float> posted;
    std::mutex postedLock;
    document.GetRetainJob().SetProgressObserver([&](float value) {
        // Observers are called on whichever thread runs the job; the lock keeps the list sound if
        // that is the worker.
        const std::lock_guard lock(postedLock);
        posted.push_back(value);
    });

    EXPECT_TRUE(document.RetainAsHeader(1, logo, {footer}));
    EXPECT_EQ(document.GetRetainJob().GetResult(), ColontitleMng::kEvenPages);
    EXPECT_TRUE(document.IsModified());
    // Logo and footer line together make a single undo step, which the one Undo below depends on.
    EXPECT_EQ(document.GetUndoHistory().GetCount(), 1u);
    ASSERT_FALSE(posted.empty());
    EXPECT_TRUE(std::all_of(posted.begin(), posted.end(),
                            [](float v) { return v >= 0.0f && v <= 100.0f; }));
    // The reset to 0 is not posted, so the values only rise: pages 2 and 4 give 10 and 20, page 1
    // lacks the selection and gives 30, then 50 is posted before the build.
    EXPECT_TRUE(std::is_sorted(posted.begin(), posted.end()));
    EXPECT_FLOAT_EQ(posted.back(), 100.0f);
    // Both scans together take the first half: 5 pages at 10 each, then the build.
    EXPECT_NE(std::find(posted.begin(), posted.end(), 50.0f), posted.end());
    EXPECT_TRUE(document.IsHeaderContent(
        document.GetColontitleManager()->GetColontitles().front()->GetElements().front()));

    // Checked on a saved copy, so that the file itself must carry the header and not just the
    // model.
    const auto saved = RetainTesting::SaveCopy(document, "even-header.pdf");
    RetainTesting::Run({"qpdf", "--check", saved.string()});
    const std::string headers = HeadersOf(saved);
    EXPECT_NE(headers.find("header 1 kind 2 pages 2-4 even images 1"), std::string::npos)
        << headers;
    EXPECT_NE(headers.find("text \"Quarterly report footer\""), std::string::npos) << headers;
    // Both selected objects must share one header; a second one would mean that they were split.
    EXPECT_EQ(headers.find("header 2"), std::string::npos) << headers;
    const auto before = RetainTesting::Rendered(source, "even-source");
    const auto after = RetainTesting::Rendered(saved, "even-header");
    ASSERT_EQ(before.size(), 5u);
    ASSERT_EQ(after.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // A few pixels may differ, but a logo or a line lost or drawn twice out of place would
        // exceed the limit.
        EXPECT_LT(RetainTesting::DifferingPixels(before[i], after[i]), 20u) << "page " << i + 1;
    }

    document.GetUndoHistory().Undo(document);
    const auto undone = RetainTesting::SaveCopy(document, "even-undone.pdf");
    EXPECT_EQ(HeadersOf(undone).find("header 1"), std::string::npos) << HeadersOf(undone);
    const auto back = RetainTesting::Rendered(undone, "even-undone");
    ASSERT_EQ(back.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // Compared with the source's pictures again, not with those of the header version.
        EXPECT_LT(RetainTesting::DifferingPixels(before[i], back[i]), 20u) << "page " << i + 1;
    }
    // Equal pictures alone do not prove that the footer is still text; extracting it does.
    EXPECT_NE(RetainTesting::Run({"pdftotext", undone.string(), "-"}).find("Quarterly"),
              std::string::npos);
}

TEST(ColontitleMng, ASelectionThatPageOneLacksChangesNothing) {
    Opened open(RetainTesting::MakeDocument("odd-missing", 5, "", "3, 5"));
    PDFDocument& document = open.document;
    // Index 2 is page 3, so the odd pages are scanned first, from index 0. Page 1 has no such
    // picture, which ends the search at once: not even one parity holds, and the even pages are
    // never scanned.
    const std::vector<Core::PageElement*> stamp = ImagesOf(document, 2);
    ASSERT_EQ(stamp.size(), 1u);
    EXPECT_FALSE(document.RetainAsHeader(2, stamp, {}));
    EXPECT_EQ(document.GetRetainJob().GetResult(), ColontitleMng::kNotFound);
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(document.GetUndoHistory().HasActions());
    EXPECT_TRUE(document.GetColontitleManager()->IsEmpty());
    // The picture must still count as ordinary page content after the failed run.
    EXPECT_FALSE(document.IsHeaderContent(stamp.front()));
}

TEST(ColontitleMng, OnAOnePageDocumentTheOtherScanFindsNothingToRefuse) {
    Opened open(RetainTesting::MakeDocument("single", 1, "all", ""));
    PDFDocument& document = open.document;
    const std::vector<Core::PageElement*> logo = ImagesOf(document, 0);
    ASSERT_EQ(logo.size(), 1u);
    // The first scan covers index 0. The other would start at index 1, which is not below the
    // count of 1, so it returns true without looking at a page and the result is all pages.
    EXPECT_TRUE(document.RetainAsHeader(0, logo, {}));
    EXPECT_EQ(document.GetRetainJob().GetResult(), ColontitleMng::kAllPages);
    EXPECT_TRUE(document.IsModified());
    const std::string headers = HeadersOf(RetainTesting::SaveCopy(document, "single-header.pdf"));
    EXPECT_NE(headers.find("header 1 kind 1"), std::string::npos) << headers;
}

TEST(ColontitleMng, AnEmptySelectionOrAPageOutsideTheDocumentIsRefused) {
    Opened open(RetainTesting::MakeDocument("even", 5, "2, 4", ""));
    PDFDocument& document = open.document;
    EXPECT_FALSE(document.RetainHeaderFooter(1, {}, {}));
    // The elements are real ones from page 2; only the index is wrong, 9 in a document of 5 pages.
    EXPECT_FALSE(document.RetainAsHeader(9, ImagesOf(document, 1), {}));
    // A refused call must leave neither an undo step nor the modified mark behind.
    EXPECT_FALSE(document.GetUndoHistory().HasActions());
    EXPECT_FALSE(document.IsModified());
}

}  // namespace
