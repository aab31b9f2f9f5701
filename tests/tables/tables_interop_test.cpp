// Table detection on pages that LibreOffice makes, run through pdfcore tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"
#include "tests/tables/office_documents.h"
#include "tests/tables/table_listing.h"

namespace Core {
namespace {

using CodecInterop::RunTool;
using Testing::ScratchFolder;
using namespace TablesInterop;
using namespace TablesListing;

// One document body and what the listing of its page must say. The name is also the stem of the
// .fodt and .pdf files, so it has to be unique.
struct OfficeCase {
    const char* name;
    std::string body;
    int tables;
    std::string shape;  // of the first table, when there is one
    int cells;          // of the first table
    int nested;
};

TEST(TablesInteropTest, LibreOfficeWriterTables) {
    const std::string merged = MergedTable();
    const std::string outer = NestedTable();
    // The callbacks get a row and a column counted from 0 and choose four flags per cell. In
    // "inner" the third is off in column 3 and the fourth in row 2, the last ones of a 3 x 4 grid,
    // and the grid must still be found. In "rules" each cell sets only the second and fourth, and
    // no table may result. "merged" expects 11 cells in place of 12.
    const std::vector<OfficeCase> cases = {
        {"ruled", "<text:p>Before</text:p>" + Ruled3x4() + "<text:p>After</text:p>", 1, "3 x 4", 12,
         0},
        {"merged", merged, 1, "3 x 4", 11, 0},
        {"inner",
         TextTable(
             3, 4, [](int r, int c) { return Mask(false, false, c < 3, r < 2); }, CellText),
         1, "3 x 4", 12, 0},
        {"openbottom",
         TextTable(
             3, 4, [](int r, int) { return Mask(true, true, true, r < 2); }, CellText),
         1, "3 x 4", 12, 0},
        {"rules",
         TextTable(
             3, 4, [](int, int) { return Mask(false, true, false, true); }, CellText),
         0, "", 0, 0},
        {"sidebyside",
         "<text:section text:style-name=\"Cols\" text:name=\"S\">" + Ruled3x4("Half") +
             "<text:p text:style-name=\"Break\"/>" + Ruled3x4("Half") + "</text:section>",
         2, "3 x 4", 12, 0},
        {"stacked", Ruled3x4() + "<text:p>Between</text:p>" + Ruled3x4(), 2, "3 x 4", 12, 0},
        {"nested", outer, 1, "2 x 2", 4, 1},
        {"onerule",
         "<text:p text:style-name=\"Ruled\">A heading with a rule</text:p><text:p>Text"
         "</text:p>",
         0, "", 0, 0},
    };
    ScratchFolder scratch;
    std::vector<std::filesystem::path> files;
    for (const OfficeCase& c : cases) {
        files.push_back(scratch / (std::string(c.name) + ".fodt"));
        Write(files.back(), TextHead() + c.body + kTextTail);
    }
    files.push_back(scratch / "textonly.fodt");
    Write(files.back(), TextHead() + "<text:p>Only text here.</text:p>" + kTextTail);
    // One call converts all ten documents, the nine cases and the text-only page, so every file
    // must be written before it.
    Convert(scratch, files);
    for (const OfficeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Listing listing =
            Tables(scratch, (scratch / (std::string(c.name) + ".pdf")).string());
        EXPECT_EQ(listing.tables, c.tables) << listing.text;
        // The expectation above does not stop the test, so the listing's own count is checked too
        // before element 0 is read.
        if (c.tables > 0 && listing.tables > 0) {
            EXPECT_EQ(listing.shapes[0], c.shape) << listing.text;
            EXPECT_EQ(listing.cells[0], c.cells) << listing.text;
        }
        EXPECT_EQ(listing.nested, c.nested) << listing.text;
        // Holds for "sidebyside" and "stacked": tables that stand close together must not share a
        // group of rules.
        if (c.tables == 2) {
            EXPECT_EQ(listing.groups, 2) << "each table's rules are one group";
        }
        // Every table found, nested ones included, must have an anchor.
        EXPECT_EQ(listing.text.find("anchor none"), std::string::npos) << listing.text;
    }
    // Stronger than finding no table: the listing has to say that detection did not run.
    const Listing text = Tables(scratch, (scratch / "textonly.pdf").string());
    EXPECT_FALSE(text.detected) << text.text;
}

TEST(TablesInteropTest, LibreOfficeCalcRangeWithShadedHeaderAndRedRule) {
    ScratchFolder scratch;
    const std::string sheet = ShadedSheet();
    const auto file = scratch / "range.fods";
    Write(file, sheet);
    Convert(scratch, {file});
    const Listing listing = Tables(scratch, (scratch / "range.pdf").string());
    // Stops the test here, because shapes[0] does not exist without a table.
    ASSERT_EQ(listing.tables, 1) << listing.text;
    EXPECT_EQ(listing.shapes[0], "4 x 3") << listing.text;
    int shaded = 0;
    int red = 0;
    // Lines are counted, not matches, so a cell with several red edges adds 1.
    for (const std::string& line : listing.cellLines) {
        shaded += line.find("fill C0C0C0") != std::string::npos ? 1 : 0;
        red += line.find("FF0000/") != std::string::npos ? 1 : 0;
    }
    // The header row of the 4 x 3 range has three cells, and no other cell may have the fill.
    EXPECT_EQ(shaded, 3) << listing.text;
    EXPECT_GE(red, 3) << listing.text;
}

}  // namespace
}  // namespace Core
