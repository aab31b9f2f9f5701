// Tables of a LibreOffice Calc page as a workbook: the page through pdfcore workbook, the
// workbook checked by xmllint and Python's XML parser, and read back by LibreOffice Calc's
// import of XML Spreadsheet 2003 into an .xlsx file that openpyxl reads: numbers (a decimal
// comma too) and texts, the header's fill, alignments, and the column cut for a slanted text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"
#include "tests/tables/office_documents.h"

namespace Converter {
namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

// The path is fixed when the test is compiled, so the tests run the pdfcore of this build tree and
// not one found through PATH.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Builds a flat OpenDocument sheet of four rows and three columns. Each cell is declared a string,
// "1 234" and "12,5" too, so a number found in the workbook was recognised from the text on the
// page and not handed down as a type by Calc.
std::string Sheet() {
    std::string sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "office:version=\"1.2\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">\n"
        "<office:automatic-styles>\n"
        "<style:style style:name=\"co\" "
        "style:family=\"table-column\"><style:table-column-properties "
        "style:column-width=\"5.2cm\"/></style:style>\n"
        "<style:style style:name=\"ro\" style:family=\"table-row\"><style:table-row-properties "
        "style:row-height=\"1.2cm\"/></style:style>\n"
        "<style:style style:name=\"Head\" style:family=\"table-cell\"><style:table-cell-properties "
        "fo:background-color=\"#c0c0c0\" fo:border=\"0.5pt solid #000000\" "
        "fo:border-bottom=\"1.5pt solid #ff0000\"/></style:style>\n"
        "<style:style style:name=\"Body\" style:family=\"table-cell\"><style:table-cell-properties "
        "fo:border=\"0.5pt solid #000000\"/></style:style>\n"
        "<style:style style:name=\"Mid\" style:family=\"table-cell\"><style:table-cell-properties "
        "fo:border=\"0.5pt solid #000000\" style:vertical-align=\"middle\"/>"
        "<style:paragraph-properties fo:text-align=\"center\"/></style:style>\n"
        "<style:style style:name=\"End\" style:family=\"table-cell\"><style:table-cell-properties "
        "fo:border=\"0.5pt solid #000000\" style:vertical-align=\"middle\"/>"
        "<style:paragraph-properties fo:text-align=\"end\"/></style:style>\n"
        "<style:style style:name=\"Slant\" "
        "style:family=\"table-cell\"><style:table-cell-properties "
        "fo:border=\"0.5pt solid #000000\" style:rotation-angle=\"45\"/></style:style>\n"
        "</office:automatic-styles>\n<office:body><office:spreadsheet>\n"
        "<table:table table:name=\"Sheet1\"><table:table-column table:style-name=\"co\" "
        "table:number-columns-repeated=\"3\"/>\n";
    // The text and the style go into the XML as they are, so a caller must pass nothing that needs
    // escaping. The extra attributes land inside the start tag right after a closing quote and
    // therefore have to begin with a space.
    const auto cell = [](const std::string& style, const std::string& text,
                         const std::string& extra = {}) {
        return "<table:table-cell table:style-name=\"" + style + "\" office:value-type=\"string\"" +
               extra + "><text:p>" + text + "</text:p></table:table-cell>";
    };
    // The rows are written from the top down, so the header becomes row 1 and the coordinates the
    // test looks for (B2, B3, C2) follow from the order of these statements.
    sheet += "<table:table-row table:style-name=\"ro\">" + cell("Head", "Item") +
             cell("Head", "Amount") + cell("Head", "Note") + "</table:table-row>\n";
    // "1 234" has a space between its digit groups. It sits in column B of row 2, aligned to the
    // end, and must come back as the integer 1234 in B2, aligned right.
    sheet += "<table:table-row table:style-name=\"ro\">" + cell("Body", "apples") +
             cell("End", "1 234") + cell("Mid", "middle") + "</table:table-row>\n";
    // "12,5" and "12 kg" stand side by side as the two sides of the number test: the first must
    // turn into 12.5, the second begins with digits but has to stay text.
    sheet += "<table:table-row table:style-name=\"ro\">" + cell("Body", "pears") +
             cell("End", "12,5") + cell("Body", "12 kg") + "</table:table-row>\n";
    // The covered cell fills the place in column B that the spanning cell takes up. Without it the
    // slanted cell would not stand in column C, where the expected cut is.
    sheet += "<table:table-row table:style-name=\"ro\">" +
             cell("Body", "merged", " table:number-columns-spanned=\"2\"") +
             "<table:covered-table-cell/>" + cell("Slant", "slant") + "</table:table-row>\n";
    sheet += "</table:table></office:spreadsheet></office:body></office:document>\n";
    return sheet;
}

// Keys each filled cell by its stripped value as Python prints it, so the lookup tests the type as
// well: a cell left as the text "1 234" has no key "1234" and is printed as missing. The merged
// ranges are sorted as strings, which gives the test one fixed order to compare with.
constexpr const char* kCheck = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
cells = {}
for row in sheet.iter_rows():
    for c in row:
        if c.value is not None:
            cells[str(c.value).strip()] = c
def show(name):
    c = cells[name]
    print(name, type(c.value).__name__, c.coordinate, c.alignment.horizontal,
          c.fill.fgColor.rgb if c.fill.fill_type == 'solid' else 'nofill')
for name in ['Item', '1234', '12.5', '12 kg', 'middle', 'merged', 'slant']:
    if name in cells:
        show(name)
    else:
        print(name, 'missing')
print('merged', sorted(str(r) for r in sheet.merged_cells.ranges))
print('rotation', cells['slant'].alignment.textRotation if 'slant' in cells else 'none')
print('sheets', len(book.worksheets))
)";

TEST(WorkbookInterop, ACalcRangeReadsBackThroughLibreOfficeAndOpenpyxl) {
    ScratchFolder scratch;
    // The PDF takes its name from sheet.fods. Whether it was made is checked by its existence
    // below, before pdfcore is given the path.
    TablesInterop::Convert(scratch, {scratch.Write("sheet.fods", Sheet())});
    const fs::path pdf = scratch / "sheet.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    const fs::path book = scratch / "book.xml";
    const auto made =
        CodecInterop::RunTool(scratch, {kPdfcore, "workbook", pdf.string(), book.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The match ends after "styles ", so the number of worksheets is pinned to one while the
    // number of styles may change freely.
    EXPECT_NE(made.out.find("worksheets 1 styles "), std::string::npos) << made.out;
    // With --noout xmllint prints no document and its exit code tells whether the file is
    // well-formed; no schema is applied.
    EXPECT_EQ(CodecInterop::RunTool(scratch, {"xmllint", "--noout", book.string()}).exitCode, 0);
    // The second parser is independent of xmllint. An exception from minidom goes uncaught, so
    // Python ends with a code other than 0.
    EXPECT_EQ(CodecInterop::RunTool(scratch, {"python3", "-c",
                                              "import sys, xml.dom.minidom; "
                                              "xml.dom.minidom.parse(sys.argv[1])",
                                              book.string()})
                  .exitCode,
              0);

    // A profile inside the scratch folder keeps this run apart from a LibreOffice already open
    // under the user's own profile, which would otherwise take over the command or hold the lock.
    const std::string profile = "-env:UserInstallation=file://" + (scratch / "profile").string();
    // The import filter is named because the ending .xml alone does not say which of the XML
    // formats LibreOffice reads the file holds.
    const auto converted = CodecInterop::RunTool(
        scratch, {"soffice", profile, "--headless", "--infilter=MS Excel 2003 XML", "--convert-to",
                  "xlsx", "--outdir", (scratch / "out").string(), book.string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    // soffice names the result after the input, so book.xml becomes book.xlsx. Its existence is
    // checked apart from the exit code, since soffice can end with 0 and write nothing.
    const fs::path xlsx = scratch / "out" / "book.xlsx";
    ASSERT_TRUE(fs::exists(xlsx)) << converted.out << converted.err;
    // The absolute path picks the system's Python whatever PATH holds, and openpyxl must be
    // importable there.
    const auto read = CodecInterop::RunTool(
        scratch, {"/usr/bin/python3", scratch.Write("check.py", kCheck).string(), xlsx.string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const std::string& out = read.out;
    // The header filled grey; numbers read as numbers, "12 kg" stays text.
    EXPECT_NE(out.find("Item str "), std::string::npos) << out;
    // openpyxl gives colours with the alpha first: FF for opaque, then the c0c0c0 of the Head
    // style.
    EXPECT_NE(out.find("FFC0C0C0"), std::string::npos) << out;
    // One line of the script's output carries value, type, place and alignment together, so a
    // right value in a wrong cell fails as well.
    EXPECT_NE(out.find("1234 int B2 right "), std::string::npos) << out;
    // A decimal comma is read as the number it stands for.
    EXPECT_NE(out.find("12.5 float B3 right "), std::string::npos) << out;
    EXPECT_NE(out.find("12 kg str "), std::string::npos) << out;
    EXPECT_NE(out.find("middle str "), std::string::npos) << out;
    // The centring comes from the Mid style and has to survive both the PDF and the import.
    EXPECT_NE(out.find("middle str C2 center "), std::string::npos) << out;
    EXPECT_NE(out.find("sheets 1"), std::string::npos) << out;
    // This is the rotation angle of the Slant style, which the PDF holds only as the direction of
    // the text.
    EXPECT_NE(out.find("rotation 45"), std::string::npos) << out;
    // The slanted text's column is cut in two, and every cell of it spans both halves.
    EXPECT_NE(out.find("merged ['C1:D1', 'C2:D2', 'C3:D3', 'C4:D4']"), std::string::npos) << out;
}

TEST(WorkbookInterop, ControlCharactersOfThePdfLeaveTheWorkbookWellFormed) {
    ScratchFolder scratch;
    // A ruled table of two by two cells, a text of which holds U+0001. (A font name that would
    // close its attribute does not reach the workbook from a file: the engine shows such a font
    // in an installed family, whose name is written; the writer's escaping of names is tested
    // on its own.)
    Core::Testing::PdfBuilder pdf;
    pdf.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    pdf.Object(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    // The objects refer to each other by number: the page takes its content from object 4 and its
    // font from object 5, so renumbering one means changing its references too.
    pdf.Object(3,
               "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
               "/Resources <</Font <</F1 5 0 R>>>>>>");
    std::string content = "0.5 w ";
    // Three lines each way enclose the four cells: the horizontal ones at y 700, 660 and 620, the
    // vertical ones at x 100, 250 and 400. For i = 1 that is a line at y 660 and one at x 250.
    for (int i = 0; i <= 2; ++i) {
        content += "100 " + std::to_string(700 - 40 * i) + " m 400 " +
                   std::to_string(700 - 40 * i) + " l S ";
        content +=
            std::to_string(100 + 150 * i) + " 700 m " + std::to_string(100 + 150 * i) + " 620 l S ";
    }
    // Each Td moves from the start of the line before, so the texts start at (110, 675), (260,
    // 675), (260, 635) and (110, 635), one in each cell. The doubled backslash leaves the octal
    // escape \001 in the PDF string, which a PDF reader turns into the control character.
    content +=
        "BT /F1 12 Tf 110 675 Td (plain) Tj 150 0 Td (odd\\001text) Tj 0 -40 Td (12) Tj "
        "-150 0 Td (more) Tj ET";
    pdf.Object(4, Core::Testing::PdfBuilder::Stream("", content));
    pdf.Object(5,
               "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>");
    // Size is the highest object number plus one, so a sixth object would need /Size 7.
    const fs::path file =
        scratch.Write("tricky.pdf", pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 6 /Root 1 0 R")));
    // The file is checked first, so that a later failure points at the conversion and not at a
    // broken input.
    ASSERT_EQ(CodecInterop::RunTool(scratch, {"qpdf", "--check", file.string()}).exitCode, 0);
    const fs::path book = scratch / "tricky.xml";
    const auto made =
        CodecInterop::RunTool(scratch, {kPdfcore, "workbook", file.string(), book.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err << made.out;
    // XML 1.0 does not allow U+0001 even as a character reference, so escaping it would not be
    // enough to pass here.
    EXPECT_EQ(CodecInterop::RunTool(scratch, {"xmllint", "--noout", book.string()}).exitCode, 0);
    // Prints the number of cells and of those with a formula on the first line, then the text
    // directly inside the Font elements joined together, so a text split over several of them is
    // still found whole.
    const auto cells = CodecInterop::RunTool(
        scratch, {"/usr/bin/python3", "-c",
                  "import sys, xml.dom.minidom\n"
                  "d = xml.dom.minidom.parse(sys.argv[1])\n"
                  "cells = d.getElementsByTagName('Cell')\n"
                  "print(len(cells), sum(1 for c in cells if c.hasAttribute('ss:Formula')))\n"
                  "print(''.join(t.data for f in d.getElementsByTagName('Font') "
                  "for t in f.childNodes if t.nodeType == t.TEXT_NODE))\n",
                  book.string()});
    ASSERT_EQ(cells.exitCode, 0) << cells.err;
    EXPECT_EQ(cells.out.substr(0, 4), "4 0\n") << cells.out;
    // The control character is gone, the text around it stays.
    EXPECT_NE(cells.out.find("oddtext"), std::string::npos) << cells.out;
}

}  // namespace
}  // namespace Converter
