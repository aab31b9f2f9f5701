/*
 * Small pages are written as PDF content streams, run through the table stages, and compared by
 * their tables, cell text and free text. Grid, Text and Block produce the drawing operators;
 * Pipeline loads them and runs ExtractPageTables in its constructor; Cells and Free turn the
 * outcome into strings that are easy to compare. Coordinates grow upwards, so the upper row of a
 * grid has the larger y. The order in which the pieces are joined is their drawing order, and
 * several tests depend on it.
 */
#include "convert/page_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "convert/word_cell_text_param_analyser.h"
#include "engine/analysis/tables/objects_for_table_extractor.h"
#include "engine/analysis/tables/test_content_page.h"
#include "engine/analysis/tables/test_text_blocks.h"

namespace Converter {
namespace {

// Stroked rules along every x from the lowest to the highest y and along every y likewise.
std::string Grid(const std::vector<int>& xs, const std::vector<int>& ys) {
    // The lists must be in ascending order, as each rule runs from the first to the last value.
    // Three xs and three ys give six rules and a grid of two by two cells.
    std::string out = "0.5 w ";
    for (const int x : xs)
        out += std::to_string(x) + " " + std::to_string(ys.front()) + " m " + std::to_string(x) +
               " " + std::to_string(ys.back()) + " l ";
    for (const int y : ys)
        out += std::to_string(xs.front()) + " " + std::to_string(y) + " m " +
               std::to_string(xs.back()) + " " + std::to_string(y) + " l ";
    // One stroke operator ends all the rules, so the whole grid is a single path and not one path
    // per rule.
    return out + "S\n";
}

// One text object showing the text at (x, y), 8 units high, in the given text matrix's frame.
std::string Text(float x, float y, const std::string& text, const std::string& turn = "1 0 0 1") {
    // The turn gives the first four numbers of the text matrix, and x and y the last two. The text
    // goes into a PDF string as it is, so it must hold no backslash or unpaired parenthesis.
    return "BT /F1 8 Tf " + turn + " " + std::to_string(x) + " " + std::to_string(y) + " Tm (" +
           text + ") Tj ET\n";
}

// A small filled square that forms no table, far from everything else.
const std::string kDot = "500 10 2 2 re f\n";

std::string BlockText(const Core::TextBlock& block) {
    // "one", CR, LF, "two", CR, LF comes out as "one two": CR is dropped, LF becomes a space and
    // trailing spaces are cut. The cast to char suits ASCII text, which is what the tests draw.
    std::string out;
    // Paragraphs end with CR LF in place of a space.
    for (const char16_t c : block.GetText()) {
        if (c != u'\r')
            out += c == u'\n' ? ' ' : static_cast<char>(c);
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string Texts(const std::vector<Core::TextBlock>& blocks) {
    // A bar separates the blocks, so a result also shows how many there are: "outside|across" is
    // two blocks, while "outside across" would be one.
    std::string out;
    for (const Core::TextBlock& block : blocks)
        out += (out.empty() ? "" : "|") + BlockText(block);
    return out;
}

// The page run through the pipeline.
struct Pipeline {
    explicit Pipeline(const std::string& content,
                      std::shared_ptr<Core::BaseCellTextParamAnalyser> analyser =
                          std::make_shared<WordConverter::CellTextParamAnalyser>()) {
        // The context's page stays null, so these runs take no content lock and set no page box.
        page.Load(content);
        CollectPageElements(page.Sequence(), context.elements);
        ExtractPageTables(context, parts, analyser,
                          [this](float done) { reports.push_back(done); });
    }

    // Each cell's text by its place: rows from the top, cells from the left, "r,c" from 1.
    std::map<std::string, std::string> Cells(size_t entry = 0) {
        // An entry that does not exist makes at() throw, which is why tests assert the count of
        // tables before they ask for cells.
        std::vector<Core::Cell*> cells;
        context.tables.at(entry).table->CollectCells(cells);
        std::vector<float> tops;
        std::vector<float> lefts;
        for (const Core::Cell* cell : cells) {
            tops.push_back(cell->rect.top);
            lefts.push_back(cell->rect.left);
        }
        // The greatest top comes first, as the top row has the largest y. After duplicates are
        // removed, a position in these lists is a row or column number.
        std::sort(tops.begin(), tops.end(), std::greater<>());
        std::sort(lefts.begin(), lefts.end());
        tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
        lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
        std::map<std::string, std::string> out;
        for (const Core::Cell* cell : cells) {
            // Numbers start at 0. In the grid with xs 100, 200, 300 and ys 100, 150, 200 the tops
            // are 200 and 150 and the lefts 100 and 200, so the cell with top 150 and left 200 is
            // "1,1".
            const auto r = std::find(tops.begin(), tops.end(), cell->rect.top) - tops.begin();
            const auto c = std::find(lefts.begin(), lefts.end(), cell->rect.left) - lefts.begin();
            out[std::to_string(r) + "," + std::to_string(c)] = Texts(cell->textBlocks);
        }
        return out;
    }

    std::string Free() const { return Texts(context.freeText); }

    // Declared before the context and so destroyed after it, as the context's elements include the
    // page's own text.
    Core::Testing::ContentPage page;
    PageContext context;
    OwnedParts parts;
    std::vector<float> reports;
};

TEST(PageTablesTest, TextGoesIntoTheCellsThatWhollyHoldItTheRestStaysFree) {
    // "outside" lies above the grid, whose top is 200. "across" starts at x 190 and runs over the
    // rule at 200, so neither cell of the lower row wholly holds it.
    Pipeline run(Text(50, 300, "outside") + Grid({100, 200, 300}, {100, 150, 200}) +
                 Text(110, 170, "north") + Text(210, 170, "south") + Text(110, 120, "apples") +
                 Text(190, 120, "across"));
    ASSERT_EQ(run.context.tables.size(), 1u);
    EXPECT_EQ(run.context.tables[0].zOrder, 1) << "the grid's wrapper id";
    const auto cells = run.Cells();
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells.at("0,0"), "north");
    EXPECT_EQ(cells.at("0,1"), "south");
    EXPECT_EQ(cells.at("1,0"), "apples") << "text half inside a cell stays out of it";
    EXPECT_EQ(cells.at("1,1"), "");
    EXPECT_EQ(run.Free(), "outside|across");
    ASSERT_FALSE(run.reports.empty());
    // Progress has to run on from group to group and must not start again. The percentage is a
    // running sum of floats, hence the half percent of slack at the end.
    EXPECT_TRUE(std::is_sorted(run.reports.begin(), run.reports.end()));
    EXPECT_LE(run.reports.back(), 100.5f);
}

TEST(PageTablesTest, PagesWithoutTableGeometryOrTextGiveEmptyResults) {
    // The dot gives the page vector geometry that is still no table.
    Pipeline text(Text(100, 100, "alone") + kDot);
    EXPECT_TRUE(text.context.tables.empty());
    EXPECT_EQ(text.Free(), "alone");
    // A single rule encloses no cell.
    Pipeline rule("0.5 w 100 100 m 400 100 l S\n");
    EXPECT_TRUE(rule.context.tables.empty());
    EXPECT_TRUE(rule.context.freeText.empty());
    Pipeline empty("");
    EXPECT_TRUE(empty.context.tables.empty());
    EXPECT_TRUE(empty.context.freeText.empty());
}

// The wrappers of the content as the pipeline's extraction makes them.
size_t WrapperCount(const std::string& content) {
    Core::Testing::ContentPage page;
    page.Load(content);
    WorkingSequence elements;
    CollectPageElements(page.Sequence(), elements);
    std::vector<Core::TextGroupMap> groups;
    Core::ElementWrapperList wrappers;
    OwnedParts parts;
    int32_t vectors = 0;
    // The same extraction as in ExtractPageTables, stopped before detection, so that a test can
    // confirm how many wrappers its content makes.
    Core::ObjectsForTableExtractor extractor(&groups, &wrappers, &parts, &vectors);
    extractor.VisitSequence(elements);
    return wrappers.size();
}

TEST(PageTablesTest, TablesAreSearchedOnPagesOfFewerThan1500Wrappers) {
    const std::string table = Grid({100, 200, 300}, {100, 150, 200}) + Text(110, 170, "kept");
    const size_t base = WrapperCount(table);
    // The dots are counted from this base up to the wanted number, so the base has to lie below
    // it.
    ASSERT_LT(base, 20u);
    // Dots below the table, each a wrapper of its own.
    const auto page = [&](size_t wrappers) {
        // Dots stand 5 units apart in rows of 100 and are 1 unit wide, so they never touch. The
        // last one for 1500 wrappers has i = 1499 and lies at x 505, y 80, still below the table
        // that starts at y 100.
        std::string content = table;
        for (size_t i = base; i < wrappers; ++i)
            content += std::to_string(10 + (i % 100) * 5) + " " + std::to_string(10 + i / 100 * 5) +
                       " 1 1 re f\n";
        return content;
    };
    // Both counts are confirmed first; otherwise the results below could come from a page on the
    // wrong side of the limit.
    ASSERT_EQ(WrapperCount(page(1499)), 1499u);
    ASSERT_EQ(WrapperCount(page(1500)), 1500u);
    Pipeline searched(page(1499));
    ASSERT_EQ(searched.context.tables.size(), 1u);
    EXPECT_EQ(searched.Cells().at("0,0"), "kept");
    Pipeline skipped(page(1500));
    EXPECT_TRUE(skipped.context.tables.empty());
    EXPECT_EQ(skipped.Free(), "kept") << "all text goes to the free text";
}

TEST(PageTablesTest, TextOfANestedTableGoesToTheParentsCellAndTheNestedTableGoes) {
    // The small grid lies within the large one's top-left cell, which spans 100 to 300 across and
    // 300 to 500 up. "inner" therefore fits a cell of each table, and the outer table's records
    // come first.
    Pipeline run(Grid({100, 300, 500}, {100, 300, 500}) + Grid({120, 180, 240}, {320, 360, 400}) +
                 Text(130, 370, "inner") + Text(310, 110, "plain"));
    ASSERT_EQ(run.context.tables.size(), 1u) << "the nested table holds no text";
    const auto cells = run.Cells();
    EXPECT_EQ(cells.at("0,0"), "inner");
    EXPECT_EQ(cells.at("1,1"), "plain");
    std::vector<Core::Cell*> all;
    run.context.tables[0].table->CollectCells(all);
    // The nested table has lost its own entry in the context but is still reachable through the
    // cell that holds it.
    size_t nested = 0;
    for (const Core::Cell* cell : all)
        nested += cell->nestedTables.size();
    EXPECT_EQ(nested, 1u) << "the parent's cell still holds it";
    EXPECT_EQ(run.Free(), "");
}

// A block on a slide: a title bar and a body box, each filled before the line drawn on it.
std::string Block(int left, int right, int top, const std::string& title, const std::string& body) {
    // With top 480 the title bar covers y 460 to 480 and the body box 430 to 460, with text
    // baselines at 465 and 440. The final "0 g" sets the fill back to black for whatever is drawn
    // next.
    const std::string x = std::to_string(left) + " ";
    const std::string width = std::to_string(right - left) + " ";
    return "0 0.5 0 rg " + x + std::to_string(top - 20) + " " + width + "20 re f\n" +
           Text(left + 5, top - 15, title) + "0.2 g " + x + std::to_string(top - 50) + " " + width +
           "30 re f\n" + Text(left + 5, top - 40, body) + "0 g\n";
}

TEST(PageTablesTest, TextOnANestedTablesBoxesLeavesTheEnclosingCellItsRulesDoNot) {
    // The enclosing cell takes the text of the nested table's cells; the boxes that the nested
    // table was made of are drawn over the enclosing table and under the text, which stays over
    // them only as free text.
    Pipeline run(Grid({100, 300, 500}, {100, 300, 500}) + Text(110, 470, "plain") +
                 Block(310, 490, 480, "Habitat", "Hillsides"));
    // At least one table is asked for, since what counts here is the enclosing table at entry 0,
    // not how many entries the boxes add.
    ASSERT_GE(run.context.tables.size(), 1u);
    const auto cells = run.Cells();
    EXPECT_EQ(cells.at("0,0"), "plain") << "text on no box stays in its cell";
    EXPECT_EQ(cells.at("0,1"), "");
    // The words are searched for one by one, so the test does not depend on how the free text is
    // divided into blocks or ordered.
    std::string free = run.Free();
    EXPECT_NE(free.find("Habitat"), std::string::npos) << free;
    EXPECT_NE(free.find("Hillsides"), std::string::npos) << free;
    // A second block in the same cell: its texts join the cell's first text's blocks, and its
    // boxes, drawn after that first text, cover them all the same.
    Pipeline two(Grid({100, 300, 500}, {100, 300, 500}) + Text(110, 470, "plain") +
                 Block(310, 490, 480, "Habitat", "Hills") +
                 Block(310, 490, 400, "Details", "Fasts"));
    ASSERT_GE(two.context.tables.size(), 1u);
    EXPECT_EQ(two.Cells().at("0,1"), "");
    free = two.Free();
    for (const char* word : {"Habitat", "Hills", "Details", "Fasts"})
        EXPECT_NE(free.find(word), std::string::npos) << word << " in " << free;
}

TEST(PageTablesTest, TheWordFormatSendsTurnedAndMirroredTextOutOfItsCells) {
    // "0 1 -1 0" turns the text a quarter counter-clockwise, so it runs upwards, and "1 0 0 -1"
    // flips it about its baseline. Both lie well inside their cells, so they are empty because of
    // the clean-up and not because the text did not fit.
    Pipeline run(Grid({100, 300, 500}, {100, 300, 500}) + Text(150, 150, "turned", "0 1 -1 0") +
                 Text(350, 150, "mirror", "1 0 0 -1") + Text(150, 400, "upright"));
    ASSERT_EQ(run.context.tables.size(), 1u);
    const auto cells = run.Cells();
    EXPECT_EQ(cells.at("0,0"), "upright");
    EXPECT_EQ(cells.at("1,0"), "");
    EXPECT_EQ(cells.at("1,1"), "");
    std::string free = run.Free();
    EXPECT_NE(free.find("turned"), std::string::npos) << free;
    EXPECT_NE(free.find("mirror"), std::string::npos) << free;
}

// One grey pixel stretched to 60 by 20 units with its corner at (105, 165). It spans x 105 to 165
// and y 165 to 185, which covers text at (110, 170) and leaves text at x 210 clear.
constexpr const char* kImage = "q 60 0 0 20 105 165 cm BI /W 1 /H 1 /CS /G /BPC 8 ID a\nEI Q\n";

TEST(PageTablesTest, AnImageDrawnBetweenTheRulesAndTheTextTakesTheTextItCovers) {
    const std::string grid = Grid({100, 200, 300}, {100, 150, 200});
    const std::string text = Text(110, 170, "covered") + Text(210, 170, "clear");
    // The two pages hold the same pieces and differ in where the image comes in the drawing order,
    // so the order alone decides whether "covered" keeps its cell.
    Pipeline between(grid + kImage + text);
    ASSERT_EQ(between.context.tables.size(), 1u);
    EXPECT_EQ(between.Cells().at("0,0"), "");
    EXPECT_EQ(between.Cells().at("0,1"), "clear");
    EXPECT_EQ(between.Free(), "covered");
    Pipeline before(kImage + grid + text);
    ASSERT_EQ(before.context.tables.size(), 1u);
    EXPECT_EQ(before.Cells().at("0,0"), "covered") << "drawn before both";
    EXPECT_EQ(before.Free(), "");
}

TEST(PageTablesTest, OfTwoCopiesOfATextInACellOneStays) {
    // The dot between them puts the copies in text groups of their own, so they make two blocks.
    Pipeline run(Grid({100, 200, 300}, {100, 150, 200}) + Text(110, 170, "twice") + kDot +
                 Text(110, 170, "twice"));
    ASSERT_EQ(run.context.tables.size(), 1u);
    EXPECT_EQ(run.Cells().at("0,0"), "twice");
    // The other copy is moved out and not dropped; had both left the cell, this would read
    // "twice|twice".
    EXPECT_EQ(run.Free(), "twice");
}

// Every cell's text back to the page, and tables of more than three columns dissolved.
class PageOnlyAnalyser final : public Core::Testing::TestAnalyser {
public:
    // With this answer the blocks of a cell have to end up in the free text, whatever their angle
    // or place.
    bool KeepsCellText() const override { return false; }
    bool HasColumnLimit() const override { return true; }
    int32_t GetColumnLimit() const override { return 3; }
};

TEST(PageTablesTest, AFormatWithoutCellTextGetsEachBlockOnceInTheFreeText) {
    // The first table's top-left cell is cut in two; the second table is too wide.
    Pipeline run(Grid({100, 200, 300}, {100, 150, 200}) + Text(105, 170, "left") +
                     Text(170, 170, "right") + Text(210, 120, "low") +
                     Grid({100, 150, 200, 250, 300}, {300, 350}) + Text(105, 320, "w1") +
                     Text(255, 320, "w4"),
                 std::make_shared<PageOnlyAnalyser>());
    // The second grid has five xs and so four columns, one above the limit of 3; the first has two
    // and stays.
    ASSERT_EQ(run.context.tables.size(), 1u) << "the wide table is dissolved";
    std::vector<Core::Cell*> cells;
    run.context.tables[0].table->CollectCells(cells);
    // "left" and "right" stand apart in one cell of the first grid, and cutting that cell makes
    // five cells out of four.
    EXPECT_EQ(cells.size(), 5u) << "the cut cell's two halves";
    for (const Core::Cell* cell : cells)
        EXPECT_TRUE(cell->textBlocks.empty());
    std::vector<std::string> free;
    for (const Core::TextBlock& block : run.context.freeText)
        free.push_back(BlockText(block));
    // Sorted, as the order of the free text is not what is tested. Comparing the complete list
    // also catches a block that was handed back twice.
    std::sort(free.begin(), free.end());
    EXPECT_EQ(free, (std::vector<std::string>{"left", "low", "right", "w1", "w4"}));
}

TEST(PageTablesTest, ReleasingTheElementsLeavesThePageAndTheCallersListAlone) {
    Core::Testing::ContentPage page;
    page.Load(Grid({100, 200, 300}, {100, 150, 200}) + Text(110, 170, "kept") + kImage);
    // Taken before anything runs, to show at the end that the page still has all its children.
    const size_t children = page.Sequence().size();
    PageContext context;
    OwnedParts parts;
    CollectPageElements(page.Sequence(), context.elements);
    // The grid, the text and the image: one element each.
    EXPECT_EQ(context.elements.size(), 3u) << "the image's q ... Q group is entered";
    EXPECT_NE(context.elements.GetChildren()[0].get(), &page.Path()) << "paths are copies";
    EXPECT_EQ(context.elements.GetChildren()[1].get(), &page.Text()) << "text is the page's";
    // Runs without a listener: the progress function passed here is empty.
    ExtractPageTables(context, parts, std::make_shared<WordConverter::CellTextParamAnalyser>(), {});
    // Called after the extraction, as the working elements and the owned parts are still in use
    // until then. Both lists must come back empty.
    ReleasePageElements(context.elements, parts);
    EXPECT_TRUE(context.elements.empty());
    EXPECT_TRUE(parts.empty());
    EXPECT_EQ(page.Sequence().size(), children);
}

}  // namespace
}  // namespace Converter
