// Pages of LibreOffice Calc through pdfcore excel: workbooks LibreOffice saves in the format
// the output's extension names, which `file` recognises and LibreOffice reads back as CSV;
// the workbook XML without the office program; five ranges on three pages as openpyxl reads
// them (values, merges, fills, bold); the no-tables message; destinations that
// cannot be written and the other file chosen; a stop before and after the tables; the real
// desktop opener; the office instance killed in the middle of a save, and stopped without a
// pipe left behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "convert/excel/excel_application.h"
#include "platform/office/office_instance.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/polling.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"
#include "tests/tables/office_documents.h"

namespace Converter {
namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// One sheet per page, each a ruled range whose cells read "s<sheet>r<row>c<column>".
std::string Sheets(int count) {
    std::string sheet = TablesInterop::kSheetHead;
    for (int s = 0; s < count; ++s) {
        sheet += "<table:table table:name=\"Sheet" + std::to_string(s + 1) +
                 "\"><table:table-column table:number-columns-repeated=\"2\"/>";
        for (int r = 0; r < 3; ++r) {
            sheet += "<table:table-row>";
            for (int c = 0; c < 2; ++c) {
                sheet += std::string("<table:table-cell table:style-name=\"") +
                         (r == 0 ? "Head" : "Body") + "\" office:value-type=\"string\"><text:p>s" +
                         std::to_string(s + 1) + "r" + std::to_string(r + 1) + "c" +
                         std::to_string(c + 1) + "</text:p></table:table-cell>";
            }
            sheet += "</table:table-row>";
        }
        sheet += "</table:table>";
    }
    sheet += TablesInterop::kSheetTail;
    return sheet;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The workbook XML is UTF-16; its ASCII text with the zero bytes left out.
std::string ReadAscii(const fs::path& path) {
    std::string text;
    for (const char c : ReadAll(path)) {
        if (c != 0)
            text += c;
    }
    return text;
}

class ExcelConverterInterop : public ::testing::Test {
protected:
    void SetUp() override {
        // The office instance of these runs lives in the scratch folder and ends with it.
        fs::create_directories(scratch_ / "run");
        environment_.Set("XDG_RUNTIME_DIR", (scratch_ / "run").string());
        TablesInterop::Convert(scratch_, {scratch_.Write("tables.fods", Sheets(2)),
                                          scratch_.Write("report.txt", "Just a line of text.\n")});
        ASSERT_TRUE(fs::exists(tables_));
        ASSERT_TRUE(fs::exists(scratch_ / "report.pdf"));
    }

    CodecInterop::ToolResult Excel(std::vector<std::string> args) {
        args.insert(args.begin(), {kPdfcore, "excel"});
        return CodecInterop::RunTool(scratch_, args);
    }

    // The first worksheet as LibreOffice reads it, as CSV.
    std::string FirstSheetCsv(const fs::path& book) {
        const fs::path out = scratch_ / "csv";
        const auto run = CodecInterop::RunTool(
            scratch_,
            {"soffice", "-env:UserInstallation=file://" + (scratch_ / "profile").string(),
             "--headless", "--convert-to", "csv", "--outdir", out.string(), book.string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        fs::path csv = out / book.filename();
        csv.replace_extension(".csv");
        std::string text = ReadAll(csv);
        fs::remove_all(out);
        return text;
    }

    std::string FileType(const fs::path& path) {
        return CodecInterop::RunTool(scratch_, {"file", "-b", path.string()}).out;
    }

    void TearDown() override {
        Platform::OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf");
    }

    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
    const fs::path tables_ = scratch_ / "tables.pdf";
};

TEST_F(ExcelConverterInterop, TheOfficeProgramSavesTheFormatTheExtensionNames) {
    const struct {
        std::string name;
        std::string type;
    } cases[] = {{"out.xlsx", "Microsoft Excel 2007+"},
                 {"out.xls", "Composite Document File"},
                 {"OUT.XLSX", "Composite Document File"},
                 {"plain", "Composite Document File"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = scratch_ / c.name;
        const auto run = Excel({tables_.string(), out.string()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(out.string()), std::string::npos) << run.out;
        EXPECT_NE(FileType(out).find(c.type), std::string::npos) << FileType(out);
        fs::path copy = scratch_ / "copy";
        copy.replace_extension(c.name.find(".xlsx") != std::string::npos ? ".xlsx" : ".xls");
        fs::copy_file(out, copy, fs::copy_options::overwrite_existing);
        const std::string csv = FirstSheetCsv(copy);
        // The first worksheet is the first page's table, values in their cells.
        for (const char* cell : {"s1r1c1", "s1r1c2", "s1r3c1", "s1r3c2"})
            EXPECT_NE(csv.find(cell), std::string::npos) << cell << csv;
        EXPECT_EQ(csv.find("s2r1c1"), std::string::npos) << csv;
    }
    // Each page's table is a worksheet of its own, in page order.
    const std::string sheets =
        CodecInterop::RunTool(scratch_,
                              {"unzip", "-p", (scratch_ / "out.xlsx").string(), "xl/workbook.xml"})
            .out;
    const size_t first = sheets.find("name=\"Table 0\"");
    ASSERT_NE(first, std::string::npos) << sheets;
    EXPECT_NE(sheets.find("name=\"Table 1\"", first), std::string::npos) << sheets;
}

// Three sheets, a page each: three ruled ranges on the first, a line of text on the second,
// two ranges on the third. Each range: a bold heading on an orange fill over its two columns,
// then two rows of numbers (range t holds 100t + 1, 100t + 2, 100t + 11, 100t + 12).
std::string FiveRanges() {
    std::string sheet = TablesInterop::kSheetHead;
    // The head's styles end the automatic styles; ours go in before them.
    sheet.insert(sheet.find("</office:automatic-styles>"),
                 "<style:style style:name=\"Top\" style:family=\"table-cell\">"
                 "<style:table-cell-properties fo:background-color=\"#ffcc00\" "
                 "fo:border=\"0.5pt solid #000000\"/><style:text-properties "
                 "fo:font-weight=\"bold\"/></style:style>\n");
    const auto range = [](int t) {
        std::string rows =
            "<table:table-row><table:table-cell table:style-name=\"Top\" "
            "table:number-columns-spanned=\"2\" office:value-type=\"string\">"
            "<text:p>Head" +
            std::to_string(t) +
            "</text:p></table:table-cell><table:covered-table-cell/>"
            "</table:table-row>";
        for (int r = 0; r < 2; ++r) {
            rows += "<table:table-row>";
            for (int c = 1; c <= 2; ++c) {
                const std::string value = std::to_string(t * 100 + r * 10 + c);
                rows +=
                    "<table:table-cell table:style-name=\"Body\" office:value-type=\"float\" "
                    "office:value=\"" +
                    value + "\"><text:p>" + value + "</text:p></table:table-cell>";
            }
            rows += "</table:table-row>";
        }
        return rows;
    };
    const std::string gap =
        "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell/></table:table-row>";
    const auto table = [&](const std::string& name, int from, int to) {
        std::string text = "<table:table table:name=\"" + name +
                           "\"><table:table-column table:number-columns-repeated=\"2\"/>";
        for (int t = from; t <= to; ++t)
            text += range(t) + (t < to ? gap : "");
        return text + "</table:table>";
    };
    sheet += table("One", 0, 2);
    sheet +=
        "<table:table table:name=\"Two\"><table:table-column/><table:table-row>"
        "<table:table-cell office:value-type=\"string\"><text:p>Only a line of text here."
        "</text:p></table:table-cell></table:table-row></table:table>";
    sheet += table("Three", 3, 4);
    return sheet + TablesInterop::kSheetTail;
}

// Every worksheet openpyxl finds, in order: its name, merged ranges and each cell with a value
// as coordinate, value (numbers as numbers), bold or plain and its solid fill.
constexpr const char* kReadWorkbook = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    print('sheet', sheet.title, 'merged', ' '.join(sorted(str(r) for r in sheet.merged_cells.ranges)))
    for row in sheet.iter_rows():
        for c in row:
            if c.value is None:
                continue
            value = c.value.strip() if isinstance(c.value, str) else repr(c.value)
            fill = c.fill.fgColor.rgb if c.fill.fill_type == 'solid' else '-'
            print(c.coordinate, value, 'bold' if c.font.b else 'plain', fill)
)";

TEST_F(ExcelConverterInterop, EachRangeOfEveryPageIsAWorksheetWithItsMergesFillsAndBoldRuns) {
    TablesInterop::Convert(scratch_, {scratch_.Write("five.fods", FiveRanges())});
    const fs::path out = scratch_ / "out.xlsx";
    const auto run = Excel({(scratch_ / "five.pdf").string(), out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto read = CodecInterop::RunTool(
        scratch_,
        {"/usr/bin/python3", scratch_.Write("read.py", kReadWorkbook).string(), out.string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    std::string expected;
    for (int t = 0; t < 5; ++t) {
        const int base = t * 100;
        expected += "sheet Table " + std::to_string(t) + " merged A1:B1\nA1 Head" +
                    std::to_string(t) + " bold FFFFCC00\n";
        const char* cells[] = {"A2", "B2", "A3", "B3"};
        const int values[] = {1, 2, 11, 12};
        for (int i = 0; i < 4; ++i)
            expected +=
                std::string(cells[i]) + " " + std::to_string(base + values[i]) + " plain -\n";
    }
    EXPECT_EQ(read.out, expected);
}

// A ruled range as LibreOffice Calc shows it: numbers grouped in thousands and with fixed
// decimals, a decimal comma typed as text, notes that wrap in their narrow column, a note
// broken in three lines on purpose and one with an empty line in it.
constexpr const char* kMakeFiguresSheet = R"(
import sys, openpyxl
from openpyxl.styles import Alignment, Border, Side
book = openpyxl.Workbook()
sheet = book.active
line = Side(style='thin', color='000000')
rows = [('Item', 'Amount', 'Price', 'Note'),
        ('Widgets', 1250, 149.5, 'Long description that wraps'),
        ('Gadgets', 1480, '3,5', 'Short'),
        ('Total', 12000, 1250.75, 'A second long note that wraps over lines'),
        ('Colours', 2500, 0.25, 'Red\nGreen\nBlue'),
        ('Gap', 30000, 2.0, 'Line one\n\nLine three')]
formats = {'B': '#,##0', 'C': '0.00'}
for r, row in enumerate(rows, 1):
    for c, value in enumerate(row, 1):
        cell = sheet.cell(row=r, column=c, value=value)
        cell.border = Border(left=line, right=line, top=line, bottom=line)
        cell.alignment = Alignment(wrap_text=True, vertical='top')
        if r > 1 and cell.column_letter in formats and not isinstance(value, str):
            cell.number_format = '#,##0.00' if value > 1000 and cell.column_letter == 'C' \
                else formats[cell.column_letter]
    sheet.row_dimensions[r].height = 15 if r == 1 else 48
sheet.column_dimensions['D'].width = 15
book.save(sys.argv[1])
)";

// Each cell of the first worksheet with a value: coordinate, value (numbers as numbers) and
// number format, one a line.
constexpr const char* kReadCells = R"(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in sheet.iter_rows():
    for c in row:
        if c.value is not None:
            print(c.coordinate, repr(c.value), c.number_format)
)";

TEST_F(ExcelConverterInterop, CellsHoldTheValuesTheTextsAndTheDecimalsThePageShows) {
    const fs::path source = scratch_ / "figures.xlsx";
    const auto made = CodecInterop::RunTool(
        scratch_, {"/usr/bin/python3", scratch_.Write("make.py", kMakeFiguresSheet).string(),
                   source.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    TablesInterop::Convert(scratch_, {source});
    const fs::path read = scratch_.Write("read.py", kReadCells);
    const auto cells = [&](const fs::path& book) {
        const auto run =
            CodecInterop::RunTool(scratch_, {"/usr/bin/python3", read.string(), book.string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    };
    // What the sheet holds, but for the decimal comma typed as text, which the page shows as
    // the number 3.5 with one decimal.
    std::string expected = cells(source);
    const std::string typed = "C3 '3,5' General\n";
    ASSERT_NE(expected.find(typed), std::string::npos) << expected;
    expected.replace(expected.find(typed), typed.size(), "C3 3.5 0.0\n");
    // Both routes: the office program's workbook, and the workbook XML that LibreOffice opens.
    const fs::path book = scratch_ / "figures-out.xlsx";
    ASSERT_EQ(Excel({(scratch_ / "figures.pdf").string(), book.string()}).exitCode, 0);
    EXPECT_EQ(cells(book), expected);
    const fs::path xml = scratch_ / "figures-out.xml";
    ASSERT_EQ(Excel({(scratch_ / "figures.pdf").string(), xml.string(), "--no-office"}).exitCode,
              0);
    const auto opened = CodecInterop::RunTool(
        scratch_, {"soffice", "-env:UserInstallation=file://" + (scratch_ / "profile").string(),
                   "--headless", "--infilter=MS Excel 2003 XML", "--convert-to", "xlsx", "--outdir",
                   (scratch_ / "opened").string(), xml.string()});
    ASSERT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(cells(scratch_ / "opened" / "figures-out.xlsx"), expected);
}

// Notes that LibreOffice Calc wraps over three and four lines of a narrow column; a wrapped
// line keeps the space behind its last word, which reaches past the cell's right edge.
constexpr const char* kMakeWrappedNotesSheet = R"(
import sys, openpyxl
from openpyxl.styles import Alignment, Border, Side
book = openpyxl.Workbook()
sheet = book.active
line = Side(style='thin', color='000000')
rows = [('Item', 'Note'),
        ('R0', 'delivery on on shipped and order it for of and price to shipped total we of'),
        ('R1', 'a shipped note payment by price and is desk at a is payment is before shipped'),
        ('R2', 'The delivery arrives on Monday morning before nine and is signed for at the desk')]
for r, row in enumerate(rows, 1):
    for c, value in enumerate(row, 1):
        cell = sheet.cell(row=r, column=c, value=value)
        cell.border = Border(left=line, right=line, top=line, bottom=line)
        cell.alignment = Alignment(wrap_text=True, vertical='top')
    sheet.row_dimensions[r].height = 15 if r == 1 else 70
sheet.column_dimensions['B'].width = 22
book.save(sys.argv[1])
)";

TEST_F(ExcelConverterInterop, EveryLineOfAWrappedCellStaysInItsCell) {
    const fs::path source = scratch_ / "notes.xlsx";
    const auto made = CodecInterop::RunTool(
        scratch_, {"/usr/bin/python3", scratch_.Write("make.py", kMakeWrappedNotesSheet).string(),
                   source.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    TablesInterop::Convert(scratch_, {source});
    const fs::path read = scratch_.Write("read.py", kReadCells);
    const auto cells = [&](const fs::path& book) {
        const auto run =
            CodecInterop::RunTool(scratch_, {"/usr/bin/python3", read.string(), book.string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    };
    // The wrapped lines are one text again, with no line feed where the page wrapped them.
    const fs::path book = scratch_ / "notes-out.xlsx";
    ASSERT_EQ(Excel({(scratch_ / "notes.pdf").string(), book.string()}).exitCode, 0);
    EXPECT_EQ(cells(book), cells(source));
}

// Two ruled tables of a Writer page: one in German notation ("12,500" is twelve and a half
// beside "3,75" and "1.250,75"; "1.250" is twelve hundred and fifty), one whose numbers read
// either way and show nothing of their notation, and a price in euros.
std::string NotationTables() {
    const auto table = [](const std::string& name,
                          const std::vector<std::vector<std::string>>& rows) {
        std::string out = "<table:table table:name=\"" + name +
                          "\"><table:table-column table:number-columns-repeated=\"" +
                          std::to_string(rows.front().size()) + "\"/>\n";
        for (const auto& row : rows) {
            out += "<table:table-row>";
            for (const std::string& cell : row)
                out += "<table:table-cell table:style-name=\"S1111\"><text:p>" + cell +
                       "</text:p></table:table-cell>";
            out += "</table:table-row>\n";
        }
        return out + "</table:table>\n";
    };
    return TablesInterop::TextHead() +
           table("Werte", {{"Probe", "Gewicht", "Menge"},
                           {"A", "12,500", "1.250"},
                           {"B", "3,75", "2.500"},
                           {"C", "1.250,75", "3.750"}}) +
           "<text:p>Between the tables.</text:p>\n" +
           table("Either", {{"Item", "Count", "Price"},
                            {"Lamps", "1,250", "12,50 \u20ac"},
                            {"Chairs", "2,500", "8 \u20ac"}}) +
           TablesInterop::kTextTail;
}

TEST_F(ExcelConverterInterop, ATablesNotationDecidesTheNumbersThatReadEitherWay) {
    TablesInterop::Convert(scratch_, {scratch_.Write("notation.fodt", NotationTables())});
    const fs::path source = scratch_ / "notation.pdf";
    ASSERT_TRUE(fs::exists(source));
    const fs::path read = scratch_.Write("read.py", R"(
import sys, openpyxl
for sheet in openpyxl.load_workbook(sys.argv[1]).worksheets:
    for row in sheet.iter_rows(values_only=True):
        print(' | '.join(repr(v) for v in row if v is not None))
)");
    const fs::path book = scratch_ / "notation.xlsx";
    ASSERT_EQ(Excel({source.string(), book.string()}).exitCode, 0);
    const auto cells =
        CodecInterop::RunTool(scratch_, {"/usr/bin/python3", read.string(), book.string()});
    ASSERT_EQ(cells.exitCode, 0) << cells.err;
    // The values the fixture's texts mean; what nothing decides stays the page's text.
    EXPECT_EQ(cells.out,
              "'Probe' | 'Gewicht' | 'Menge'\n"
              "'A' | 12.5 | 1250\n"
              "'B' | 3.75 | 2500\n"
              "'C' | 1250.75 | 3750\n"
              "'Item' | 'Count' | 'Price'\n"
              "'Lamps' | '1,250' | '12,50 \u20ac'\n"
              "'Chairs' | '2,500' | '8 \u20ac'\n");
}

TEST_F(ExcelConverterInterop, TheWorkbookXmlShowsEveryCharacterWhenCalcOpensItAsItIs) {
    TablesInterop::Convert(scratch_, {scratch_.Write("notation.fodt", NotationTables())});
    const fs::path xml = scratch_ / "book.xml";
    ASSERT_EQ(Excel({(scratch_ / "notation.pdf").string(), xml.string(), "--no-office"}).exitCode,
              0);
    // Opened as a user opens it, without naming its kind: the second worksheet as text.
    const auto converted = CodecInterop::RunTool(
        scratch_, {"soffice", "-env:UserInstallation=file://" + (scratch_ / "profile").string(),
                   "--headless", "--convert-to",
                   "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,2",
                   "--outdir", (scratch_ / "csv").string(), xml.string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const std::string csv = ReadAll(scratch_ / "csv" / "book-Table 1.csv");
    EXPECT_NE(csv.find("12,50 \u20ac"), std::string::npos) << csv;
    EXPECT_NE(csv.find("8 \u20ac"), std::string::npos) << csv;
}

// The workbook XML is a text file: a name of a workbook package (".xlsx", a zip) would misname
// it, so it goes under the name with ".xml", and the run says so.
TEST_F(ExcelConverterInterop, WithoutTheOfficeProgramTheWorkbookXmlIsDelivered) {
    const fs::path asked = scratch_ / "book.xlsx";
    const fs::path named = scratch_ / "book.xml";
    const auto run = Excel({tables_.string(), asked.string(), "--no-office"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, named.string() + "\n");
    EXPECT_NE(run.err.find("XML Spreadsheet 2003; it is written as " + named.string()),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(asked));
    const std::string xml = ReadAscii(named);
    EXPECT_NE(xml.find("<?xml"), std::string::npos);
    EXPECT_NE(xml.find("ss:Name=\"Table 0\""), std::string::npos);
    EXPECT_NE(xml.find("ss:Name=\"Table 1\""), std::string::npos);
    EXPECT_EQ(CodecInterop::RunTool(scratch_, {"file", "-b", "--mime-type", named.string()}).out,
              "text/xml\n");
    EXPECT_EQ(CodecInterop::RunTool(scratch_, {"xmllint", "--noout", named.string()}).exitCode, 0);
    // A name with ".xml" in any case is kept as it is, without a word.
    const fs::path upper = scratch_ / "BOOK.XML";
    const auto kept = Excel({tables_.string(), upper.string(), "--no-office"});
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(kept.out, upper.string() + "\n");
    EXPECT_EQ(kept.err.find("written as"), std::string::npos) << kept.err;
    // LibreOffice reads it as a workbook.
    const auto converted = CodecInterop::RunTool(
        scratch_, {"soffice", "-env:UserInstallation=file://" + (scratch_ / "profile").string(),
                   "--headless", "--infilter=MS Excel 2003 XML", "--convert-to", "csv", "--outdir",
                   (scratch_ / "csv").string(), named.string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    EXPECT_NE(ReadAll(scratch_ / "csv" / "book.csv").find("s1r2c2"), std::string::npos);
}

TEST_F(ExcelConverterInterop, ADocumentWithoutTablesWritesNothing) {
    fs::copy_file(scratch_ / "report.pdf", scratch_ / "REPORT.PDF");
    const struct {
        std::string source;
        std::string message;
    } cases[] = {
        {"report.pdf",
         "Vorla PDF: report.pdf does not contain any tables. No output file was created."},
        {"REPORT.PDF",
         "Vorla PDF: Current document does not contain any tables. No output file was created."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const fs::path out = scratch_ / "none.xlsx";
        const auto run = Excel({(scratch_ / c.source).string(), out.string(), "--open"});
        // Nothing written: the run failed for whoever wanted the workbook.
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.out.find("no output"), std::string::npos) << run.out;
        EXPECT_FALSE(fs::exists(out));
    }
}

// Slides whose head and foot lines, blocks and bullets draw coloured bands across the page:
// a deck of the default look with one ruled table among its slides, and a deck whose bands
// carry the sections, the author and the title, with no table at all.
std::string Deck(const std::string& theme, bool withTable) {
    std::string deck = "\\documentclass{beamer}\n\\usetheme{" + theme +
                       "}\n\\title{Quarterly review}\\author{A. Writer}\n\\begin{document}\n"
                       "\\section{Summary}\n\\begin{frame}{Where we stand}\n"
                       "\\begin{block}{Summary}Sales rose in every region this year.\\end{block}\n"
                       "\\begin{itemize}\\item First point\\item Second point\\end{itemize}\n"
                       "\\end{frame}\n\\section{Results}\n\\begin{frame}{A result}\n"
                       "\\begin{theorem}Every region grew.\\end{theorem}\n"
                       "\\begin{exampleblock}{Example}North grew by a tenth.\\end{exampleblock}\n"
                       "\\end{frame}\n";
    if (withTable)
        deck +=
            "\\begin{frame}{Quarterly figures}\n\\begin{tabular}{|l|r|r|}\\hline\n"
            "Region & Q1 & Q2\\\\\\hline\nNorth & 120 & 135\\\\\\hline\n"
            "South & 98 & 101\\\\\\hline\n\\end{tabular}\n\\end{frame}\n";
    return deck + "\\end{document}\n";
}

TEST_F(ExcelConverterInterop, TheBandsOfSlidesAreNoTablesAndATableOnASlideIsOne) {
    const auto latex = [&](const std::string& name, const std::string& body) {
        const fs::path source = scratch_.Write(name + ".tex", body);
        CodecInterop::RunTool(scratch_,
                              {"pdflatex", "-interaction=batchmode",
                               "-output-directory=" + scratch_.Path().string(), source.string()});
        return scratch_ / (name + ".pdf");
    };
    const fs::path plain = latex("figures-deck", Deck("default", true));
    ASSERT_TRUE(fs::exists(plain)) << "pdflatex made no PDF";
    const fs::path book = scratch_ / "figures-deck.xlsx";
    ASSERT_EQ(Excel({plain.string(), book.string()}).exitCode, 0);
    const auto read = CodecInterop::RunTool(
        scratch_, {"/usr/bin/python3", "-c",
                   "import sys, openpyxl\n"
                   "book = openpyxl.load_workbook(sys.argv[1])\n"
                   "print(len(book.worksheets))\n"
                   "for row in book.worksheets[0].iter_rows(values_only=True):\n"
                   "    print(' '.join(str(v) for v in row if v is not None))\n",
                   book.string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, "1\nRegion Q1 Q2\nNorth 120 135\nSouth 98 101\n");

    const fs::path banded = latex("banded-deck", Deck("Warsaw", false));
    ASSERT_TRUE(fs::exists(banded)) << "pdflatex made no PDF";
    const fs::path none = scratch_ / "banded-deck.xlsx";
    const auto run = Excel({banded.string(), none.string()});
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.err.find("banded-deck.pdf does not contain any tables"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(none));
}

TEST_F(ExcelConverterInterop, ADestinationThatCannotBeWrittenAsksForAnother) {
    scratch_.Write("plain", "a file");
    fs::create_directories(scratch_ / "standing.xml");
    fs::create_directories(scratch_ / "d");
    const std::string locked = "Destination file is locked. Do you want to specify another";
    for (const fs::path& blocked : {scratch_ / "plain" / "out.xml", scratch_ / "standing.xml"}) {
        SCOPED_TRACE(blocked.string());
        // No answer: nothing is written.
        const auto declined = Excel({tables_.string(), blocked.string(), "--no-office"});
        EXPECT_NE(declined.err.find(locked), std::string::npos) << declined.err;
        EXPECT_NE(declined.out.find("no output"), std::string::npos) << declined.out;
        // Another name without a workbook's extension gets the default one; one with it is
        // kept, in whatever case.
        const struct {
            std::string other;
            std::string delivered;
        } cases[] = {{"d/notes.txt", "d/notes.txt.xlsx"}, {"d/COPY.XLS", "d/COPY.XLS"}};
        for (const auto& c : cases) {
            const auto run = Excel({tables_.string(), blocked.string(), "--no-office", "--other",
                                    (scratch_ / c.other).string()});
            EXPECT_NE(run.err.find(locked), std::string::npos) << run.err;
            EXPECT_TRUE(fs::is_regular_file(scratch_ / c.delivered)) << run.out << run.err;
            fs::remove(scratch_ / c.delivered);
        }
    }
    // A missing folder with missing parents is made without a question.
    const fs::path deep = scratch_ / "x" / "y" / "z.xml";
    const auto run = Excel({tables_.string(), deep.string(), "--no-office"});
    EXPECT_EQ(run.err.find(locked), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_regular_file(deep));
}

TEST_F(ExcelConverterInterop, AStopKeepsTheTablesOnlyWhenAsked) {
    const std::string keepQuestion = "Do you want to save completed conversion?";
    // Stopped when the first page begins: no tables, no question.
    const fs::path none = scratch_ / "none.xml";
    const auto first = Excel({tables_.string(), none.string(), "--no-office", "--cancel-at", "1"});
    EXPECT_EQ(first.err.find(keepQuestion), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("does not contain any tables"), std::string::npos) << first.err;
    EXPECT_FALSE(fs::exists(none));
    // Stopped at the second page: the first page's table is kept on Yes only.
    const fs::path kept = scratch_ / "kept.xml";
    const auto yes = Excel(
        {tables_.string(), kept.string(), "--no-office", "--cancel-at", "2", "--keep", "yes"});
    EXPECT_NE(yes.err.find(keepQuestion), std::string::npos) << yes.err;
    const std::string xml = ReadAscii(kept);
    EXPECT_NE(xml.find("s1r1c1"), std::string::npos);
    EXPECT_EQ(xml.find("s2r1c1"), std::string::npos);
    const fs::path dropped = scratch_ / "dropped.xml";
    const auto no = Excel(
        {tables_.string(), dropped.string(), "--no-office", "--cancel-at", "2", "--keep", "no"});
    EXPECT_NE(no.err.find(keepQuestion), std::string::npos) << no.err;
    EXPECT_FALSE(fs::exists(dropped));
}

// The desktop's real opener, xdg-open, with a program of the test's own as the default for
// workbooks: a desktop entry and defaults in a private data folder, whose program notes each
// file it is given. xdg-open looks the default up only when it sees a display named; none is
// served, and the program needs none. The office instance ends after a conversion whose
// result is not opened and is kept after one that is.
TEST_F(ExcelConverterInterop, TheOpenOptionHandsTheWorkbookToTheDesktopsProgram) {
    const fs::path data = scratch_ / "data";
    fs::create_directories(data / "applications");
    fs::create_directories(scratch_ / "config");
    const fs::path opened = scratch_ / "opened";
    const fs::path record =
        scratch_.Write("record", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.string() + "'\n");
    fs::permissions(record, fs::perms::owner_all);
    const std::string type = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    scratch_.Write("data/applications/vorla-test-record.desktop",
                   "[Desktop Entry]\nType=Application\nName=Record\nExec=" + record.string() +
                       " %f\nMimeType=" + type + ";\n");
    scratch_.Write("data/applications/mimeapps.list",
                   "[Default Applications]\n" + type + "=vorla-test-record.desktop\n");
    environment_.Set("XDG_DATA_HOME", data.string());
    environment_.Set("XDG_CONFIG_HOME", (scratch_ / "config").string());
    environment_.Set("XDG_CURRENT_DESKTOP", std::nullopt);
    environment_.Set("DESKTOP_SESSION", std::nullopt);
    environment_.Set("WAYLAND_DISPLAY", std::nullopt);
    environment_.Set("DISPLAY", ":59999");

    // The office instance the runs record, and whether it still runs.
    const auto instanceRuns = [&] {
        std::ifstream in(scratch_ / "run/vorla-pdf/office/process");
        int pid = 0;
        if (!(in >> pid) || pid <= 0 || ::kill(pid, 0) != 0)
            return false;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        return text.find(") Z") == std::string::npos;
    };

    // Without the option the workbook is only written, and the idle instance is ended.
    const fs::path quiet = scratch_ / "quiet.xlsx";
    ASSERT_EQ(Excel({tables_.string(), quiet.string()}).exitCode, 0);
    EXPECT_TRUE(fs::is_regular_file(quiet));
    EXPECT_FALSE(instanceRuns());
    // With it the instance is kept.
    const fs::path out = scratch_ / "shown.xlsx";
    const auto run = Excel({tables_.string(), out.string(), "--open"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("Vorla PDF:"), std::string::npos) << run.err;
    EXPECT_TRUE(instanceRuns());
    // The opener runs on after pdfcore has ended.
    EXPECT_TRUE(
        Polling::Holds([&] { return fs::exists(opened); }, "opened", std::chrono::seconds(30)));
    EXPECT_EQ(ReadAll(opened), out.string() + "\n");
}

// The processes of a process group.
std::vector<int> GroupMembers(int group) {
    std::vector<int> members;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        const size_t end = text.rfind(')');
        if (end == std::string::npos)
            continue;
        std::istringstream fields(text.substr(end + 2));
        std::string state;
        int parent = 0;
        int processGroup = 0;
        fields >> state >> parent >> processGroup;
        if (processGroup == group)
            members.push_back(std::stoi(name));
    }
    return members;
}

// Whether a process of the group has a file open whose path holds `part`.
bool GroupHasOpen(int group, const std::string& part) {
    for (const int member : GroupMembers(group)) {
        std::error_code error;
        for (fs::directory_iterator fd("/proc/" + std::to_string(member) + "/fd", error), end;
             !error && fd != end; fd.increment(error)) {
            const fs::path target = fs::read_symlink(fd->path(), error);
            if (!error && target.string().find(part) != std::string::npos)
                return true;
        }
    }
    return false;
}

// The office instance killed while it loads the conversion's workbook: a helper thread waits
// for the instance to hold the workbook XML of the conversion's temporary folder open and kills
// it there. The save fails with the export failure, nothing is delivered and the temporary
// folder keeps no file.
TEST_F(ExcelConverterInterop, AnInstanceKilledDuringTheSaveFailsTheExportAndLeavesNoFile) {
    // Long enough a workbook that loading it takes a while: 400 ruled rows of five numbers.
    std::string sheet = TablesInterop::kSheetHead;
    sheet +=
        "<table:table table:name=\"Long\"><table:table-column "
        "table:number-columns-repeated=\"5\"/>";
    for (int r = 0; r < 400; ++r) {
        sheet += "<table:table-row>";
        for (int c = 0; c < 5; ++c) {
            const std::string value = std::to_string(r * 5 + c);
            sheet +=
                "<table:table-cell table:style-name=\"Body\" office:value-type=\"float\" "
                "office:value=\"" +
                value + "\"><text:p>" + value + "</text:p></table:table-cell>";
        }
        sheet += "</table:table-row>";
    }
    sheet += "</table:table>" + std::string(TablesInterop::kSheetTail);
    TablesInterop::Convert(scratch_, {scratch_.Write("long.fods", sheet)});
    const fs::path cache = scratch_ / "cache";
    fs::create_directories(cache);
    environment_.Set("XDG_CACHE_HOME", cache.string());
    const fs::path record = scratch_ / "run/vorla-pdf/office/process";

    std::atomic<bool> done = false;
    std::atomic<bool> caught = false;
    std::thread killer([&] {
        while (!done) {
            std::ifstream in(record);
            int office = 0;
            if (in >> office && office > 0 && GroupHasOpen(office, cache.string())) {
                ::kill(-office, SIGKILL);
                caught = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const fs::path out = scratch_ / "long.xlsx";
    const auto run = Excel({(scratch_ / "long.pdf").string(), out.string()});
    done = true;
    killer.join();
    ASSERT_TRUE(caught) << "the instance never held the workbook open: " << run.out << run.err;
    EXPECT_NE(run.err.find("Vorla PDF: Export to MS Excel failed"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("no output"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(out));
    for (const auto& entry : fs::recursive_directory_iterator(cache))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

// Sets an environment variable for the tools the test runs, and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_.has_value())
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(ExcelConverterInterop, AFailedSaveReportsTheExportFailureAndDeliversNothing) {
    // An office program that fails every run stands first on PATH.
    const fs::path bin = scratch_ / "bin";
    fs::create_directories(bin);
    const fs::path soffice = scratch_.Write("bin/soffice", "#!/bin/sh\nexit 1\n");
    fs::permissions(soffice, fs::perms::owner_all);
    // Calc's library beside it has the office detection find Calc.
    scratch_.Write("bin/libsclo.so", "");
    const ScopedEnvironment path("PATH", bin.string() + ":" + std::getenv("PATH"));
    const fs::path out = scratch_ / "failed.xlsx";
    const auto run = Excel({tables_.string(), out.string()});
    EXPECT_NE(run.err.find("Vorla PDF: Export to MS Excel failed"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("no output"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(out));
}

// The processes of the group, its leader among them, as the kernel lists them; with `running`,
// only those that run (stopped counts; zombies do not).
std::vector<pid_t> GroupProcesses(pid_t group, bool running = false) {
    std::vector<pid_t> members;
    std::error_code error;
    for (const auto& process : fs::directory_iterator("/proc", error)) {
        std::ifstream stat(process.path() / "stat");
        std::string text;
        if (!std::getline(stat, text) || text.rfind(')') == std::string::npos)
            continue;
        // After the name: state, parent, group.
        std::istringstream fields(text.substr(text.rfind(')') + 1));
        std::string state;
        pid_t parent = 0;
        pid_t processGroup = 0;
        if (fields >> state >> parent >> processGroup && processGroup == group &&
            (!running || (state != "Z" && state != "X")))
            members.push_back(std::stoi(process.path().filename().string()));
    }
    return members;
}

// Whether every thread of the group's running processes has stopped.
bool GroupStopped(pid_t group) {
    std::error_code error;
    for (const pid_t member : GroupProcesses(group, true)) {
        const fs::path tasks = "/proc/" + std::to_string(member) + "/task";
        for (const auto& task : fs::directory_iterator(tasks, error)) {
            std::ifstream stat(task.path() / "stat");
            std::string text;
            if (!std::getline(stat, text) || text.rfind(')') == std::string::npos)
                continue;
            const char state = text[text.rfind(')') + 2];
            if (state != 'T' && state != 'Z' && state != 'X')
                return false;
        }
    }
    return true;
}

// The user's office instance as the workbook saves use it, in a runtime folder of the test's
// own: one instance for every save, also of a second application object; one that stops
// answering or is killed is replaced by the next save.
class ExcelInstance : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(scratch_ / "run");
        environment_.Set("XDG_RUNTIME_DIR", (scratch_ / "run").string());
        book_ = scratch_.Write(
            "book.xml",
            "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
            "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
            "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">"
            "<Worksheet ss:Name=\"Table 0\"><Table><Row><Cell><Data ss:Type=\"String\">kept"
            "</Data></Cell></Row></Table></Worksheet></Workbook>\n");
    }
    void TearDown() override {
        Platform::OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf");
    }

    bool Save(ExcelConverter::ExcelApplication& excel, const std::string& name) {
        const fs::path target = scratch_ / name;
        return excel.SaveAs(book_.u16string(), target.u16string(), target.extension().u16string());
    }

    static bool Running(int pid) {
        if (pid <= 0 || ::kill(pid, 0) != 0)
            return false;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        return text.find(") Z") == std::string::npos;
    }

    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
    fs::path book_;
};

TEST_F(ExcelInstance, EverySaveOfTheUserGoesToOneInstance) {
    ExcelConverter::ExcelApplication excel;
    ASSERT_TRUE(Save(excel, "a.xlsx"));
    const int office = excel.OfficeProcess();
    ASSERT_TRUE(Running(office));
    ASSERT_TRUE(Save(excel, "b.xls"));
    EXPECT_EQ(excel.OfficeProcess(), office);
    ExcelConverter::ExcelApplication other;
    ASSERT_TRUE(Save(other, "c.xlsx"));
    EXPECT_EQ(other.OfficeProcess(), office);
    EXPECT_NE(CodecInterop::RunTool(scratch_, {"file", "-b", (scratch_ / "a.xlsx").string()})
                  .out.find("Microsoft Excel 2007+"),
              std::string::npos);
    EXPECT_NE(CodecInterop::RunTool(scratch_, {"file", "-b", (scratch_ / "b.xls").string()})
                  .out.find("Composite Document File"),
              std::string::npos);
    // Idle: it ends.
    other.QuitIfIdle();
    EXPECT_FALSE(Running(office));
}

TEST_F(ExcelInstance, AnInstanceThatStopsAnsweringIsKilledAndTheNextSaveStartsAnother) {
    ExcelConverter::ExcelApplication excel(std::chrono::seconds(3));
    ASSERT_TRUE(Save(excel, "a.xlsx"));
    const int office = excel.OfficeProcess();
    ASSERT_EQ(::kill(-office, SIGSTOP), 0);
    EXPECT_FALSE(Save(excel, "hung.xlsx"));
    EXPECT_FALSE(fs::exists(scratch_ / "hung.xlsx"));
    EXPECT_FALSE(Running(office));
    ASSERT_TRUE(Save(excel, "b.xlsx"));
    EXPECT_NE(excel.OfficeProcess(), office);
    EXPECT_TRUE(Running(excel.OfficeProcess()));
}

// The instance is held still so that the save is surely under way, then killed by a helper
// process: the save fails without a file, long before its limit, and the next one starts over.
TEST_F(ExcelInstance, AnInstanceKilledDuringASaveFailsItAndTheNextSaveStartsAnother) {
    ExcelConverter::ExcelApplication excel(std::chrono::seconds(600));
    ASSERT_TRUE(Save(excel, "a.xlsx"));
    const int office = excel.OfficeProcess();
    ASSERT_EQ(::kill(-office, SIGSTOP), 0);
    // A signal takes effect some time after it is sent: until then the instance still answers.
    ASSERT_TRUE(Polling::Holds([&] { return GroupStopped(office); }, "stopped"));
    // Killed once the save waits for the instance's answer: asleep in poll. Asleep anywhere
    // else on a loaded machine, it has not asked yet.
    const pid_t saving = Polling::ThreadId();
    const pid_t killer = ::fork();
    if (killer == 0) {
        const pid_t test = ::getppid();
        const std::string call =
            "/proc/" + std::to_string(test) + "/task/" + std::to_string(saving) + "/syscall";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            // "running", or the number of the call it sleeps in; a system that does not tell
            // leaves the state alone to go by.
            std::string number;
            const bool told = static_cast<bool>(std::ifstream(call) >> number);
            if ((!told || number == std::to_string(SYS_poll) ||
                 number == std::to_string(SYS_ppoll)) &&
                Polling::ThreadState(test, saving).rfind("S ", 0) == 0)
                break;
            Polling::ShortSleep();
        }
        ::kill(-office, SIGKILL);
        ::_exit(0);
    }
    EXPECT_FALSE(Save(excel, "killed.xlsx"));
    int status = 0;
    ::waitpid(killer, &status, 0);
    EXPECT_FALSE(fs::exists(scratch_ / "killed.xlsx"));
    ASSERT_TRUE(Save(excel, "b.xlsx"));
    EXPECT_NE(excel.OfficeProcess(), office);
}

// The office process ends under the instance while its launcher still runs (a crash the
// launcher has not taken in yet; it is held still here): the connection went with the office
// process, so the save fails, and the next save starts another instance instead of asking that
// connection again.
TEST_F(ExcelInstance, AnOfficeProcessEndedBesideItsLauncherIsReplacedByTheNextSave) {
    ExcelConverter::ExcelApplication excel(std::chrono::seconds(600));
    ASSERT_TRUE(Save(excel, "a.xlsx"));
    const int launcher = excel.OfficeProcess();
    ASSERT_EQ(::kill(launcher, SIGSTOP), 0);
    std::vector<pid_t> office = GroupProcesses(launcher);
    office.erase(std::remove(office.begin(), office.end(), launcher), office.end());
    ASSERT_FALSE(office.empty());
    for (const pid_t pid : office)
        ::kill(pid, SIGKILL);
    ASSERT_TRUE(Polling::Holds([&] { return std::none_of(office.begin(), office.end(), Running); },
                               "ended"));
    EXPECT_FALSE(Save(excel, "lost.xlsx"));
    EXPECT_FALSE(fs::exists(scratch_ / "lost.xlsx"));
    ASSERT_TRUE(Save(excel, "b.xlsx"));
    EXPECT_NE(excel.OfficeProcess(), launcher);
    EXPECT_TRUE(Running(excel.OfficeProcess()));
    EXPECT_FALSE(Running(launcher));
}

// An office program on PATH that starts and never answers: the save fails once the bridge's
// start limit (a minute at least) has passed, the program is ended and nothing is written.
TEST_F(ExcelInstance, AnOfficeProgramThatNeverAnswersFailsTheSaveAfterTheLimit) {
    fs::create_directories(scratch_ / "bin");
    const fs::path pidFile = scratch_ / "standin.pid";
    const fs::path soffice = scratch_.Write(
        "bin/soffice", "#!/bin/sh\necho $$ > '" + pidFile.string() + "'\nexec sleep 600\n");
    fs::permissions(soffice, fs::perms::owner_all);
    environment_.Set("PATH", (scratch_ / "bin").string() + ":" + std::getenv("PATH"));
    ExcelConverter::ExcelApplication excel(std::chrono::seconds(3));
    EXPECT_FALSE(Save(excel, "never.xlsx"));
    EXPECT_FALSE(fs::exists(scratch_ / "never.xlsx"));
    std::ifstream in(pidFile);
    int standIn = 0;
    ASSERT_TRUE(in >> standIn);
    EXPECT_TRUE(Polling::Holds([&] { return !Running(standIn); }, "ended"));
}

// The paths of the local sockets that the processes of the group listen on, as the kernel
// lists them.
std::set<std::string> ListeningSockets(pid_t group) {
    std::set<std::string> inodes;
    std::error_code error;
    for (const pid_t member : GroupProcesses(group)) {
        const fs::path process = "/proc/" + std::to_string(member);
        for (const auto& fd : fs::directory_iterator(process / "fd", error)) {
            const std::string target = fs::read_symlink(fd.path(), error).string();
            if (target.rfind("socket:[", 0) == 0)
                inodes.insert(target.substr(8, target.size() - 9));
        }
    }
    std::set<std::string> paths;
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        // Num RefCount Protocol Flags Type St Inode Path; flag 0x10000 is a listening socket.
        std::istringstream fields(line);
        std::string num, references, protocol, flags, type, state, inode, path;
        if (fields >> num >> references >> protocol >> flags >> type >> state >> inode >> path &&
            (std::stoul(flags, nullptr, 16) & 0x10000) != 0 && inodes.count(inode) != 0 &&
            path.front() == '/')
            paths.insert(path);
    }
    return paths;
}

// Stopped, the instance is asked to quit and takes the pipes it listened on with it: killed,
// it would leave them in the shared temporary folder.
TEST_F(ExcelInstance, StoppingTheInstanceEndsItAndLeavesNoPipeBehind) {
    ExcelConverter::ExcelApplication excel;
    ASSERT_TRUE(Save(excel, "a.xlsx"));
    const int office = excel.OfficeProcess();
    ASSERT_TRUE(Running(office));
    const std::set<std::string> pipes = ListeningSockets(office);
    ASSERT_FALSE(pipes.empty());
    Platform::OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf");
    EXPECT_FALSE(Running(office));
    for (const std::string& pipe : pipes)
        EXPECT_FALSE(fs::exists(fs::symlink_status(pipe))) << pipe;
    EXPECT_FALSE(fs::exists(scratch_ / "run" / "vorla-pdf" / "office" / "process"));
}

TEST_F(ExcelInstance, AKilledInstanceIsStartedAnewByTheNextSave) {
    ExcelConverter::ExcelApplication excel;
    ASSERT_TRUE(Save(excel, "a.xlsx"));
    const int office = excel.OfficeProcess();
    ASSERT_EQ(::kill(-office, SIGKILL), 0);
    // Gone before the next save, even on a loaded machine.
    ASSERT_TRUE(Polling::Holds([&] { return !Running(office); }, "ended"));
    ASSERT_TRUE(Save(excel, "b.xlsx"));
    EXPECT_NE(excel.OfficeProcess(), office);
    EXPECT_NE(CodecInterop::RunTool(scratch_, {"file", "-b", (scratch_ / "b.xlsx").string()})
                  .out.find("Microsoft Excel 2007+"),
              std::string::npos);
}

// Whether a process of the group runs (stopped counts; zombies do not).
bool GroupRuns(pid_t group) {
    return !GroupProcesses(group, true).empty();
}

// A crashed or killed office on a loaded machine: its launcher is gone at once while the office
// process is still ending (held here, so that it surely is). The next save does not wait on
// what is left: it ends it and starts another instance.
TEST_F(ExcelInstance, ASaveAfterTheLauncherIsGoneStartsAnotherInstanceWhileTheOldOneEnds) {
    ExcelConverter::ExcelApplication excel(std::chrono::seconds(20));
    ASSERT_TRUE(Save(excel, "a.xlsx"));
    const int office = excel.OfficeProcess();
    ASSERT_EQ(::kill(-office, SIGSTOP), 0);
    ASSERT_EQ(::kill(office, SIGKILL), 0);
    ASSERT_TRUE(Polling::Holds([&] { return !Running(office); }, "the launcher gone"));
    ASSERT_TRUE(GroupRuns(office));
    ASSERT_TRUE(Save(excel, "b.xlsx"));
    EXPECT_NE(excel.OfficeProcess(), office);
    EXPECT_FALSE(GroupRuns(office));
    EXPECT_NE(CodecInterop::RunTool(scratch_, {"file", "-b", (scratch_ / "b.xlsx").string()})
                  .out.find("Microsoft Excel 2007+"),
              std::string::npos);
}

}  // namespace
}  // namespace Converter
