// The converters' page tables on pages that LibreOffice makes, run through pdfcore tables: the
// cells' texts as written into the documents, fills and rule colours, and every word that
// pdftotext finds once, in a cell or in the free text.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"
#include "tests/tables/office_documents.h"

namespace Core {
namespace {

using CodecInterop::RunTool;
using Testing::ScratchFolder;
using namespace TablesInterop;

// One table as Parse reads it from pdfcore's listing, and also the expected table in a Case. Parse
// fills all four fields; an expectation leaves cells empty, and the test compares just parent,
// shape and rows.
struct TableListing {
    std::string parent;  // the entry number of the table whose cell holds it
    std::string shape;   // "rows x columns"
    std::vector<std::string> rows;
    // Kept as whole lines, prefix included, because the sheet case searches them for fill and rule
    // colours.
    std::vector<std::string> cells;
};

struct PageListing {
    // The unparsed listing, printed when a check fails.
    std::string text;
    std::vector<TableListing> tables;
    std::vector<std::string> free;
};

// Reads the listing line by line, with a row or cell line going to the table line last seen. The
// heading "table 2 in 1 z 0 [0 0 9 9] 2 x 3" gives parent "1" and shape "2 x 3".
PageListing Parse(const std::string& text) {
    PageListing page;
    page.text = text;
    std::istringstream in(text);
    // Group 3 takes no part for a table that lies in no other, and its str() is then empty, which
    // equals the "" of the expectations.
    const std::regex table(R"(^table (\d+)( in (\d+))? z -?\d+ \[[^\]]*\] (\d+ x \d+)$)");
    bool free = false;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, table)) {
            page.tables.push_back({m[3].str(), m[4].str(), {}, {}});
        } else if (line == "free text") {
            // Stays set to the end. From here an indented line counts as free text even if it
            // starts like a row, since that branch is tested first.
            free = true;
        } else if (free && line.rfind("  ", 0) == 0) {
            page.free.push_back(line.substr(2));
        } else if (!page.tables.empty() && line.rfind("  row ", 0) == 0) {
            // The prefix is six characters long; the tabs between cells stay in the row. The check
            // for an empty list keeps back() valid.
            page.tables.back().rows.push_back(line.substr(6));
        } else if (!page.tables.empty() && line.rfind("  cell ", 0) == 0) {
            page.tables.back().cells.push_back(line);
        }
    }
    return page;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    // Sorting takes reading order out of the comparison but keeps duplicates, so a word listed
    // twice differs from a word listed once.
    std::sort(words.begin(), words.end());
    return words;
}

// Every word of the page's cells and free text, sorted.
std::vector<std::string> ListedWords(const PageListing& page) {
    // Built from rows and free text. The line ends added here keep the last word of one line from
    // running into the first of the next.
    std::string all;
    for (const TableListing& table : page.tables) {
        for (const std::string& row : table.rows)
            all += row + "\n";
    }
    for (const std::string& line : page.free)
        all += line + "\n";
    return Words(all);
}

// The name is also the stem of the source and PDF files, so two cases must not share one.
struct Case {
    const char* name;
    std::string document;  // a text document's body, or a whole spreadsheet
    // Chooses the .fods extension and writes the document as it is; otherwise the body is set
    // between TextHead() and kTextTail in a .fodt file.
    bool sheet;
    // Each table's parent ("" for none), shape and rows, cells separated by tabs.
    std::vector<TableListing> tables;
};

// Builds the expected rows from CellText: RowsOf(3, 4) gives three strings, with three tabs in
// each.
std::vector<std::string> RowsOf(int rows, int columns, const std::string& prefix = {}) {
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r) {
        std::string row;
        for (int c = 0; c < columns; ++c)
            row += (c == 0 ? "" : "\t") + prefix + CellText(r, c);
        out.push_back(row);
    }
    return out;
}

TEST(PageTablesInteropTest, LibreOfficeTablesComeBackWithTheirCellTexts) {
    const TableListing ruled{"", "3 x 4", RowsOf(3, 4), {}};
    std::vector<std::string> mergedRows = RowsOf(3, 4);
    // The merged cell is listed once, so this row has three texts although the shape stays 3 x 4.
    mergedRows[0] = "wide\tb\tc";
    const std::vector<Case> cases = {
        {"ruled",
         "<text:p>Before</text:p>" + Ruled3x4() + "<text:p>After</text:p>",
         false,
         {ruled}},
        {"merged", MergedTable(), false, {{"", "3 x 4", mergedRows, {}}}},
        {"sidebyside",
         "<text:section text:style-name=\"Cols\" text:name=\"S\">" + Ruled3x4("Half") +
             "<text:p text:style-name=\"Break\"/>" + Ruled3x4("Half") + "</text:section>",
         false,
         {ruled, ruled}},
        {"stacked", Ruled3x4() + "<text:p>Between</text:p>" + Ruled3x4(), false, {ruled, ruled}},
        {"sheet", ShadedSheet(), true, {{"", "4 x 3", RowsOf(4, 3), {}}}},
        // The inner table's text goes to the outer cell, which is cut between its columns;
        // the inner table, left without text, goes.
        {"nested",
         NestedTable(),
         false,
         {{"", "2 x 3", {"inr2c1 inr1c1\tinr2c2 inr1c2\tb", "c\td"}, {}}}},
        {"textonly", "<text:p>Only text here, and no table at all.</text:p>", false, {}},
        {"onerule",
         "<text:p text:style-name=\"Ruled\">A heading with a rule</text:p><text:p>Text</text:p>",
         false,
         {}},
    };
    ScratchFolder scratch;
    std::vector<std::filesystem::path> files;
    for (const Case& c : cases) {
        files.push_back(scratch / (std::string(c.name) + (c.sheet ? ".fods" : ".fodt")));
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Convert runs.
        std::ofstream(files.back()) << (c.sheet ? c.document : TextHead() + c.document + kTextTail);
    }
    Convert(scratch, files);
    const std::string pdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = (scratch / (std::string(c.name) + ".pdf")).string();
        const auto listed = RunTool(scratch, {pdfcore, "tables", pdf, "1"});
        ASSERT_EQ(listed.exitCode, 0) << listed.err;
        const PageListing page = Parse(listed.out);
        // Must stop here on a mismatch, because the loop below indexes both lists.
        ASSERT_EQ(page.tables.size(), c.tables.size()) << page.text;
        for (size_t i = 0; i < c.tables.size(); ++i) {
            EXPECT_EQ(page.tables[i].parent, c.tables[i].parent) << page.text;
            EXPECT_EQ(page.tables[i].shape, c.tables[i].shape) << page.text;
            EXPECT_EQ(page.tables[i].rows, c.tables[i].rows) << page.text;
        }
        const auto text = RunTool(scratch, {"pdftotext", "-f", "1", "-l", "1", pdf, "-"});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        // Equality in both directions: a word lost, made up or given to both a cell and the free
        // text fails.
        EXPECT_EQ(ListedWords(page), Words(text.out)) << page.text;
        if (std::string(c.name) == "sheet") {
            int filled = 0;
            int red = 0;
            // The sheet has three columns, so one grey fill and one red bottom rule per header
            // cell makes three of each; a colour that spreads to another row raises the count.
            for (const std::string& cell : page.tables[0].cells) {
                filled += cell.find("fill C0C0C0") != std::string::npos ? 1 : 0;
                red += cell.find("bottom FF0000/") != std::string::npos ? 1 : 0;
            }
            EXPECT_EQ(filled, 3) << "the header row";
            EXPECT_EQ(red, 3) << "the rule below the header row";
        }
    }
}

}  // namespace
}  // namespace Core
