#include <gtest/gtest.h>

#include <algorithm>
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
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/vector_image.h"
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

TEST_F(PageEditsTest, FittingMovesBlocksAndImagesInsideTogetherAsOneUndo) {
    // A line at the left edge, 20 points out, and an image 100 by 50 whose bottom is 30 below
    // the bottom margin: both move by the one shift that brings them both inside, 20 to the
    // right and 30 up.
    const std::unique_ptr<TestDocument> document =
        Open(Pages({0}, "BT /F1 12 Tf 52 400 Td (Body) Tj ET q 100 0 0 50 200 42 cm /Im1 Do Q"));
    Core::Page& page = *document->GetPage(0);
    page.Load();
    PageMarginFit fit(*document, {72, 72, 72, 72});
    const std::vector<MovedPageItem> moved = fit.Run({0});
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_TRUE(fit.GetUnfitted().empty());
    EXPECT_EQ(moved[0].kind, MovedPageItem::kTextBlock);
    EXPECT_NEAR(moved[0].after.left, 72.0f, 0.01f);
    EXPECT_NEAR(moved[0].after.left - moved[0].before.left, 20.0f, 0.01f);
    EXPECT_NEAR(moved[0].after.bottom - moved[0].before.bottom, 30.0f, 0.01f);
    EXPECT_NEAR(BlockBox(page, 0).left, 72.0f, 0.01f);
    EXPECT_EQ(moved[1].kind, MovedPageItem::kImage);
    EXPECT_NEAR(moved[1].before.bottom, 42.0f, 0.01f);
    EXPECT_NEAR(moved[1].after.bottom, 72.0f, 0.01f);
    Core::GraphicsObject* image = nullptr;
    {
        std::lock_guard content(page.GetContentLock());
        image = page.CollectImages().at(0);
        // Moved in page space: the scale stays, the translation grows by (20, 30).
        EXPECT_FLOAT_EQ(image->params.ctm.a(), 100.0f);
        EXPECT_FLOAT_EQ(image->params.ctm.d(), 50.0f);
        EXPECT_FLOAT_EQ(image->params.ctm.e(), 220.0f);
        EXPECT_FLOAT_EQ(image->params.ctm.f(), 72.0f);
    }
    EXPECT_TRUE(page.IsModified());
    EXPECT_EQ(document->GetUndoHistory().GetCount(), 1u);
    // An undo step tells the document through its history, not beside it.
    EXPECT_EQ(document->modifiedCalls, 0);
    document->GetUndoHistory().Undo(*document);
    EXPECT_NEAR(BlockBox(page, 0).left, 52.0f, 0.01f);
    EXPECT_FLOAT_EQ(image->params.ctm.e(), 200.0f);
    EXPECT_FLOAT_EQ(image->params.ctm.f(), 42.0f);
}

// The blocks of the page, by their first word.
std::map<std::u16string, Math::Rectangle> BlocksByText(Core::Page& page) {
    std::map<std::u16string, Math::Rectangle> boxes;
    std::lock_guard content(page.GetContentLock());
    for (size_t b = 0; b < page.GetTextBlockCount(); ++b) {
        std::u16string text = page.GetTextBlock(b).GetText();
        text = text.substr(0, text.find_first_of(u" \r\n"));
        boxes[text] = page.GetTextBlock(b).GetBoundingBox();
    }
    return boxes;
}

// A heading over a paragraph, both out at the left, the heading out at the top as well: the
// heading comes down onto the top margin and the paragraph under it comes down as far, so the
// gap between them stays, and both come 12 to the right onto the left margin.
TEST_F(PageEditsTest, AHeadingAndTheParagraphUnderItKeepTheirDistance) {
    const std::unique_ptr<TestDocument> document =
        Open(Pages({0},
                   "BT /F1 18 Tf 60 735 Td (Heading) Tj ET "
                   "BT /F1 12 Tf 60 705 Td (Paragraph) Tj ET"));
    Core::Page& page = *document->GetPage(0);
    page.Load();
    page.BuildTextBlocks();
    const auto before = BlocksByText(page);
    ASSERT_EQ(before.size(), 2u);
    ASSERT_GT(before.at(u"Heading").top, 728.0f);
    PageMarginFit fit(*document, {72, 72, 72, 72});
    EXPECT_EQ(fit.Run({0}).size(), 2u);
    EXPECT_TRUE(fit.GetUnfitted().empty());
    const auto after = BlocksByText(page);
    const float down = before.at(u"Heading").top - 728.0f;
    for (const std::u16string text : {u"Heading", u"Paragraph"}) {
        EXPECT_NEAR(after.at(text).left, before.at(text).left + 12.0f, 0.01f);
        EXPECT_NEAR(after.at(text).top, before.at(text).top - down, 0.01f);
    }
    // Still one above the other, as far apart as before.
    EXPECT_NEAR(after.at(u"Heading").bottom - after.at(u"Paragraph").top,
                before.at(u"Heading").bottom - before.at(u"Paragraph").top, 0.01f);
}

// A ruled table of two by two cells 50 points out at the left: its rules move with its texts,
// each text staying inside its cell.
TEST_F(PageEditsTest, ARuledTableMovesAsOneWithItsRules) {
    const std::unique_ptr<TestDocument> document =
        Open(Pages({0},
                   "0.5 w 22 500 200 40 re S 22 520 m 222 520 l S 122 500 m 122 540 l S "
                   "BT /F1 10 Tf 27 526 Td (A1) Tj ET BT /F1 10 Tf 127 526 Td (B1) Tj ET "
                   "BT /F1 10 Tf 27 506 Td (A2) Tj ET BT /F1 10 Tf 127 506 Td (B2) Tj ET"));
    Core::Page& page = *document->GetPage(0);
    page.Load();
    page.BuildTextBlocks();
    const auto before = BlocksByText(page);
    ASSERT_EQ(before.size(), 4u);
    PageMarginFit fit(*document, {72, 72, 72, 72});
    const std::vector<MovedPageItem> moved = fit.Run({0});
    EXPECT_TRUE(fit.GetUnfitted().empty());
    // Four texts and three paths; the table's left rule, grown by half its width (its box from
    // 21.75), lands on the margin: 50.25 to the right.
    ASSERT_EQ(moved.size(), 7u);
    for (const MovedPageItem& item : moved) {
        EXPECT_NEAR(item.after.left - item.before.left, 50.25f, 0.01f) << item.kind << item.index;
        EXPECT_NEAR(item.after.bottom - item.before.bottom, 0.0f, 0.01f);
    }
    EXPECT_NEAR(std::min_element(moved.begin(), moved.end(),
                                 [](const MovedPageItem& a, const MovedPageItem& b) {
                                     return a.after.left < b.after.left;
                                 })
                    ->after.left,
                72.0f, 0.01f);
    const auto after = BlocksByText(page);
    // The inner rule now at 172.25: the first column's texts stay left of it, the second's
    // right of it.
    for (const std::u16string text : {u"A1", u"A2"})
        EXPECT_LT(after.at(text).right, 172.25f) << std::string(text.begin(), text.end());
    for (const std::u16string text : {u"B1", u"B2"})
        EXPECT_GT(after.at(text).left, 172.25f) << std::string(text.begin(), text.end());
}

// A line wider than the area stays where it is, named; the short line under it still comes
// onto the left margin.
TEST_F(PageEditsTest, ABlockWiderThanTheAreaStaysAndIsNamed) {
    const std::unique_ptr<TestDocument> document =
        Open(Pages({0},
                   "BT /F1 40 Tf 30 600 Td (Wide wide wide wide wide line) Tj ET "
                   "BT /F1 12 Tf 60 560 Td (Short) Tj ET"));
    Core::Page& page = *document->GetPage(0);
    page.Load();
    page.BuildTextBlocks();
    const auto before = BlocksByText(page);
    ASSERT_GT(before.at(u"Wide").right - before.at(u"Wide").left, 456.0f);
    PageMarginFit fit(*document, {72, 72, 72, 72});
    const std::vector<MovedPageItem> moved = fit.Run({0});
    const auto after = BlocksByText(page);
    EXPECT_NEAR(after.at(u"Wide").left, before.at(u"Wide").left, 0.01f);
    EXPECT_NEAR(after.at(u"Short").left, 72.0f, 0.01f);
    ASSERT_EQ(moved.size(), 1u);
    ASSERT_EQ(fit.GetUnfitted().size(), 1u);
    const UnfittedPageBlock& left = fit.GetUnfitted()[0];
    // Too wide; up and down it lies inside.
    EXPECT_EQ(left.across, UnfittedPageBlock::kTooLarge);
    EXPECT_EQ(left.upAndDown, UnfittedPageBlock::kInside);
    ASSERT_EQ(left.items.size(), 1u);
    EXPECT_EQ(left.items[0].kind, PageItemRef::kTextBlock);
    EXPECT_NEAR(left.area.left, 72.0f, 0.01f);
    EXPECT_NEAR(left.area.right, 528.0f, 0.01f);
}

// The lines of a paragraph, each a text object of its own as office programs write them, go
// together: where the first line is wider than the area (456 points inside margins of 72), the
// short lines under it stay too, at single, one and a half and double spacing. The paragraph
// after a larger gap, and a heading over the paragraph, come onto the left margin; one set
// right under the last line, with no space between, cannot be told from a fourth line.
TEST_F(PageEditsTest, TheLinesOfAParagraphStayWithItsWidestLine) {
    struct Case {
        const char* spacing;
        float pitch;
        float paragraphGap;
    };
    // Helvetica of 12 points: single spacing sets lines 13.8 apart (1.15 em).
    const Case cases[] = {{"single", 13.8f, 10.0f},
                          {"one and a half", 20.7f, 10.0f},
                          {"double", 27.6f, 12.0f},
                          {"single, no space after", 13.8f, 0.0f}};
    const std::string wide(80, 'W');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        std::string content = "BT /F1 18 Tf 30 700 Td (Heading) Tj ET ";
        const float first = 700.0f - 24.0f;
        const char* lines[] = {"Wide", "Second", "Last"};
        for (int i = 0; i < 3; ++i) {
            const std::string text = i == 0 ? std::string("Wide ") + wide : lines[i];
            content += "BT /F1 12 Tf 30 " + std::to_string(first - c.pitch * i) + " Td (" + text +
                       ") Tj ET ";
        }
        content += "BT /F1 12 Tf 30 " + std::to_string(first - c.pitch * 3 - c.paragraphGap) +
                   " Td (Next paragraph) Tj ET";
        const std::unique_ptr<TestDocument> document = Open(Pages({0}, content));
        Core::Page& page = *document->GetPage(0);
        page.Load();
        page.BuildTextBlocks();
        const auto before = BlocksByText(page);
        ASSERT_EQ(before.size(), 5u);
        ASSERT_GT(before.at(u"Wide").right - before.at(u"Wide").left, 456.0f);
        PageMarginFit fit(*document, {72, 72, 72, 72});
        fit.Run({0});
        const auto after = BlocksByText(page);
        for (const std::u16string text : {u"Wide", u"Second", u"Last"})
            EXPECT_NEAR(after.at(text).left, 30.0f, 0.01f) << std::string(text.begin(), text.end());
        // Without space after the paragraph, the next one reads as its fourth line.
        EXPECT_NEAR(after.at(u"Next").left, c.paragraphGap > 0.0f ? 72.0f : 30.0f, 0.01f);
        EXPECT_NEAR(after.at(u"Heading").left, 72.0f, 0.01f);
        // One block left where it was: the paragraph's lines.
        ASSERT_EQ(fit.GetUnfitted().size(), 1u);
        EXPECT_EQ(fit.GetUnfitted()[0].items.size(), c.paragraphGap > 0.0f ? 3u : 4u);
    }
}

// A filled rectangle under the whole page is its background: it stays, and the text on it
// comes inside on its own.
TEST_F(PageEditsTest, ABackgroundOfThePageStays) {
    const std::unique_ptr<TestDocument> document =
        Open(Pages({0}, "0.9 g 0 0 600 800 re f 0 g BT /F1 12 Tf 60 400 Td (Body) Tj ET"));
    Core::Page& page = *document->GetPage(0);
    page.Load();
    PageMarginFit fit(*document, {72, 72, 72, 72});
    const std::vector<MovedPageItem> moved = fit.Run({0});
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].kind, MovedPageItem::kTextBlock);
    EXPECT_NEAR(moved[0].after.left, 72.0f, 0.01f);
    EXPECT_TRUE(fit.GetUnfitted().empty());
}

// The reasons of the blocks a run names, by the first word of a text block or "image".
using Reasons =
    std::map<std::string, std::pair<UnfittedPageBlock::Reason, UnfittedPageBlock::Reason>>;

Reasons ReasonsOf(Core::Page& page, const std::vector<UnfittedPageBlock>& unfitted) {
    Reasons reasons;
    std::lock_guard content(page.GetContentLock());
    for (const UnfittedPageBlock& left : unfitted) {
        std::string name = "image";
        if (left.items.at(0).kind == PageItemRef::kTextBlock) {
            const std::u16string text =
                page.GetTextBlock(static_cast<size_t>(left.items[0].index)).GetText();
            const std::u16string word = text.substr(0, text.find_first_of(u" \r\n"));
            name = std::string(word.begin(), word.end());
        }
        reasons[name] = {left.across, left.upAndDown};
    }
    return reasons;
}

// A picture taller than the area stays where it is; a caption above it would come down over
// it: nothing of the page moves. The picture is named for its height, the caption for what it
// would cover, and a note out at the left, which could have come inside, because the page
// stays.
TEST_F(PageEditsTest, AMoveThatWouldLayOneBlockOverAnotherMovesNothing) {
    const std::unique_ptr<TestDocument> document =
        Open(Pages({0},
                   "q 100 0 0 700 200 40 cm /Im1 Do Q BT /F1 12 Tf 210 765 Td (Caption) Tj ET "
                   "BT /F1 12 Tf 40 400 Td (Note) Tj ET"));
    Core::Page& page = *document->GetPage(0);
    page.Load();
    page.BuildTextBlocks();
    PageMarginFit fit(*document, {72, 72, 72, 72});
    EXPECT_TRUE(fit.Run({0}).empty());
    EXPECT_EQ(document->GetUndoHistory().GetCount(), 0u);
    using R = UnfittedPageBlock;
    EXPECT_EQ(ReasonsOf(page, fit.GetUnfitted()),
              (Reasons{{"image", {R::kInside, R::kTooLarge}},
                       {"Caption", {R::kInside, R::kWouldCover}},
                       {"Note", {R::kPageStays, R::kInside}}}));
}

// Each block is named in the directions it sticks out of the area (72 to 528 by 72 to 728) with
// that direction's reason; in the other it may have moved inside.
TEST_F(PageEditsTest, EachDirectionNamesItsOwnReason) {
    const std::string wide = "(Wide " + std::string(40, 'W') + ") Tj";
    struct Case {
        const char* what;
        std::string content;
        Reasons reasons;
    };
    using R = UnfittedPageBlock;
    const Case cases[] = {
        // "Wide" and 40 W's from 30, wider than the area's 456 points; out at the top, it comes
        // down inside.
        {"a wide line above the top margin",
         "BT /F1 12 Tf 30 760 Td " + wide + " ET",
         {{"Wide", {R::kTooLarge, R::kInside}}}},
        // 700 high: too high; out at the left, it comes right inside.
        {"a tall picture out at the left",
         "q 100 0 0 700 40 40 cm /Im1 Do Q",
         {{"image", {R::kInside, R::kTooLarge}}}},
        // From 20 to 790 together: higher than the area. The wide line stays across for its
        // width; the short one comes right onto the margin.
        {"a wide line at the top, a short one at the bottom",
         "BT /F1 12 Tf 30 780 Td " + wide + " ET BT /F1 12 Tf 40 20 Td (Short) Tj ET",
         {{"Wide", {R::kTooLarge, R::kContentsTooLarge}},
          {"Short", {R::kInside, R::kContentsTooLarge}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<TestDocument> document = Open(Pages({0}, c.content));
        Core::Page& page = *document->GetPage(0);
        page.Load();
        page.BuildTextBlocks();
        PageMarginFit fit(*document, {72, 72, 72, 72});
        fit.Run({0});
        EXPECT_EQ(ReasonsOf(page, fit.GetUnfitted()), c.reasons);
    }
}

// A list as office programs set it: each sign a text of its own, 13.6 points left of its item's
// first line, and the items' lines one paragraph, wider than the area, with the line above. The
// signs, out at the left, would come onto the margin and over their items' words while the
// paragraph stays across: nothing of the page moves, and no sign lies over a word.
TEST_F(PageEditsTest, ListSignsDoNotMoveOntoTheirItems) {
    // The paragraph begins with a line further left, as a list set inside a paragraph does.
    std::string content = "BT /F1 12 Tf 30 713.8 Td (Intro words) Tj ET ";
    for (int item = 0; item < 3; ++item) {
        const float top = 700.0f - 41.4f * static_cast<float>(item);
        content += "BT /F1 8 Tf 40.8 " + std::to_string(top + 2.0f) + " Td (o) Tj ET ";
        content += "BT /F1 12 Tf 58.8 " + std::to_string(top) + " Td (Item " +
                   std::string(40, 'W') + ") Tj ET ";
        for (int line = 1; line < 3; ++line)
            content += "BT /F1 12 Tf 58.8 " + std::to_string(top - 13.8f * line) +
                       " Td (more words) Tj ET ";
    }
    const std::unique_ptr<TestDocument> document = Open(Pages({0}, content));
    Core::Page& page = *document->GetPage(0);
    page.Load();
    page.BuildTextBlocks();
    std::vector<Math::Rectangle> signs;
    std::vector<Math::Rectangle> lines;
    {
        std::lock_guard lock(page.GetContentLock());
        for (size_t b = 0; b < page.GetTextBlockCount(); ++b)
            (page.GetTextBlock(b).GetText().starts_with(u"o") ? signs : lines)
                .push_back(page.GetTextBlock(b).GetBoundingBox());
    }
    ASSERT_EQ(signs.size(), 3u);
    ASSERT_EQ(lines.size(), 10u);
    PageMarginFit fit(*document, {72, 72, 72, 72});
    EXPECT_TRUE(fit.Run({0}).empty());
    {
        std::lock_guard lock(page.GetContentLock());
        for (size_t b = 0; b < page.GetTextBlockCount(); ++b) {
            const Math::Rectangle box = page.GetTextBlock(b).GetBoundingBox();
            if (!page.GetTextBlock(b).GetText().starts_with(u"o"))
                continue;
            EXPECT_NEAR(box.left, 40.8f, 0.5f);
            for (const Math::Rectangle& line : lines)
                EXPECT_FALSE(box.left < line.right && line.left < box.right &&
                             std::min(box.bottom, box.top) < std::max(line.bottom, line.top) &&
                             std::min(line.bottom, line.top) < std::max(box.bottom, box.top));
        }
    }
    size_t named = 0;
    for (const UnfittedPageBlock& left : fit.GetUnfitted())
        named += left.items.size() == 1 && left.across == UnfittedPageBlock::kWouldCover ? 1 : 0;
    EXPECT_EQ(named, 3u);
}

// The stroked paths of the content that draw through a clip.
void ClippedStrokes(Core::PageElement& element, std::vector<Core::VectorImage*>& paths) {
    if (auto* sequence = dynamic_cast<Core::PageElementSequence*>(&element)) {
        for (const std::unique_ptr<Core::PageElement>& child : sequence->GetChildren())
            ClippedStrokes(*child, paths);
        return;
    }
    auto* path = dynamic_cast<Core::VectorImage*>(&element);
    if (path != nullptr && path->GetPaintOperation() == Core::VectorImage::Stroke &&
        path->params.clipping != nullptr && !path->params.clipping->GetObjects().empty())
        paths.push_back(path);
}

// A plot as TeX's drawing packages set it, on a tinted background that reaches 42 points into
// the left margin and 12 into the top one: its curve clipped to the axes' frame, tick labels
// of a ten with a raised exponent, the axis label right under the ticks. It moves as one by
// (42.5, -12.5) (a path's box is grown by half the line width, 1 here): every label exactly as
// far (its raised part and its baseline kept), the clip with the curve, so that the curve shows
// as much of itself as before.
TEST_F(PageEditsTest, APlotMovesAsOneWithItsClipAndItsRaisedLabels) {
    const std::unique_ptr<TestDocument> document =
        Open(Pages({0},
                   "q 0.95 0.95 0.8 rg 30 500 250 240 re f Q "
                   "q 60 540 200 150 re W n 0 0 1 RG 40 700 m 280 520 l S Q "
                   "0.5 w 60 540 200 150 re S "
                   "BT /F1 10 Tf 35 680 Td (10) Tj 11.1 3.6 Td /F1 7 Tf (-1) Tj ET "
                   "BT /F1 10 Tf 120 527 Td (10) Tj 11.1 3.6 Td /F1 7 Tf (2) Tj ET "
                   "BT /F1 10 Tf 110 515 Td (Degrees) Tj ET"));
    Core::Page& page = *document->GetPage(0);
    page.Load();
    page.BuildTextBlocks();
    std::vector<Core::VectorImage*> curves;
    Math::Rectangle clipBefore;
    {
        std::lock_guard content(page.GetContentLock());
        ClippedStrokes(page.GetContent(), curves);
        ASSERT_EQ(curves.size(), 1u);
        clipBefore = curves[0]->params.clipping->GetBoundingBox();
    }
    EXPECT_NEAR(clipBefore.left, 60.0f, 0.01f);
    PageMarginFit fit(*document, {72, 72, 72, 72});
    const std::vector<MovedPageItem> moved = fit.Run({0});
    EXPECT_TRUE(fit.GetUnfitted().empty());
    size_t texts = 0;
    for (const MovedPageItem& item : moved) {
        SCOPED_TRACE(std::to_string(item.kind) + " " + std::to_string(item.index));
        texts += item.kind == MovedPageItem::kTextBlock ? 1 : 0;
        EXPECT_NEAR(item.after.left - item.before.left, 42.5f, 0.01f);
        EXPECT_NEAR(item.after.right - item.before.right, 42.5f, 0.01f);
        EXPECT_NEAR(item.after.top - item.before.top, -12.5f, 0.01f);
        EXPECT_NEAR(item.after.bottom - item.before.bottom, -12.5f, 0.01f);
    }
    EXPECT_GE(texts, 3u);
    {
        std::lock_guard content(page.GetContentLock());
        const Math::Rectangle clipAfter = curves[0]->params.clipping->GetBoundingBox();
        EXPECT_NEAR(clipAfter.left, clipBefore.left + 42.5f, 0.01f);
        EXPECT_NEAR(clipAfter.right, clipBefore.right + 42.5f, 0.01f);
        EXPECT_NEAR(std::max(clipAfter.top, clipAfter.bottom),
                    std::max(clipBefore.top, clipBefore.bottom) - 12.5f, 0.01f);
    }
    // Undone, the clip is where it was.
    document->GetUndoHistory().Undo(*document);
    std::lock_guard content(page.GetContentLock());
    EXPECT_NEAR(curves[0]->params.clipping->GetBoundingBox().left, 60.0f, 0.01f);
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
