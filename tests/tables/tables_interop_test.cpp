// Table detection on pages that LibreOffice and cairo make, run through pdfcore tables.

#include <cairo-pdf.h>
#include <cairo.h>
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

namespace Core {
namespace {

using CodecInterop::RunTool;
using Testing::ScratchFolder;
using namespace TablesInterop;

// What pdfcore tables listed for a page.
struct Listing {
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

Listing Parse(const std::string& text) {
    Listing listing;
    listing.text = text;
    std::istringstream in(text);
    const std::regex table(R"(^table (\S+)( in \S+)? anchor (\S+) \[[^\]]*\] (\d+) x (\d+)$)");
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

Listing Tables(const ScratchFolder& scratch, const std::string& pdf,
               const std::string& page = "1") {
    const auto result = RunTool(scratch, {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore",
                                          "tables", pdf, page, "--regions"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return Parse(result.out);
}

void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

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
    Convert(scratch, files);
    for (const OfficeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Listing listing =
            Tables(scratch, (scratch / (std::string(c.name) + ".pdf")).string());
        EXPECT_EQ(listing.tables, c.tables) << listing.text;
        if (c.tables > 0 && listing.tables > 0) {
            EXPECT_EQ(listing.shapes[0], c.shape) << listing.text;
            EXPECT_EQ(listing.cells[0], c.cells) << listing.text;
        }
        EXPECT_EQ(listing.nested, c.nested) << listing.text;
        if (c.tables == 2) {
            EXPECT_EQ(listing.groups, 2) << "each table's rules are one group";
        }
        EXPECT_EQ(listing.text.find("anchor none"), std::string::npos) << listing.text;
    }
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
    ASSERT_EQ(listing.tables, 1) << listing.text;
    EXPECT_EQ(listing.shapes[0], "4 x 3") << listing.text;
    int shaded = 0;
    int red = 0;
    for (const std::string& line : listing.cellLines) {
        shaded += line.find("fill C0C0C0") != std::string::npos ? 1 : 0;
        red += line.find("FF0000/") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(shaded, 3) << listing.text;
    EXPECT_GE(red, 3) << listing.text;
}

// A page drawn with cairo's PDF surface.
template <typename Draw>
std::string CairoPage(const ScratchFolder& scratch, const std::string& name, Draw draw) {
    const std::string path = (scratch / name).string();
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 612, 792);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return path;
}

TEST(TablesInteropTest, CairoPages) {
    ScratchFolder scratch;
    // 60 x 60 lines in one path.
    const std::string grid = CairoPage(scratch, "grid.pdf", [](cairo_t* cr) {
        cairo_set_line_width(cr, 0.5);
        for (int i = 0; i < 60; ++i) {
            cairo_move_to(cr, 20, 20 + i * 9);
            cairo_line_to(cr, 20 + 59 * 9, 20 + i * 9);
            cairo_move_to(cr, 20 + i * 9, 20);
            cairo_line_to(cr, 20 + i * 9, 20 + 59 * 9);
        }
        cairo_stroke(cr);
    });
    const Listing big = Tables(scratch, grid);
    ASSERT_EQ(big.tables, 1) << big.text.substr(0, 2000);
    EXPECT_EQ(big.shapes[0], "59 x 59");
    EXPECT_EQ(big.cells[0], 59 * 59);

    // A ruled grid whose top line runs on past the border: the stub becomes a path of its own,
    // in the grid's colour, just before the grid.
    const std::string stub = CairoPage(scratch, "stub.pdf", [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_set_line_width(cr, 1);
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, 100, 100 + i * 20);
            cairo_line_to(cr, i == 0 ? 400 : 300, 100 + i * 20);
        }
        for (int i = 0; i < 5; ++i) {
            cairo_move_to(cr, 100 + i * 50, 100);
            cairo_line_to(cr, 100 + i * 50, 160);
        }
        // In the same path, apart: a single box, which is no table, drawn side by side.
        const double box[][4] = {
            {100, 300, 160, 300}, {160, 300, 160, 320}, {160, 320, 100, 320}, {100, 320, 100, 300}};
        for (const auto& side : box) {
            cairo_move_to(cr, side[0], side[1]);
            cairo_line_to(cr, side[2], side[3]);
        }
        cairo_stroke(cr);
    });
    const Listing stubbed = Tables(scratch, stub);
    ASSERT_EQ(stubbed.tables, 1) << stubbed.text;
    EXPECT_EQ(stubbed.shapes[0], "3 x 4") << stubbed.text;
    ASSERT_EQ(stubbed.newPaths.size(), 2u) << stubbed.text;
    EXPECT_NE(stubbed.newPaths[0].find(" S 400,692 300,692"), std::string::npos)
        << stubbed.newPaths[0];
    // The box's ring as one polyline, top left clockwise, before the same path.
    EXPECT_NE(stubbed.newPaths[1].find(" S 100,492 160,492 160,472 100,472 100,492"),
              std::string::npos)
        << stubbed.newPaths[1];
}

// A one-page file around the content stream, written here.
std::string HandMadePdf(const ScratchFolder& scratch, const std::string& name,
                        const std::string& content) {
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    const std::string path = (scratch / name).string();
    Write(path, out);
    return path;
}

TEST(TablesInteropTest, FilledCellsInACheckerboardWithoutRules) {
    ScratchFolder scratch;
    std::string content = "0.2 0.4 0.8 rg\n";
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if ((r + c) % 2 == 0) {
                content += std::to_string(100 + c * 40) + " " + std::to_string(600 + r * 20) +
                           " 40 20 re\n";
            }
        }
    }
    content += "f\n";
    const Listing board = Tables(scratch, HandMadePdf(scratch, "checker.pdf", content));
    ASSERT_EQ(board.tables, 1) << board.text;
    EXPECT_EQ(board.shapes[0], "4 x 4");
    int filled = 0;
    for (const std::string& line : board.cellLines) {
        filled += line.find("fill 3366CC") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(filled, 8) << board.text;
}

TEST(TablesInteropTest, GraphicsWithNonFiniteBoxesStayApart) {
    ScratchFolder scratch;
    std::string content = "0 0 0 RG 0.5 w\n";
    for (int t = 0; t < 2; ++t) {
        const int x0 = 100 + t * 250;
        for (int r = 0; r <= 3; ++r) {
            content += std::to_string(x0) + " " + std::to_string(600 + r * 20) + " m " +
                       std::to_string(x0 + 150) + " " + std::to_string(600 + r * 20) + " l\n";
        }
        for (int c = 0; c <= 3; ++c) {
            content +=
                std::to_string(x0 + c * 50) + " 600 m " + std::to_string(x0 + c * 50) + " 660 l\n";
        }
        content += "S\n";
        // Drawn with a matrix that overflows: its box is not finite.
        content +=
            "q 100000000000000000000000000000000000000 0 0 100000000000000000000000000000000000000 "
            "0 0 cm 100000000000000000000000000000000000000 0 0 "
            "100000000000000000000000000000000000000 0 0 cm 0 0 m 1 0 l 1 1 l S Q\n";
    }
    const Listing listing = Tables(scratch, HandMadePdf(scratch, "overflow.pdf", content));
    EXPECT_EQ(listing.tables, 2) << listing.text;
    EXPECT_GE(listing.groups, 2) << listing.text;
    std::istringstream in(listing.text);
    int apart = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("  group ", 0) == 0 &&
            (line.find("inf") != std::string::npos || line.find("nan") != std::string::npos)) {
            // A graphic whose box is not finite is a group of its own: one id before the box.
            const std::string ids = line.substr(8, line.find('[') - 8);
            EXPECT_EQ(std::count(ids.begin(), ids.end(), ' '), 2) << line;
            ++apart;
        }
    }
    EXPECT_GE(apart, 2) << listing.text;
}

TEST(TablesInteropTest, PagesOf1500WrappersAreNotSearched) {
    ScratchFolder scratch;
    for (int strokes : {1499, 1500}) {
        SCOPED_TRACE(strokes);
        const std::string page =
            CairoPage(scratch, "strokes" + std::to_string(strokes) + ".pdf", [&](cairo_t* cr) {
                cairo_set_line_width(cr, 0.5);
                for (int i = 0; i < strokes; ++i) {
                    const double x = 20 + (i % 50) * 11;
                    const double y = 20 + (i / 50) * 24;
                    cairo_move_to(cr, x, y);
                    cairo_line_to(cr, x + 8, y);
                    cairo_stroke(cr);
                }
            });
        const Listing listing = Tables(scratch, page);
        EXPECT_EQ(listing.detected, strokes < 1500) << listing.text.substr(0, 300);
    }
}

}  // namespace
}  // namespace Core
