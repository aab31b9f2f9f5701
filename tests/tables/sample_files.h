/*
 * Builds sample PDFs by running outside tools on the document texts held here as string constants.
 * MakeSamples writes each source into the caller's scratch folder, runs the tool on it, and
 * returns a Sample for each PDF that appeared, or adds the tool's error output to the caller's
 * list. The order matters: the cairo sample is converted from the Ghostscript one, and callers may
 * rely on the order of the returned list. CommonSubsequence stands apart from this and measures
 * how far two word lists agree in order.
 */
#pragma once

// Test support: small real files made by the tools that write most PDF files, once per test
// program: LibreOffice Writer (a text and a ruled table) and Calc (ruled cells, a filled
// header row), Ghostscript (text and rules drawn by PostScript), cairo (the same pages again
// through pdftocairo) and groff (a manual page through Ghostscript).

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace TablesInterop {

namespace fs = std::filesystem;

// VORLA_BINARY_DIR has to be defined by the build as a C string; the tool is run from the build
// tree, not looked up on the PATH.
inline const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// A flat OpenDocument text with a table of 3 rows and 2 columns, each cell bordered on its own.
// The XML declaration must be the very first bytes, so nothing may come between the opening
// parenthesis and it. The wrappers test looks for these cell words, so a changed word has to
// change there too.
inline constexpr const char* kWriterDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="ruled" style:family="table-cell"><style:table-cell-properties fo:border="0.5pt solid #000000"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<text:p>The harvest of this year was better than the last one, and the figures below show how the two orchards compare over the seasons in which they were measured.</text:p>
<table:table table:name="Harvest"><table:table-column table:number-columns-repeated="2"/>
<table:table-row><table:table-cell table:style-name="ruled"><text:p>Orchard</text:p></table:table-cell><table:table-cell table:style-name="ruled"><text:p>Crates</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="ruled"><text:p>North</text:p></table:table-cell><table:table-cell table:style-name="ruled"><text:p>120</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="ruled"><text:p>South</text:p></table:table-cell><table:table-cell table:style-name="ruled"><text:p>95</text:p></table:table-cell></table:table-row>
</table:table>
<text:p>The end.</text:p>
</office:text></office:body></office:document>
)";

// A flat OpenDocument sheet of 3 rows and 2 columns: the header cells have a border and a fill,
// the others only a border. The number cells give their number twice, as office:value and as the
// paragraph text, and the two have to stay equal.
inline constexpr const char* kCalcDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<style:style style:name="head" style:family="table-cell"><style:table-cell-properties fo:border="0.5pt solid #000000" fo:background-color="#ffcc00"/></style:style>
<style:style style:name="cell" style:family="table-cell"><style:table-cell-properties fo:border="0.5pt solid #000000"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Fruit"><table:table-column table:number-columns-repeated="2"/>
<table:table-row><table:table-cell table:style-name="head" office:value-type="string"><text:p>Name</text:p></table:table-cell><table:table-cell table:style-name="head" office:value-type="string"><text:p>Count</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="cell" office:value-type="string"><text:p>apples</text:p></table:table-cell><table:table-cell table:style-name="cell" office:value-type="float" office:value="12"><text:p>12</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="cell" office:value-type="string"><text:p>pears</text:p></table:table-cell><table:table-cell table:style-name="cell" office:value-type="float" office:value="7"><text:p>7</text:p></table:table-cell></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)";

// Coordinates are points from the lower left corner. Three horizontal rules at y 700, 680 and 660
// and three vertical ones at x 72, 222 and 372 make 2 rows of 20 by 2 columns of 150, all painted
// by one stroke. The grey is set back to black after the band, or its label would be drawn in the
// band's own grey.
inline constexpr const char* kPostScript = R"(%!PS
/Helvetica findfont 12 scalefont setfont
72 720 moveto (Quarterly figures of the two shops) show
0.5 setlinewidth
newpath
72 700 moveto 372 700 lineto 72 680 moveto 372 680 lineto 72 660 moveto 372 660 lineto
72 700 moveto 72 660 lineto 222 700 moveto 222 660 lineto 372 700 moveto 372 660 lineto
stroke
76 685 moveto (North shop) show 226 685 moveto (120 crates) show
76 665 moveto (South shop) show 226 665 moveto (95 crates) show
0.8 setgray 72 600 200 20 rectfill 0 setgray
76 606 moveto (Filled band) show
showpage
)";

// The name is what the wrappers test matches against its expectations, position by position; the
// path lies in the scratch folder given to MakeSamples.
struct Sample {
    std::string name;
    fs::path path;
};

// The samples that could be made; every one is expected.
inline std::vector<Sample> MakeSamples(const Core::Testing::ScratchFolder& s,
                                       std::vector<std::string>& errors) {
    std::vector<Sample> samples;
    // The command is built in full before this runs, so the s.Write calls inside the argument
    // lists have already put the input on disk when the tool starts.
    const auto make = [&](const std::string& name, const fs::path& made,
                          const std::vector<std::string>& command) {
        const CodecInterop::ToolResult result = CodecInterop::RunTool(s, command);
        // The exit code alone is not enough: soffice can return 0 without having written a PDF.
        if (result.exitCode == 0 && fs::exists(made))
            samples.push_back({name, made});
        else
            errors.push_back(name + ": " + result.err);
    };
    // A profile of its own keeps soffice apart from the user's settings and from a LibreOffice
    // that is already running. Both conversions below share it, one after the other.
    const std::string profile = "-env:UserInstallation=file://" + (s / "profile").string();
    // soffice names its output after the input, so writer.fodt has to keep the same stem as the
    // writer.pdf expected here; the same holds for calc.
    make("writer", s / "writer.pdf",
         {"soffice", profile, "--headless", "--convert-to", "pdf", "--outdir", s.Path().string(),
          s.Write("writer.fodt", kWriterDocument).string()});
    make("calc", s / "calc.pdf",
         {"soffice", profile, "--headless", "--convert-to", "pdf", "--outdir", s.Path().string(),
          s.Write("calc.fods", kCalcDocument).string()});
    const fs::path gs = s / "ghostscript.pdf";
    // With -dBATCH and -dNOPAUSE Ghostscript ends after the file instead of waiting for input at a
    // page or a prompt.
    make("ghostscript", gs,
         {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
          "-sOutputFile=" + gs.string(), s.Write("figures.ps", kPostScript).string()});
    // Reads the PDF of the step above, so it has to come after it; when Ghostscript made no file,
    // cairo fails as well and both errors are reported.
    make("cairo", s / "cairo.pdf", {"pdftocairo", "-pdf", gs.string(), (s / "cairo.pdf").string()});
    return samples;
}

// The length of the longest common subsequence of two word lists.
inline size_t CommonSubsequence(const std::vector<std::string>& a,
                                const std::vector<std::string>& b) {
    // Two rows are enough, because a row depends only on the one before it. previous[j] is the
    // answer for the words of a handled so far against the first j words of b; entry 0 stays 0 in
    // both rows.
    std::vector<size_t> previous(b.size() + 1, 0);
    std::vector<size_t> current(b.size() + 1, 0);
    for (const std::string& x : a) {
        // Equal words extend the match before both of them; otherwise the better result of
        // dropping one of the two words is kept. With a = {the, red, fox} and b = {the, fox} the
        // rows are 0 1 1, then 0 1 1, then 0 1 2, so the length is 2.
        for (size_t j = 0; j < b.size(); ++j)
            current[j + 1] = x == b[j] ? previous[j] + 1 : std::max(previous[j + 1], current[j]);
        // The old row becomes the next one to fill. Its stale values do no harm, since current[j]
        // is rewritten before it is read.
        std::swap(previous, current);
    }
    // The last swap left the finished row in previous. When a or b is empty this is 0.
    return previous[b.size()];
}

}  // namespace TablesInterop
