// Table detection on pages drawn here, with cairo's PDF surface or written object by object, run
// through pdfcore tables: no other program runs.

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/tables/table_listing.h"

namespace Core {
namespace {

using Testing::ScratchFolder;
using namespace TablesListing;

// A page drawn with cairo's PDF surface.
template <typename Draw>
std::string CairoPage(const ScratchFolder& scratch, const std::string& name, Draw draw) {
    // The page is 612 x 792 points. Cairo counts y downwards from the top while PDF counts it
    // upwards, so a line drawn at y = 100 is listed at 792 - 100 = 692.
    const std::string path = (scratch / name).string();
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 612, 792);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    // Destroying the last reference finishes the file; before that the PDF may be incomplete.
    cairo_surface_destroy(surface);
    return path;
}

// Two pages whose lines are each stroked as a single path: a large grid, then a small grid with a
// line running past it and a separate box. The second page also checks how the path is split up.
TEST(DrawnTables, CairoPages) {
    ScratchFolder scratch;
    // 60 x 60 lines in one path.
    const std::string grid = CairoPage(scratch, "grid.pdf", [](cairo_t* cr) {
        cairo_set_line_width(cr, 0.5);
        // The lines lie 9 points apart, from 20 to 20 + 59 * 9 = 551, in both directions. Sixty
        // lines bound 59 rows or columns.
        for (int i = 0; i < 60; ++i) {
            cairo_move_to(cr, 20, 20 + i * 9);
            cairo_line_to(cr, 20 + 59 * 9, 20 + i * 9);
            cairo_move_to(cr, 20 + i * 9, 20);
            cairo_line_to(cr, 20 + i * 9, 20 + 59 * 9);
        }
        cairo_stroke(cr);
    });
    const Listing big = Tables(scratch, grid);
    // An assertion that stops the test, since the next lines index the first table.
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
        // Every side begins with its own move, so the path holds four loose segments that only
        // meet at their ends.
        for (const auto& side : box) {
            cairo_move_to(cr, side[0], side[1]);
            cairo_line_to(cr, side[2], side[3]);
        }
        cairo_stroke(cr);
    });
    const Listing stubbed = Tables(scratch, stub);
    ASSERT_EQ(stubbed.tables, 1) << stubbed.text;
    EXPECT_EQ(stubbed.shapes[0], "3 x 4") << stubbed.text;
    // Two new paths are expected: the stub, then the box.
    ASSERT_EQ(stubbed.newPaths.size(), 2u) << stubbed.text;
    // The stub covers only the part outside the grid, x from 300 to 400, at the height of the top
    // line.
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
    // Objects are numbered by their place in this list, from 1, and refer to each other by those
    // numbers, so their order must not change. The stream's length counts the content alone,
    // without the line breaks around it.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is added, so it points at the object's number.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    // The table has one entry more than there are objects, for the free entry 0: with four objects
    // it reads "0 5".
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        // A cross-reference entry must be exactly 20 bytes: ten digits, a space, five digits, a
        // space, the letter, then a space and a line feed.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    const std::string path = (scratch / name).string();
    Write(path, out);
    return path;
}

// No line is drawn here, so the rows and columns can come only from the edges of the filled
// rectangles.
TEST(DrawnTables, FilledCellsInACheckerboardWithoutRules) {
    ScratchFolder scratch;
    std::string content = "0.2 0.4 0.8 rg\n";
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Row 0 fills columns 0 and 2, at x = 100 and 180; row 1 fills columns 1 and 3. The
            // filled cells touch only at their corners.
            if ((r + c) % 2 == 0) {
                content += std::to_string(100 + c * 40) + " " + std::to_string(600 + r * 20) +
                           " 40 20 re\n";
            }
        }
    }
    // One fill operator paints all eight rectangles as one path.
    content += "f\n";
    const Listing board = Tables(scratch, HandMadePdf(scratch, "checker.pdf", content));
    ASSERT_EQ(board.tables, 1) << board.text;
    // The empty cells count too: the table spans the whole 160 x 80 area.
    EXPECT_EQ(board.shapes[0], "4 x 4");
    int filled = 0;
    for (const std::string& line : board.cellLines) {
        // The colour 0.2 0.4 0.8 times 255 is 51, 102, 204, in hexadecimal 33 66 CC.
        filled += line.find("fill 3366CC") != std::string::npos ? 1 : 0;
    }
    // Half of the 16 cells are filled.
    EXPECT_EQ(filled, 8) << board.text;
}

// A graphic without a usable box must not draw the tables around it into one group, nor keep them
// from being found.
TEST(DrawnTables, GraphicsWithNonFiniteBoxesStayApart) {
    ScratchFolder scratch;
    std::string content = "0 0 0 RG 0.5 w\n";
    // The tables span x from 100 to 250 and from 350 to 500, with 100 points between them.
    for (int t = 0; t < 2; ++t) {
        const int x0 = 100 + t * 250;
        // Four lines each way, 20 points apart in height and 50 in width, make 3 x 3 cells.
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
        // Searching backwards from position 0 matches only at the start of the line, so this is a
        // test for a prefix.
        if (line.rfind("  group ", 0) == 0 &&
            (line.find("inf") != std::string::npos || line.find("nan") != std::string::npos)) {
            // A graphic whose box is not finite is a group of its own: one id before the box.
            const std::string ids = line.substr(8, line.find('[') - 8);
            // Eight characters are skipped, the length of "  group ", and the text is cut at the
            // bracket that opens the box.
            EXPECT_EQ(std::count(ids.begin(), ids.end(), ' '), 2) << line;
            ++apart;
        }
    }
    // At least one such group for each of the two overflowing graphics; without this the loop
    // could pass having checked nothing.
    EXPECT_GE(apart, 2) << listing.text;
}

// Checks both sides of the limit: with 1499 strokes the page is still searched, with 1500 it is
// not.
TEST(DrawnTables, PagesOf1500WrappersAreNotSearched) {
    ScratchFolder scratch;
    for (int strokes : {1499, 1500}) {
        SCOPED_TRACE(strokes);
        const std::string page =
            CairoPage(scratch, "strokes" + std::to_string(strokes) + ".pdf", [&](cairo_t* cr) {
                cairo_set_line_width(cr, 0.5);
                for (int i = 0; i < strokes; ++i) {
                    // Fifty strokes to a row, 11 points apart and 8 long, so neighbours do not
                    // touch. The last of 1500 lies in row 29 at y = 716 and ends at x = 567, still
                    // on the page.
                    const double x = 20 + (i % 50) * 11;
                    const double y = 20 + (i / 50) * 24;
                    cairo_move_to(cr, x, y);
                    cairo_line_to(cr, x + 8, y);
                    // Stroking inside the loop makes each line a path of its own; a single stroke
                    // after the loop would leave one path and miss the limit.
                    cairo_stroke(cr);
                }
            });
        const Listing listing = Tables(scratch, page);
        EXPECT_EQ(listing.detected, strokes < 1500) << listing.text.substr(0, 300);
    }
}

}  // namespace
}  // namespace Core
