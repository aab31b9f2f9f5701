/*
 * Runs pdfcore tables on one page and turns its line-based output into counts and strings that
 * tests can compare. Tables starts the tool and hands its output to Parse, which fills a Listing
 * line by line; Write puts the input documents on disk.
 */
#pragma once

// Test support: what pdfcore tables --regions lists for a page, read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core::TablesListing {

using Testing::ScratchFolder;

// What pdfcore tables listed for a page.
struct Listing {
    // The whole output, kept so that a failed expectation can print it.
    std::string text;
    int tables = 0;                   // top-level
    std::vector<std::string> shapes;  // "rows x columns" of each top-level table
    std::vector<int> cells;           // cells of each top-level table
    int nested = 0;
    std::vector<std::string> cellLines;  // every cell line, in order
    std::vector<std::string> newPaths;
    int groups = 0;
    bool detected = true;
};

inline Listing Parse(const std::string& text) {
    Listing listing;
    listing.text = text;
    std::istringstream in(text);
    // For example, "table 2 in 1 anchor 7 [0 0 9 9] 3 x 4" gives " in 1" as group 2, which marks a
    // nested table, and 3 and 4 as groups 4 and 5.
    const std::regex table(R"(^table (\S+)( in \S+)? anchor (\S+) \[[^\]]*\] (\d+) x (\d+)$)");
    // Tells which kind of table line came last, as cell lines do not name their table.
    bool topLevel = false;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, table)) {
            topLevel = !m[2].matched;
            if (topLevel) {
                ++listing.tables;
                listing.shapes.push_back(m[4].str() + " x " + m[5].str());
                listing.cells.push_back(0);
            } else {
                ++listing.nested;
            }
        } else if (line.rfind("  cell ", 0) == 0) {
            listing.cellLines.push_back(line);
            if (topLevel) {
                // The vector has an entry here, since topLevel is set only together with a push.
                // Cells that follow a nested table's line are not counted for the outer one.
                ++listing.cells.back();
            }
        } else if (line.rfind("  group ", 0) == 0) {
            ++listing.groups;
        } else if (line.rfind("new path", 0) == 0) {
            listing.newPaths.push_back(line);
        } else if (line.rfind("no detection", 0) == 0) {
            listing.detected = false;
        }
    }
    return listing;
}

inline Listing Tables(const ScratchFolder& scratch, const std::string& pdf,
                      const std::string& page = "1") {
    const auto result =
        CodecInterop::RunTool(scratch, {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore",
                                        "tables", pdf, page, "--regions"});
    // A failed run does not stop the test: what was printed is still parsed, and empty output
    // gives no tables but leaves detected true.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return Parse(result.out);
}

inline void Write(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // tool opens the file.
    std::ofstream(path) << text;
}

}  // namespace Core::TablesListing
