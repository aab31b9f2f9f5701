#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/document/page_edits/page_margin_fit.h"
#include "app/document/page_edits/page_numbering.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/text/blocks/text_block.h"

namespace {

using Core::Testing::PdfBuilder;
using Core::Testing::TestDocument;

constexpr const char* kHelvetica =
    "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> "
    "/XObject << /Im1 6 0 R >> >>";

// Pages of 600 by 800 with one line of text each, turned by the rotations given; object 6 is
// a 2 by 2 grey image that a page's content may place.
std::map<uint32_t, std::string> Pages(const std::vector<int>& rotations,
                                      const std::string& content =
                                          "BT /F1 12 Tf 100 400 Td "
                                          "(Body) Tj ET") {
    std::map<uint32_t, std::string> objects;
    std::string kids;
    for (size_t i = 0; i < rotations.size(); ++i) {
        const auto page = static_cast<uint32_t>(10 + i);
        kids += std::to_string(page) + " 0 R ";
        objects[page] = "<< /Type /Page /Parent 2 0 R /Rotate " + std::to_string(rotations[i]) +
                        " /Contents 5 0 R " + kHelvetica + " >>";
    }
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(rotations.size()) +
                 " /MediaBox [0 0 600 800] >>";
    objects[5] = PdfBuilder::Stream("", content);
    objects[6] = PdfBuilder::Stream(
        "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
        "/BitsPerComponent 8",
        std::string("\x40\x80\xC0\xFF", 4));
    return objects;
}

std::u16string BlockText(Core::Page& page, size_t block) {
    std::lock_guard content(page.GetContentLock());
    return page.GetTextBlock(block).GetText();
}

Math::Rectangle BlockBox(Core::Page& page, size_t block) {
    std::lock_guard content(page.GetContentLock());
    return page.GetTextBlock(block).GetBoundingBox();
}

class PageEditsTest : public Core::Testing::DocumentTest {};

// The texts of the numbering table, from the cases the page-number dialog offers.
TEST_F(PageEditsTest, NumbersAreFormattedFromTheStartAndTheLastNumber) {
    struct Case {
        int pages;
        PageNumberSettings settings;
        int32_t index;
        std::u16string text;
    };
    const Case cases[] = {
        {3, {5, 0, 1}, 1, u"Page 2 of 3"},
        {5, {3, 0, 10}, 0, u"10/14"},
        {5, {0, 0, 1}, 2, u"3"},
        {5, {1, 0, 1}, 4, u"-5-"},
        {5, {2, 0, 0}, 0, u"0 of 4"},
        {5, {4, 0, 7}, 3, u"Page 10"},
        {5, {6, 0, 1}, 0, u""},
        {5, {-1, 0, 1}, 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.format);
        const std::unique_ptr<TestDocument> document = Open(Pages(std::vector<int>(c.pages, 0)));
        EXPECT_EQ(PageNumbering(*document, c.settings).FormatText(c.index), c.text);
    }
}

// Where the number's block lands, as the page is shown: position 0 touches the shown top and
// left edges, 1 bottom and left, 2 top and right, 3 bottom and right, 4 the top edge centred, 5
// the bottom edge centred. Each rotation turns the shown edges onto other edges of the page.
TEST_F(PageEditsTest, EveryPositionTouchesItsEdgesOfThePageAsShown) {
    const std::unique_ptr<TestDocument> document = Open(Pages({0, 90, 180, 270}));
    constexpr float W = 600;
    constexpr float H = 800;
    enum Edge { kTop, kBottom, kLeft, kRight };
    // The page edge that is shown as each edge, per quarter turn (turned clockwise).
    const char* const shown[4][4] = {
        {"y=H", "y=0", "x=0", "x=W"},
        {"x=0", "x=W", "y=0", "y=H"},
        {"y=0", "y=H", "x=W", "x=0"},
        {"x=W", "x=0", "y=H", "y=0"},
    };
    const auto touches = [&](const Math::Rectangle& box, const std::string& edge) {
        if (edge == "y=H")
            return std::fabs(box.top - H) < 0.01f;
        if (edge == "y=0")
            return std::fabs(box.bottom) < 0.01f;
        if (edge == "x=0")
            return std::fabs(box.left) < 0.01f;
        return std::fabs(box.right - W) < 0.01f;
    };
    // The centre across the shown page: on a quarter-turned page that is the page's y.
    const auto centred = [&](const Math::Rectangle& box, int turn) {
        return turn % 2 == 0 ? std::fabs((box.left + box.right) / 2 - W / 2) < 0.01f
                             : std::fabs((box.bottom + box.top) / 2 - H / 2) < 0.01f;
    };
    const std::vector<std::vector<Edge>> edges = {
        {kTop, kLeft}, {kBottom, kLeft}, {kTop, kRight}, {kBottom, kRight}, {kTop}, {kBottom}};
    for (int32_t position = 0; position < 6; ++position) {
        PageNumbering numbering(*document, {0, position, 1});
        const std::vector<NumberedPage> numbered = numbering.Run({0, 1, 2, 3});
        ASSERT_EQ(numbered.size(), 4u);
        for (int turn = 0; turn < 4; ++turn) {
            SCOPED_TRACE("position " + std::to_string(position) + ", rotation " +
                         std::to_string(turn * 90));
            const Math::Rectangle& box = numbered[static_cast<size_t>(turn)].box;
            for (const Edge edge : edges[static_cast<size_t>(position)])
                EXPECT_TRUE(touches(box, shown[turn][edge]))
                    << shown[turn][edge] << " box " << box.left << "," << box.bottom << ","
                    << box.right << "," << box.top;
            if (position >= 4)
                EXPECT_TRUE(centred(box, turn));
            // 14 points high as shown, the digit's width wide.
            const float across = turn % 2 == 0 ? box.Height() : box.Width();
            EXPECT_GT(across, 10.0f);
            EXPECT_LT(across, 20.0f);
        }
        document->GetUndoHistory().Undo(*document);
    }
}

TEST_F(PageEditsTest, OneRunIsOneUndoAndTheBlocksHoldTheNumbers) {
    const std::unique_ptr<TestDocument> document = Open(Pages({0, 0, 0}));
    PageNumbering numbering(*document, {5, 3, 1});
    const std::vector<NumberedPage> numbered = numbering.Run({0, 1, 2});
    ASSERT_EQ(numbered.size(), 3u);
    EXPECT_EQ(document->GetUndoHistory().GetCount(), 1u);
    // An undo step tells the document through its history, not beside it.
    EXPECT_EQ(document->modifiedCalls, 0);
    EXPECT_TRUE(document->GetCaret().IsAttachedTo(nullptr) || !document->GetCaret().IsPlaced());
    for (int32_t i = 0; i < 3; ++i) {
        Core::Page& page = *document->GetPage(i);
        EXPECT_TRUE(page.IsModified());
        ASSERT_EQ(page.GetTextBlockCount(), 2u);
        const std::u16string expected = u"Page " + std::u16string(1, u'1' + i) + u" of 3";
        EXPECT_EQ(BlockText(page, 1), expected + u"\r\n");
        EXPECT_EQ(numbered[static_cast<size_t>(i)].text, expected);
        // The block is as wide as its words: one line.
        const Math::Rectangle box = BlockBox(page, 1);
        EXPECT_LT(box.Height(), 20.0f);
    }
    const Math::Rectangle placed = BlockBox(*document->GetPage(2), 1);
    // What the number shows ends at the bottom right corner.
    EXPECT_NEAR(numbered[2].box.right, 600.0f, 0.01f);
    EXPECT_NEAR(numbered[2].box.bottom, 0.0f, 0.01f);
    document->GetUndoHistory().Undo(*document);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(document->GetPage(i)->GetTextBlockCount(), 1u) << i;
    document->GetUndoHistory().Redo(*document);
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_EQ(document->GetPage(i)->GetTextBlockCount(), 2u);
    // Back where the run put it.
    const Math::Rectangle redone = BlockBox(*document->GetPage(2), 1);
    EXPECT_FLOAT_EQ(redone.left, placed.left);
    EXPECT_FLOAT_EQ(redone.bottom, placed.bottom);
    EXPECT_FLOAT_EQ(redone.right, placed.right);
    EXPECT_FLOAT_EQ(redone.top, placed.top);
}

TEST_F(PageEditsTest, IndexesPastThePagesAreSkippedAndAnEmptyRunRecordsNothing) {
    const std::unique_ptr<TestDocument> document = Open(Pages({0, 0}));
    PageNumbering numbering(*document, {0, 0, 1});
    const std::vector<NumberedPage> numbered = numbering.Run({5, 1, -1});
    ASSERT_EQ(numbered.size(), 1u);
    EXPECT_EQ(numbered[0].pageIndex, 1);
    EXPECT_EQ(numbered[0].text, u"2");
    EXPECT_EQ(document->GetPage(0)->GetTextBlockCount(), 0u);
    EXPECT_TRUE(numbering.Run({2, 7}).empty());
    EXPECT_EQ(document->GetUndoHistory().GetCount(), 1u);
    // An undo step tells the document through its history, not beside it.
    EXPECT_EQ(document->modifiedCalls, 0);
    // A format outside the table gives a block without text.
    PageNumbering blank(*document, {6, 0, 1});
    ASSERT_EQ(blank.Run({0}).size(), 1u);
    // The body line's block, then the number's.
    ASSERT_EQ(document->GetPage(0)->GetTextBlockCount(), 2u);
    EXPECT_EQ(BlockText(*document->GetPage(0), 1), u"\r\n");
}

// The shift of an item into the area 100..500 by 100..700, worked out by hand.
TEST_F(PageEditsTest, ShiftsBringItemsInsideWithTheLeftAndTopEdgesWinning) {
    const Math::Rectangle area(100, 700, 500, 100);
    struct Case {
        const char* what;
        Math::Rectangle item;
        Math::Point shift;
    };
    const Case cases[] = {
        {"inside", {200, 600, 300, 500}, {0, 0}},
        {"on the edges", {100, 700, 500, 100}, {0, 0}},
        {"out on the left", {50, 600, 150, 500}, {50, 0}},
        {"out on the right", {450, 600, 550, 500}, {-50, 0}},
        {"wider, out on the right", {300, 600, 720, 500}, {-200, 0}},
        {"wider, out on the left", {80, 600, 520, 500}, {20, 0}},
        {"above the top", {200, 750, 300, 650}, {0, -50}},
        {"below the bottom", {200, 150, 300, 50}, {0, 50}},
        {"below, too tall to go up all the way", {200, 680, 300, 60}, {0, 20}},
        {"taller, out at the top", {200, 760, 300, 20}, {0, -60}},
        {"out on two sides", {40, 720, 140, 640}, {60, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Math::Point shift = PageMarginFit::Shift(Math::Tetragon(c.item), area);
        EXPECT_FLOAT_EQ(shift.x, c.shift.x);
        EXPECT_FLOAT_EQ(shift.y, c.shift.y);
    }
    // A turned item by its corners: a diamond reaching 20 below the bottom.
    const Math::Tetragon diamond({200, 80}, {150, 130}, {200, 180}, {250, 130});
    const Math::Point up = PageMarginFit::Shift(diamond, area);
    EXPECT_FLOAT_EQ(up.x, 0);
    EXPECT_FLOAT_EQ(up.y, 20);
}

TEST_F(PageEditsTest, FittingMovesBlocksAndImagesInsideAsOneUndo) {
    // A line at the left edge, 20 points out, and an image 100 by 50 whose bottom is 30 below
    // the bottom margin.
    const std::unique_ptr<TestDocument> document =
        Open(Pages({0}, "BT /F1 12 Tf 52 400 Td (Body) Tj ET q 100 0 0 50 200 42 cm /Im1 Do Q"));
    Core::Page& page = *document->GetPage(0);
    page.Load();
    PageMarginFit fit(*document, {72, 72, 72, 72});
    const std::vector<MovedPageItem> moved = fit.Run({0});
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].kind, MovedPageItem::kTextBlock);
    EXPECT_NEAR(moved[0].after.left, 72.0f, 0.01f);
    EXPECT_NEAR(moved[0].after.left - moved[0].before.left, 20.0f, 0.01f);
    EXPECT_NEAR(BlockBox(page, 0).left, 72.0f, 0.01f);
    EXPECT_EQ(moved[1].kind, MovedPageItem::kImage);
    EXPECT_NEAR(moved[1].before.bottom, 42.0f, 0.01f);
    EXPECT_NEAR(moved[1].after.bottom, 72.0f, 0.01f);
    Core::GraphicsObject* image = nullptr;
    {
        std::lock_guard content(page.GetContentLock());
        image = page.CollectImages().at(0);
        // Moved in page space: the scale stays, the translation grows by 30.
        EXPECT_FLOAT_EQ(image->params.ctm.a(), 100.0f);
        EXPECT_FLOAT_EQ(image->params.ctm.d(), 50.0f);
        EXPECT_FLOAT_EQ(image->params.ctm.e(), 200.0f);
        EXPECT_FLOAT_EQ(image->params.ctm.f(), 72.0f);
    }
    EXPECT_TRUE(page.IsModified());
    EXPECT_EQ(document->GetUndoHistory().GetCount(), 1u);
    // An undo step tells the document through its history, not beside it.
    EXPECT_EQ(document->modifiedCalls, 0);
    document->GetUndoHistory().Undo(*document);
    EXPECT_NEAR(BlockBox(page, 0).left, 52.0f, 0.01f);
    EXPECT_FLOAT_EQ(image->params.ctm.f(), 42.0f);
}

TEST_F(PageEditsTest, FittingThatMovesNothingRecordsNothingAndReleasesThePagesItLoaded) {
    const std::unique_ptr<TestDocument> document = Open(Pages({0, 0, 0}));
    Core::Page& shown = *document->GetPage(1);
    shown.Load();
    PageMarginFit fit(*document, {72, 72, 72, 72});
    EXPECT_TRUE(fit.Run({0, 1, 2, 9}).empty());
    EXPECT_EQ(document->GetUndoHistory().GetCount(), 0u);
    EXPECT_EQ(document->modifiedCalls, 0);
    EXPECT_FALSE(document->GetPageRepository().Find(0)->IsLoaded());
    EXPECT_FALSE(document->GetPageRepository().Find(2)->IsLoaded());
    // The page a view holds stays loaded.
    EXPECT_TRUE(shown.IsLoaded());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(document->GetPageRepository().Find(i)->IsModified()) << i;
    // A page loaded for the run and changed by it stays loaded.
    const std::unique_ptr<TestDocument> wide = Open(Pages({0}, "BT /F1 12 Tf 2 400 Td (x) Tj ET"));
    ASSERT_EQ(PageMarginFit(*wide, {72, 72, 72, 72}).Run({0}).size(), 1u);
    EXPECT_TRUE(wide->GetPageRepository().Find(0)->IsLoaded());
}

}  // namespace
