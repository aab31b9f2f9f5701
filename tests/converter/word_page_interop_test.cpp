// A Word page's objects from files of real tools, through pdfcore word-objects: a page of
// pictures (a Ghostscript JPEG upright and mirrored, a JPEG 2000 image of opj_compress, a form,
// a PostScript XObject and a shading without a box, the page without a media box, checked by
// qpdf), LibreOffice Writer tables with cells over several rows and columns and a rule of its
// own colour and width, and a LibreOffice Draw page of text boxes and pictures laid out into
// flowing text, objects behind and in front of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"
#include "tests/tables/office_documents.h"

namespace {

namespace fs = std::filesystem;
using Core::Testing::PdfBuilder;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

CodecInterop::ToolResult Tool(const ScratchFolder& scratch, const std::vector<std::string>& args) {
    return CodecInterop::RunTool(scratch, args);
}

std::string WordObjects(const ScratchFolder& scratch, const fs::path& pdf) {
    const auto listed = Tool(scratch, {kPdfcore, "word-objects", pdf.string(), "1"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    return listed.out;
}

// The lines of the listing that start with the pattern.
std::vector<std::string> Lines(const std::string& listing, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex start(pattern + ".*");
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, start))
            found.push_back(line);
    }
    return found;
}

TEST(WordPageInterop, PicturesTravelAsTheirDataOrAsFilesOfTheirType) {
    ScratchFolder scratch;
    const fs::path ps = scratch.Write(
        "picture.ps",
        "%!PS\n<< /PageSize [200 100] >> setpagedevice 1 0 0 setrgbcolor 0 0 100 100 rectfill "
        "0 0 1 setrgbcolor 100 0 100 100 rectfill showpage\n");
    const fs::path jpeg = scratch / "picture.jpg";
    ASSERT_EQ(Tool(scratch, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-sDEVICE=jpeg", "-r72",
                             "-sOutputFile=" + jpeg.string(), ps.string()})
                  .exitCode,
              0);
    std::string ppm = "P6\n64 32\n255\n";
    for (int i = 0; i < 64 * 32; ++i)
        ppm += std::string{static_cast<char>(i % 64 * 4), static_cast<char>(i / 64 * 8), '\x40'};
    const fs::path j2k = scratch / "picture.j2k";
    ASSERT_EQ(Tool(scratch, {"opj_compress", "-i", scratch.Write("source.ppm", ppm).string(), "-o",
                             j2k.string()})
                  .exitCode,
              0);
    const std::string jpegBytes = ScratchFolder::Read(jpeg);
    PdfBuilder pdf;
    pdf.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    pdf.Object(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    // No media box: the page is a letter page.
    pdf.Object(3,
               "<</Type /Page /Parent 2 0 R /Contents 4 0 R /Resources <</XObject <</Jp 5 0 R "
               "/Jx 6 0 R /Fm 7 0 R /Ps 8 0 R>> /Shading <</Sh 9 0 R>>>>>>");
    // A shading first, then the pictures apart from one another.
    pdf.Object(4, PdfBuilder::Stream("",
                                     "q /Sh sh Q\n"
                                     "q 144 0 0 72 72 600 cm /Jp Do Q\n"
                                     "q -144 0 0 72 400 600 cm /Jp Do Q\n"
                                     "q 64 0 0 32 72 400 cm /Jx Do Q\n"
                                     "q 1 0 0 1 300 300 cm /Fm Do Q\n"
                                     "q 1 0 0 1 72 100 cm /Ps Do Q\n"));
    pdf.Object(5,
               PdfBuilder::Stream("/Type /XObject /Subtype /Image /Width 200 /Height 100 "
                                  "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                                  jpegBytes));
    pdf.Object(6,
               PdfBuilder::Stream("/Type /XObject /Subtype /Image /Width 64 /Height 32 "
                                  "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /JPXDecode",
                                  ScratchFolder::Read(j2k)));
    pdf.Object(7, PdfBuilder::Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100]",
                                     "0 0 1 rg 20 20 60 30 re f"));
    pdf.Object(8, PdfBuilder::Stream("/Type /XObject /Subtype /PS", "0 0 moveto"));
    pdf.Object(9,
               "<</ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function "
               "<</FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1>>>>");
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 10 /Root 1 0 R");
    const fs::path file = scratch.Write("pictures.pdf", pdf.Finish(xref));
    EXPECT_EQ(Tool(scratch, {"qpdf", "--check", file.string()}).exitCode, 0);

    const std::string listing = WordObjects(scratch, file);
    const std::vector<std::string> pictures = Lines(listing, "[0-9]+ picture");
    // The PostScript XObject draws nothing: five pictures.
    ASSERT_EQ(pictures.size(), 5u) << listing;
    // The shading over the letter page, 612 x 792 points: 21.5899 x 27.9399 cm.
    EXPECT_NE(pictures[0].find("picture [0 0 21.5899"), std::string::npos) << pictures[0];
    EXPECT_NE(pictures[0].find(" 27.9399"), std::string::npos) << pictures[0];
    EXPECT_NE(pictures[0].find("file .png"), std::string::npos) << pictures[0];
    // The upright JPEG: its own bytes, no file.
    EXPECT_NE(pictures[1].find("angle 0 data " + std::to_string(jpegBytes.size()) + " bytes"),
              std::string::npos)
        << pictures[1];
    // Mirrored: drawn as the page shows it, upright and unmirrored.
    EXPECT_NE(pictures[2].find("angle 0 file .jpeg"), std::string::npos) << pictures[2];
    EXPECT_EQ(pictures[2].find("mirrored"), std::string::npos) << pictures[2];
    EXPECT_NE(pictures[3].find("file .jpeg"), std::string::npos) << pictures[3];
    // The form is drawn.
    EXPECT_NE(pictures[4].find("file .png"), std::string::npos) << pictures[4];
    // Pictures stand behind or in front of the text; with no text on the page all in front.
    EXPECT_NE(listing.find("in front 0 1 2 3 4\n"), std::string::npos) << listing;
}

// The cell lines of the listing's tables, "r,c span RxC merge M left ... texts N", by place.
std::map<std::string, std::string> Cells(const std::string& listing) {
    std::map<std::string, std::string> cells;
    const std::regex cell("  cell ([0-9]+,[0-9]+) (.*)");
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, cell))
            cells[match[1].str()] = match[2].str();
    }
    return cells;
}

TEST(WordPageInterop, LibreOfficeTablesKeepTheirSpansMergesAndBordersInTheGrid) {
    ScratchFolder scratch;
    using namespace TablesInterop;
    const std::string cell = "<table:table-cell table:style-name=\"S1111\"";
    const std::string merged =
        "<table:table table:name=\"Spans\"><table:table-column "
        "table:number-columns-repeated=\"3\"/><table:table-row>" +
        cell + " table:number-rows-spanned=\"3\"><text:p>tall</text:p></table:table-cell>" + cell +
        " table:number-columns-spanned=\"2\"><text:p>wide</text:p></table:table-cell>"
        "<table:covered-table-cell/></table:table-row><table:table-row><table:covered-table-cell/"
        ">" +
        cell + "><text:p>b</text:p></table:table-cell>" + cell +
        "><text:p>c</text:p></table:table-cell></table:table-row><table:table-row>"
        "<table:covered-table-cell/>" +
        cell + "><text:p>d</text:p></table:table-cell>" + cell +
        "><text:p>e</text:p></table:table-cell></table:table-row></table:table>\n";
    // Two cells, the first one's bottom rule red and 1.5 points.
    std::string head = TextHead();
    head.replace(head.find("</office:automatic-styles>"), 0,
                 "<style:style style:name=\"Red\" style:family=\"table-cell\">"
                 "<style:table-cell-properties fo:border-left=\"0.5pt solid #000000\" "
                 "fo:border-top=\"0.5pt solid #000000\" fo:border-right=\"0.5pt solid #000000\" "
                 "fo:border-bottom=\"1.5pt solid #ff0000\" fo:padding=\"0.1cm\"/></style:style>\n");
    const std::string pair =
        "<table:table table:name=\"Pair\" table:style-name=\"Half\"><table:table-column "
        "table:number-columns-repeated=\"2\"/><table:table-row><table:table-cell "
        "table:style-name=\"Red\"><text:p>red</text:p></table:table-cell>" +
        cell + "><text:p>plain</text:p></table:table-cell></table:table-row></table:table>\n";
    Convert(scratch, {scratch.Write("spans.fodt", TextHead() + merged + kTextTail),
                      scratch.Write("pair.fodt", head + pair + kTextTail)});

    const std::string spans = WordObjects(scratch, scratch / "spans.pdf");
    ASSERT_EQ(Lines(spans, "[0-9]+ table 3 x 3 .*").size(), 1u) << spans;
    const auto cells = Cells(spans);
    const struct {
        const char* place;
        const char* start;  // span, merge and the four sides, present or none
    } expected[] = {
        {"0,0",
         "span 3x1 merge 1 left 000000/thin top 000000/thin right 000000/thin "
         "bottom none"},
        {"1,0", "span 1x1 merge 2 left 000000/thin top none right 000000/thin bottom none"},
        {"2,0",
         "span 1x1 merge 2 left 000000/thin top none right 000000/thin bottom "
         "000000/thin"},
        {"0,1", "span 1x2 merge 0 left 000000/thin"},
        {"1,1", "span 1x1 merge 0"},
        {"2,2", "span 1x1 merge 0"},
    };
    for (const auto& e : expected) {
        ASSERT_TRUE(cells.count(e.place) != 0) << e.place << "\n" << spans;
        // A 0.5 pt rule is 0.0176388 cm.
        const std::string found =
            std::regex_replace(cells.at(e.place), std::regex("/0\\.017638[0-9]*"), "/thin");
        EXPECT_EQ(found.rfind(e.start, 0), 0u) << e.place << ": " << found;
    }
    // The wide cell covers the slot after it; the merged cells hold no text, the first its own.
    EXPECT_EQ(cells.count("0,2"), 0u) << spans;
    EXPECT_NE(cells.at("0,0").find("texts 1"), std::string::npos);
    EXPECT_NE(cells.at("1,0").find("texts 0"), std::string::npos);

    // The red rule's colour and width (1.5 points, 0.0529 cm) on its side.
    const std::string flat = WordObjects(scratch, scratch / "pair.pdf");
    ASSERT_EQ(Lines(flat, "[0-9]+ table 1 x 2 .*").size(), 1u) << flat;
    EXPECT_NE(Cells(flat)["0,0"].find("bottom FF0000/0.052916"), std::string::npos) << flat;
}

// A LibreOffice Draw page of text boxes and pictures placed by hand (a 1 x 1 PNG stretched):
// text beside a picture, a picture under text, a picture over text, a small text box over a
// larger one, a box beyond the page's edge, one narrower than 1.27 cm, a text turned a quarter
// and two columns of lines.
constexpr const char* kDrawPage = R"PY(import sys
png = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="
def text(x, y, w, h, s, rot=None):
    t = f' draw:transform="rotate({rot}) translate({x}cm {y}cm)"' if rot is not None else f' svg:x="{x}cm" svg:y="{y}cm"'
    return (f'<draw:frame draw:style-name="gr1" svg:width="{w}cm" svg:height="{h}cm"{t}>'
            f'<draw:text-box><text:p text:style-name="P1">{s}</text:p></draw:text-box></draw:frame>\n')
def pic(x, y, w, h):
    return (f'<draw:frame draw:style-name="gr1" svg:width="{w}cm" svg:height="{h}cm" svg:x="{x}cm" svg:y="{y}cm">'
            f'<draw:image><office:binary-data>{png}</office:binary-data></draw:image></draw:frame>\n')
body = ''.join([
    text(2, 2, 8, 1, 'Text beside the picture'), pic(12, 2, 4, 3),
    pic(2, 6, 6, 3), text(3, 7, 8, 1, 'Text over the picture'),
    text(2, 11, 8, 1, 'Text under a picture'), pic(3, 10.5, 5, 2),
    text(2, 14, 12, 1, 'A larger text box with a long line of words'), text(3, 14.1, 3, 1, 'small'),
    text(17, 18, 8, 1, 'Beyond the edge of the page'),
    text(2, 20, 1, 1, 'ab'),
    text(5, 24, 6, 1, 'Turned a quarter', rot=1.5707963),
    text(8, 24, 5, 1, 'Left column one'), text(8, 25, 5, 1, 'Left column two'),
    text(14, 24, 5, 1, 'Right column one'), text(14, 25, 5, 1, 'Right column two'),
])
doc = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.graphics">
<office:styles><style:style style:name="standard" style:family="graphic"><style:graphic-properties draw:stroke="none" draw:fill="none"/></style:style></office:styles>
<office:automatic-styles>
<style:page-layout style:name="PM1"><style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="21cm" fo:page-height="29.7cm" style:print-orientation="portrait"/></style:page-layout>
<style:style style:name="gr1" style:family="graphic"><style:graphic-properties draw:stroke="none" draw:fill="none" draw:auto-grow-height="false" draw:auto-grow-width="false" fo:padding-top="0cm" fo:padding-bottom="0cm" fo:padding-left="0cm" fo:padding-right="0cm" draw:textarea-horizontal-align="left" draw:textarea-vertical-align="top"/></style:style>
<style:style style:name="P1" style:family="paragraph"><style:text-properties fo:font-size="12pt" style:font-name="Liberation Sans" fo:font-family="Liberation Sans"/></style:style>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"/></office:master-styles>
<office:body><office:drawing><draw:page draw:name="page1" draw:master-page-name="Default">
{body}</draw:page></office:drawing></office:body></office:document>
'''
open(sys.argv[1], 'w').write(doc)
)PY";

TEST(WordPageInterop, ALibreOfficePagesObjectsFlowOrFloatAsTheirLayersSay) {
    ScratchFolder scratch;
    const fs::path page = scratch / "layout.fodg";
    ASSERT_EQ(Tool(scratch, {"/usr/bin/python3", scratch.Write("make.py", kDrawPage).string(),
                             page.string()})
                  .exitCode,
              0);
    TablesInterop::Convert(scratch, {page});
    const std::string listing = WordObjects(scratch, scratch / "layout.pdf");

    // Each object by its first run's text, or a picture by its upper left corner.
    std::map<std::string, std::string> names;
    std::map<std::string, std::string> kinds;
    {
        const std::regex object("([0-9]+) (text|picture|rotated) \\[([-0-9.]+) ([-0-9.]+) .*");
        const std::regex run("    run \"([^\"]+)\".*");
        std::istringstream lines(listing);
        std::string current;
        for (std::string line; std::getline(lines, line);) {
            std::smatch match;
            if (std::regex_match(line, match, object)) {
                current = match[1].str();
                kinds[current] = match[2].str();
                if (match[2].str() == "picture")
                    names[current] = "picture at " +
                                     std::to_string(std::lround(std::stod(match[3].str()))) + "," +
                                     std::to_string(std::lround(std::stod(match[4].str())));
            } else if (std::regex_match(line, match, run) && !current.empty() &&
                       names.count(current) == 0) {
                names[current] = match[1].str();
            }
        }
    }
    const auto numbered = [&](const std::string& list) {
        std::set<std::string> found;
        std::istringstream in(list);
        for (std::string number; in >> number;)
            found.insert(names[number]);
        return found;
    };
    const auto listed = [&](const std::string& heading) {
        const size_t at = listing.find("\n" + heading);
        if (at == std::string::npos)
            return std::string();
        const size_t from = at + 1 + heading.size();
        return listing.substr(from, listing.find('\n', from) - from);
    };
    const std::set<std::string> behind = numbered(listed("behind"));
    const std::set<std::string> inFront = numbered(listed("in front"));
    std::set<std::string> flowing;
    std::vector<std::string> rows;
    {
        std::istringstream lines(listing);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("row ", 0) != 0)
                continue;
            std::string named;
            std::istringstream in(line.substr(4));
            for (std::string word; in >> word;) {
                named += word == "|"
                             ? " | "
                             : (named.empty() || named.back() == ' ' ? "" : ", ") + names[word];
                if (word != "|")
                    flowing.insert(names[word]);
            }
            rows.push_back(named);
        }
    }
    const struct {
        const char* object;
        const char* placement;
    } expected[] = {
        {"Text beside the picture", "flow"},
        {"picture at 12,2", "front"},  // overlaps no text
        {"picture at 2,6", "behind"},  // text drawn over it
        {"Text over the picture", "flow"},
        {"Text under a picture", "flow"},
        {"picture at 3,10", "front"},  // drawn over the text
        {"A larger text box with a long line of words", "flow"},
        {"small", "front"},  // the smaller text, drawn later
        {"Beyond the edge of the page", "front"},
        {"ab", "front"},                // narrower than 1.27 cm
        {"Turned a quarter", "front"},  // text on end never flows
        {"picture at 0,0", "behind"},   // the page's own background, under everything
        {"Left column one", "flow"},
        {"Right column two", "flow"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.object);
        const std::string placement = flowing.count(e.object) != 0   ? "flow"
                                      : behind.count(e.object) != 0  ? "behind"
                                      : inFront.count(e.object) != 0 ? "front"
                                                                     : "none";
        EXPECT_EQ(placement, e.placement) << listing;
    }
    EXPECT_EQ(names.size(), 16u) << listing;
    // The two columns' lines stand side by side: one row of two cells each.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Left column one | Right column one"), rows.end())
        << listing;
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Left column two | Right column two"), rows.end())
        << listing;
    EXPECT_NE(listing.find("angle -90 fixed"), std::string::npos) << listing;
}

}  // namespace
