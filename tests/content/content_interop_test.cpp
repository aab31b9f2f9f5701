// The page content of files made by Ghostscript, groff through ps2pdf, LibreOffice and cairo:
// `pdfcore content` lists every page without a syntax error and with the same operators, in
// order, as an independent tokeniser (content_operators.py) finds in the decoded bytes that
// qpdf gives for the page.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/content/qpdf_page_contents.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

using CodecInterop::RunTool;
using Testing::ScratchFolder;

// Each test makes a PDF with an outside tool inside its own scratch folder. Four of them hand it
// to CheckFile, which compares two operator lists page by page: one from the pdfcore command, one
// from the Python tokeniser fed with the bytes PageContents returns. The map CheckFile gives back
// lets a test demand that certain operators really occurred, so that two lists agreeing on too
// little do not pass. The remaining test checks the exit codes and messages of the command itself.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The operators of one page as `pdfcore content` lists them: the last word of each line, BI
// for an inline image. Syntax errors would show on its error stream.
std::vector<std::string> PdfcoreOperators(const ScratchFolder& scratch, const std::string& pdf,
                                          size_t page) {
    const auto listing = RunTool(scratch, {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore",
                                           "content", pdf, std::to_string(page)});
    EXPECT_EQ(listing.exitCode, 0) << listing.err;
    EXPECT_EQ(listing.err, "");
    std::vector<std::string> operators;
    for (const std::string& line : Lines(listing.out)) {
        // An inline image line starts with BI and does not end in its operator, so it is told
        // apart by its start. On other lines the text after the last space is taken: "72 720 Td"
        // gives "Td". A bare "q" has no space, and rfind's npos plus 1 wraps to 0, so the whole
        // line is kept.
        operators.push_back(line.rfind("BI ", 0) == 0 ? "BI" : line.substr(line.rfind(' ') + 1));
    }
    return operators;
}

// The operators of each page by the independent tokeniser, in one run for all pages.
std::vector<std::vector<std::string>> IndependentOperators(const ScratchFolder& scratch,
                                                           const std::vector<std::string>& pages) {
    std::vector<std::string> args = {"python3",
                                     std::string(VORLA_TEST_SOURCE_DIR) + "/content_operators.py"};
    for (size_t i = 0; i < pages.size(); ++i) {
        // The order of the arguments sets the order of the lists that come back, which CheckFile
        // matches to pages by index.
        args.push_back(scratch.Write("page-" + std::to_string(i + 1) + ".bin", pages[i]).string());
    }
    const auto result = RunTool(scratch, args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // There is one open list from the start, and each %% line closes it and opens the next. Output
    // of q, Q, %%, BT, ET, %% gives {q, Q}, {BT, ET} and an empty list, which the pop_back at the
    // end removes. A page without operators still keeps its empty list, so later pages do not
    // shift.
    std::vector<std::vector<std::string>> operators(1);
    for (std::string& op : Lines(result.out)) {
        if (op == "%%") {
            operators.emplace_back();
        } else {
            // Only this side is mapped, so the comparison holds pdfcore to listing f where a page
            // has F.
            operators.back().push_back(op == "F" ? "f" : op);  // the same operation
        }
    }
    operators.pop_back();
    return operators;
}

// Checks every page of the file; answers how often each operator was seen.
std::map<std::string, size_t> CheckFile(const ScratchFolder& scratch, const std::string& pdf,
                                        size_t minimumPages) {
    const std::vector<std::string> pages = ContentInterop::PageContents(scratch, pdf);
    // Without a minimum, a file that gave no pages would pass with nothing compared. The checks
    // here are EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
    EXPECT_GE(pages.size(), minimumPages);
    const std::vector<std::vector<std::string>> expected = IndependentOperators(scratch, pages);
    EXPECT_EQ(expected.size(), pages.size());
    std::map<std::string, size_t> seen;
    // A failed size check above does not stop the function, so the loop keeps within both lists.
    for (size_t i = 0; i < pages.size() && i < expected.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        // Pages count from 1 on the command line, while the lists count from 0.
        const std::vector<std::string> ours = PdfcoreOperators(scratch, pdf, i + 1);
        EXPECT_EQ(ours, expected[i]);
        for (const std::string& op : ours) {
            ++seen[op];
        }
    }
    return seen;
}

// Two showpage calls make two pages, the count the argument test relies on. The image is 8 by 8
// samples of 8 bits, 64 bytes, which the hex string gives in full. The loop on the second page
// runs from 0 to 60 inclusive: 61 lines, from y = 760 down to 40. In a raw string the backslashes
// reach PostScript as they stand.
constexpr std::string_view kPostScript = R"(%!PS
/Helvetica findfont 14 scalefont setfont
72 720 moveto (Content stream check: paths, text, images) show
/Times-Italic findfont 11 scalefont setfont
72 700 moveto (Strings with \(parentheses\) and \\ backslashes) show
72 686 moveto 2 0 (Spaced words in a line) ashow
gsave 0.2 0.4 0.6 setrgbcolor 72 600 moveto 200 600 lineto 150 650 100 550 300 620 curveto
  closepath fill grestore
gsave [6 3] 0 setdash 2 setlinewidth 1 setlinecap 1 setlinejoin 0 0 0 1 setcmykcolor
  newpath 72 500 moveto 300 500 lineto 300 520 lineto stroke grestore
gsave newpath 72 300 moveto 272 300 lineto 272 450 lineto 72 450 lineto closepath clip
  0.5 setgray 72 300 200 150 rectfill
  newpath 172 375 60 0 360 arc 0.9 setgray eofill grestore
gsave 320 300 translate 64 64 scale 8 8 8 [8 0 0 8 0 0]
  {<00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF
    00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF>}
  image grestore
gsave newpath 72 100 moveto 300 100 lineto 300 200 lineto 72 200 lineto closepath clip
  << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [72 100 300 100]
     /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> shfill
grestore
showpage
/Courier findfont 9 scalefont setfont
0 1 60 { /i exch def 72 760 i 12 mul sub moveto (Monospaced line -3.5 and 42) show } for
showpage
)";

std::string GhostscriptFile(const ScratchFolder& scratch) {
    const auto ps = scratch.Write("sample.ps", kPostScript);
    const std::string pdf = (scratch / "ghostscript.pdf").string();
    const auto result = RunTool(scratch, {"ps2pdf", ps.string(), pdf});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return pdf;
}

TEST(ContentInterop, GhostscriptPathsTextAndInlineImages) {
    ScratchFolder scratch;
    const auto seen = CheckFile(scratch, GhostscriptFile(scratch), 2);
    for (const char* op : {"BI", "Tf", "'", "c", "f*", "W", "d", "scn", "cm"}) {
        // count on a map says whether the key is there, 0 or 1, not how often the operator was
        // seen.
        EXPECT_GT(seen.count(op), 0u) << op;
    }
}

TEST(ContentInterop, PdfcoreContentArguments) {
    ScratchFolder scratch;
    const std::string pdf = GhostscriptFile(scratch);
    const std::string pdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
    // A page below the first, no number at all, a number with a tail, and a negative one.
    for (const char* page : {"0", "x", "1x", "-1"}) {
        EXPECT_EQ(RunTool(scratch, {pdfcore, "content", pdf, page}).exitCode, 2) << page;
    }
    EXPECT_EQ(RunTool(scratch, {pdfcore, "content", pdf}).exitCode, 2);
    // Page 3 is the first past the end of the two-page sample.
    const auto missing = RunTool(scratch, {pdfcore, "content", pdf, "3"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("pdfcore: no page 3 (the document has 2 pages)"), std::string::npos)
        << missing.err;
    const auto first = RunTool(scratch, {pdfcore, "content", pdf, "1"});
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_NE(first.out.find("(Content stream check: paths, text, images) Tj\n"),
              std::string::npos);
    EXPECT_NE(first.out.find("BI /BPC 8 /CS /G "), std::string::npos) << first.out;
}

TEST(ContentInterop, CairoRewriteOfTheSameFile) {
    ScratchFolder scratch;
    const std::string pdf = (scratch / "cairo.pdf").string();
    // The inner call makes the Ghostscript file first, and cairo then writes the same pages anew
    // with operators of its own choice.
    const auto result = RunTool(scratch, {"pdftocairo", "-pdf", GhostscriptFile(scratch), pdf});
    // Without the converted file the checks below would only add noise, so the test stops here.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto seen = CheckFile(scratch, pdf, 2);
    for (const char* op : {"TJ", "Tm", "gs", "Do", "sh", "re", "W"}) {
        EXPECT_GT(seen.count(op), 0u) << op;
    }
}

// A manual page with fonts, options, bullets and boxed tables, as groff -man -t sets it.
std::string ManualSource() {
    std::string source =
        ".TH VORLA 1 \"2024\" \"Vorla\" \"Content Check\"\n.SH NAME\nvorla \\- content check\n"
        ".SH DESCRIPTION\n";
    for (int i = 1; i <= 12; ++i) {
        const std::string n = std::to_string(i);
        // A doubled backslash reaches groff as one, while \n and \t become real line ends and
        // tabs. Requests such as .TP count only at the start of a line, so each piece must end its
        // line before the next dot. The tab parts the table's columns, and the lone underscore
        // draws a rule between its rows.
        source += ".SS \"Section " + n + "\"\n.PP\nParagraph " + n +
                  " with \\fBbold\\fR, \\fIitalic\\fR and \\fCmono\\fR words, numbers 3.5 "
                  "and \\-2, (parentheses) and a backslash \\e in text that runs long enough to "
                  "fill a line or two of the page.\n.TP\n.B \\-x\nOption " +
                  n + " text.\n.IP \\(bu 4\nBullet item.\n.TS\nbox;\nl | l.\ncell " + n +
                  "\tvalue\n_\nsecond\trow\n.TE\n";
    }
    return source;
}

TEST(ContentInterop, GroffManualThroughPs2pdf) {
    ScratchFolder scratch;
    const auto source = scratch.Write("vorla.1", ManualSource());
    // The -t option runs tbl, which the .TS tables need. groff writes the PostScript to standard
    // output, so it is saved to a file for ps2pdf.
    const auto typeset = RunTool(scratch, {"groff", "-t", "-man", "-Tps", source.string()});
    ASSERT_EQ(typeset.exitCode, 0) << typeset.err;
    const auto ps = scratch.Write("vorla.ps", typeset.out);
    const std::string pdf = (scratch / "vorla.pdf").string();
    const auto result = RunTool(scratch, {"ps2pdf", ps.string(), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto seen = CheckFile(scratch, pdf, 3);
    for (const char* op : {"TJ", "Tj", "Tc", "Tw", "m", "l", "S", "cm"}) {
        EXPECT_GT(seen.count(op), 0u) << op;
    }
}

TEST(ContentInterop, LibreOfficeDocument) {
    ScratchFolder scratch;
    const auto html = scratch.Write(
        "document.html",
        "<html><body><h1>Content check</h1><p>Plain text with <b>bold</b>, <i>italic</i> and "
        "<span style=\"color:#c03020\">colour</span>.</p><table border=\"1\"><tr><td>cell 1</td>"
        "<td>cell 2</td></tr><tr><td>3.5</td><td>(parens) \\ backslash</td></tr></table>"
        "<ul><li>first</li><li>second</li></ul></body></html>");
    // The profile lies in the scratch folder, so the run neither uses nor changes the user's own.
    // Only the output folder is given: soffice names the result after its input, document.html
    // becoming document.pdf.
    const auto result = RunTool(
        scratch,
        {"soffice", "-env:UserInstallation=file://" + (scratch / "profile").string(), "--headless",
         "--convert-to", "pdf", "--outdir", scratch.Path().string(), html.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto seen = CheckFile(scratch, (scratch / "document.pdf").string(), 1);
    for (const char* op : {"TJ", "Tj", "Td", "RG", "rg", "W*", "S"}) {
        EXPECT_GT(seen.count(op), 0u) << op;
    }
}

}  // namespace
}  // namespace Core
