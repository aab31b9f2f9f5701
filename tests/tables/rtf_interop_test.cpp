// The RTF of a page's copied text (pdfcore rtf) read by LibreOffice and unrtf: the words come
// in the order pdftotext reads the page; a font whose name holds RTF's own characters stays one
// font of the table; the copy as table of a ruled LibreOffice table is a table with its rows,
// columns and merged cells, its text one line per row.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/tables/sample_files.h"

namespace TablesInterop {
namespace {

using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

// The heading's font and the colour #c00000 are looked for by the test that copies this page, so a
// change here needs one there. The accents and Greek letters lie outside ASCII and must pass
// through RTF's escapes. The page has 43 words; one lost word is a share of 0.023, more than the
// 0.01 allowed.
constexpr const char* kStyledDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls><style:font-face style:name="Liberation Sans" svg:font-family="Liberation Sans" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"/></office:font-face-decls>
<office:automatic-styles>
<style:style style:name="red" style:family="text"><style:text-properties fo:color="#c00000"/></style:style>
<style:style style:name="sans" style:family="paragraph"><style:text-properties style:font-name="Liberation Sans" fo:font-size="14pt"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<text:p text:style-name="sans">A heading in another font</text:p>
<text:p>Copied text keeps its fonts, sizes and colours: this word is <text:span text:style-name="red">red</text:span> and the rest is black.</text:p>
<text:p>Accents and Greek letters come through as well: déjà vu, naïve façade, Ελληνικά γράμματα, αβγ.</text:p>
<text:p>The last paragraph of the page.</text:p>
</office:text></office:body></office:document>
)";

// One row of two cells, with no merged cell in the source. The 24pt word stands beside two small
// paragraphs, and the copy is expected to make two rows of the small lines, with the big one
// across both.
constexpr const char* kMergedTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="ruled" style:family="table-cell"><style:table-cell-properties fo:border="0.5pt solid #000000"/></style:style>
<style:style style:name="big" style:family="paragraph"><style:text-properties fo:font-size="24pt"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<table:table table:name="Merged"><table:table-column table:number-columns-repeated="2"/>
<table:table-row><table:table-cell table:style-name="ruled"><text:p text:style-name="big">Big</text:p></table:table-cell><table:table-cell table:style-name="ruled"><text:p>first small line</text:p><text:p>second small line</text:p></table:table-cell></table:table-row>
</table:table>
</office:text></office:body></office:document>
)";

// Three rows of two columns, all ruled. The test looks for these words as whole rows of tabbed
// text, so words and order must agree with its strings.
constexpr const char* kRuledTable = R"(<?xml version="1.0" encoding="UTF-8"?>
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
<table:table table:name="Crates"><table:table-column table:number-columns-repeated="2"/>
<table:table-row><table:table-cell table:style-name="ruled"><text:p>Orchard</text:p></table:table-cell><table:table-cell table:style-name="ruled"><text:p>Crates</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="ruled"><text:p>North</text:p></table:table-cell><table:table-cell table:style-name="ruled"><text:p>120</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="ruled"><text:p>South</text:p></table:table-cell><table:table-cell table:style-name="ruled"><text:p>95</text:p></table:table-cell></table:table-row>
</table:table>
</office:text></office:body></office:document>
)";

// Keeps the order of the text, which the comparison by common subsequence depends on.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The text of unrtf's HTML: tags dropped, entities read (numeric ones, and the named ones the
// samples use).
std::string HtmlText(const std::string& html) {
    // A name not listed here stays in the text as "&name;", so it shows up as a differing word
    // instead of vanishing.
    static const std::map<std::string, std::string> named = {
        {"eacute", "é"}, {"agrave", "à"}, {"iuml", "ï"},    {"ccedil", "ç"}, {"amp", "&"},
        {"lt", "<"},     {"gt", ">"},     {"quot", "\""},   {"nbsp", " "},   {"alpha", "α"},
        {"beta", "β"},   {"gamma", "γ"},  {"Epsilon", "Ε"}, {"lambda", "λ"}, {"eta", "η"},
        {"nu", "ν"},     {"iota", "ι"},   {"kappa", "κ"},   {"rho", "ρ"},    {"mu", "μ"},
        {"tau", "τ"},    {"epsilon", "ε"}};
    // Encodes a code point below 0x10000 in one to three bytes. For alpha, 0x3B1, the two-byte
    // branch gives 0xC0 | 0x0E = CE and 0x80 | 0x31 = B1.
    const auto utf8 = [](unsigned long c) {
        std::string s;
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | c >> 6);
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xE0 | c >> 12);
            s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
        return s;
    };
    // Starts at the body so that a title or style text in the head does not count as words;
    // without a body tag the whole string is read.
    const size_t body = html.find("<body");
    std::string text;
    for (size_t i = body == std::string::npos ? 0 : body; i < html.size();) {
        if (html[i] == '<') {
            const size_t end = html.find('>', i);
            // A line break or paragraph parts words, so it leaves a line end in the text. Other
            // tags leave nothing, so a word whose letters are split by formatting tags stays
            // whole. The test for "<p" is by prefix and also takes tags such as "<pre".
            if (html.compare(i, 3, "<br") == 0 || html.compare(i, 2, "<p") == 0)
                text += '\n';
            // A tag that is never closed ends the text.
            i = end == std::string::npos ? html.size() : end + 1;
        } else if (html[i] == '&') {
            const size_t end = html.find(';', i);
            const std::string entity = html.substr(i + 1, end - i - 1);
            // Numeric entities are read as decimal: "&#945;" gives 945, which becomes alpha.
            if (!entity.empty() && entity[0] == '#')
                text += utf8(std::stoul(entity.substr(1)));
            else if (named.count(entity))
                text += named.at(entity);
            else
                text += "&" + entity + ";";
            i = end + 1;
        } else {
            text += html[i++];
        }
    }
    return text;
}

// Shares one scratch folder, and in it one LibreOffice profile, among the tests. Their files lie
// side by side there, so document and RTF names must differ from test to test.
class RtfInterop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scratch_ = std::make_unique<ScratchFolder>(); }
    static void TearDownTestSuite() { scratch_.reset(); }

    // Reads scratch_, so it can be called only between the suite's setup and teardown. Pdf and
    // Convert both pass it, so LibreOffice finds the same profile again at each start.
    static std::string Profile() {
        return "-env:UserInstallation=file://" + (*scratch_ / "profile").string();
    }
    // The PDF LibreOffice makes of the flat document.
    static fs::path Pdf(const std::string& name, const char* document) {
        const fs::path source = scratch_->Write(name + ".fodt", document);
        const ToolResult made =
            RunTool(*scratch_, {"soffice", Profile(), "--headless", "--convert-to", "pdf",
                                "--outdir", scratch_->Path().string(), source.string()});
        // EXPECT rather than ASSERT, because ASSERT returns without a value and works only in a
        // void function. After a failure the path is still returned, and the caller goes on with
        // it.
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return *scratch_ / (name + ".pdf");
    }
    // LibreOffice's conversion of the RTF file to the filter's format, read back.
    static std::string Convert(const fs::path& rtf, const std::string& filter,
                               const std::string& extension) {
        // One folder for each RTF file, named by its stem: writer.rtf goes to "converted-writer".
        // The text and HTML conversions of one file share it and differ by extension.
        const fs::path folder = *scratch_ / ("converted-" + rtf.stem().string());
        const ToolResult made =
            RunTool(*scratch_, {"soffice", Profile(), "--headless", "--convert-to", filter,
                                "--outdir", folder.string(), rtf.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        // The extension is passed apart from the filter because it cannot be taken from it
        // directly: "txt:Text (encoded):UTF8" writes a file ending in "txt".
        std::string converted =
            ScratchFolder::Read(folder / (rtf.stem().string() + "." + extension));
        // The text filter starts its UTF-8 with a byte order mark.
        if (converted.rfind("\xEF\xBB\xBF", 0) == 0)
            converted.erase(0, 3);
        return converted;
    }

    inline static std::unique_ptr<ScratchFolder> scratch_;
};

// Measures the words without a partner on both sides, in order, and holds each share to the
// allowance. The ASSERT inside leaves this helper only; the calling test goes on.
void ExpectSameWords(const std::string& ours, const std::string& theirs, double allowed) {
    const std::vector<std::string> a = Words(ours);
    const std::vector<std::string> b = Words(theirs);
    // Texts of ten words or fewer are refused, since two almost empty texts would agree too
    // easily. The test with the three-word page compares its words directly for that reason.
    ASSERT_GT(b.size(), 10u);
    const double common = static_cast<double>(CommonSubsequence(a, b));
    // Rises when ours has words that theirs lacks or has in another place; the next check does the
    // same for words that ours lost.
    EXPECT_LE(1.0 - common / static_cast<double>(a.size()), allowed) << ours << "\n---\n" << theirs;
    EXPECT_LE(1.0 - common / static_cast<double>(b.size()), allowed);
}

TEST_F(RtfInterop, CopiedTextReadsBackInPopplersOrder) {
    // The name becomes the RTF file's name and also selects the checks meant for the Writer page.
    struct Source {
        std::string name;
        fs::path pdf;
        double allowed;
    };
    std::vector<Source> sources = {{"writer", Pdf("styled", kStyledDocument), 0.01}};
    const fs::path gs = *scratch_ / "figures.pdf";
    // A second producer for the same checks: kPostScript is written to the folder and turned into
    // a PDF by Ghostscript.
    const ToolResult made =
        RunTool(*scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                            "-sOutputFile=" + gs.string(),
                            scratch_->Write("figures.ps", kPostScript).string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    sources.push_back({"ghostscript", gs, 0.01});
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        const fs::path rtf = *scratch_ / (source.name + ".rtf");
        // One run gives two results: the RTF in the named file and the copied plain text on
        // standard output. Both are compared below.
        const ToolResult copied =
            RunTool(*scratch_, {kPdfcore, "rtf", source.pdf.string(), "1", rtf.string()});
        ASSERT_EQ(copied.exitCode, 0) << copied.err;
        const std::string rtfText = ScratchFolder::Read(rtf);
        // Pure ASCII, one document.
        EXPECT_TRUE(std::all_of(rtfText.begin(), rtfText.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        EXPECT_EQ(rtfText.rfind("{\\rtf{\\fonttbl", 0), 0u);
        // The reference for all three comparisons that follow: pdfcore's plain text, the RTF as
        // LibreOffice reads it, and the RTF as unrtf reads it. If the first passes and a later one
        // fails, the words were lost in the RTF or its reading.
        const ToolResult poppler = RunTool(*scratch_, {"pdftotext", source.pdf.string(), "-"});
        ExpectSameWords(copied.out, poppler.out, source.allowed);
        ExpectSameWords(Convert(rtf, "txt:Text (encoded):UTF8", "txt"), poppler.out,
                        source.allowed);
        const ToolResult unrtf = RunTool(*scratch_, {"unrtf", "--html", rtf.string()});
        ASSERT_EQ(unrtf.exitCode, 0) << unrtf.err;
        // unrtf escapes characters in its HTML, so tags and entities are taken out before the
        // words are compared.
        ExpectSameWords(HtmlText(unrtf.out), poppler.out, source.allowed);
        if (source.name == "writer") {
            // The red word's colour and the heading's font survive.
            EXPECT_NE(unrtf.out.find("color=\"#c00000\""), std::string::npos) << unrtf.out;
            // The font name is looked for without its space, as PDF font names are written. The
            // space in front and the ";}" behind make it a whole entry of the font table, so a
            // subset tag such as "ABCDEF+" before the name would not match.
            EXPECT_NE(rtfText.find(" LiberationSans;}"), std::string::npos) << rtfText;
        }
    }
}

// In a PDF name #7D, #7B and #5C stand for a closing brace, an opening brace and a backslash.
// Written unescaped into RTF they would close the font's group and open another with a control
// word, so this test asks for one font in the table and no stray words in the text.
TEST_F(RtfInterop, AFontNameWithRtfsOwnCharactersStaysOneFont) {
    Core::Testing::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3,
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] "
               "/Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>");
    // The page shows three words in the font under test, so anything else that reaches the output
    // must come from the font's name.
    pdf.Object(4, Core::Testing::PdfBuilder::Stream(
                      "", "BT /F1 12 Tf 20 100 Td (Harmless words only) Tj ET"));
    std::string widths;
    // One width for each code from /FirstChar 32 to /LastChar 126, 95 in all; the array must have
    // that length to agree with the font's two limits.
    for (int code = 32; code <= 126; ++code)
        widths += " 500";
    pdf.Object(5,
               "<< /Type /Font /Subtype /Type1 /BaseFont /Evil#7D#7B#5Cfield /FirstChar 32 "
               "/LastChar 126 /Widths [" +
                   widths + "] /Encoding /WinAnsiEncoding /FontDescriptor 6 0 R >>");
    // Repeats the font's name with the same escapes, so that both places where a reader may look
    // give the same name.
    pdf.Object(6,
               "<< /Type /FontDescriptor /FontName /Evil#7D#7B#5Cfield /Flags 32 "
               "/FontBBox [0 -200 1000 800] /ItalicAngle 0 /Ascent 800 /Descent -200 "
               "/CapHeight 700 /StemV 80 >>");
    // /Size is one more than the highest object number, 6, so another object means another size
    // here.
    const fs::path file =
        scratch_->Write("evil.pdf", pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 7 /Root 1 0 R")));
    const fs::path rtf = *scratch_ / "evil.rtf";
    const ToolResult copied =
        RunTool(*scratch_, {kPdfcore, "rtf", file.string(), "1", rtf.string()});
    ASSERT_EQ(copied.exitCode, 0) << copied.err;
    const std::string rtfText = ScratchFolder::Read(rtf);
    // Each of the three special characters has a backslash before it. The two closing braces end
    // the entry and then the table, so a second font after f0 would fail the match.
    EXPECT_NE(rtfText.find("{\\fonttbl{\\f0 Evil\\}\\{\\\\field;}}"), std::string::npos) << rtfText;
    const ToolResult unrtf = RunTool(*scratch_, {"unrtf", "--html", rtf.string()});
    // unrtf writes its own count of the fonts into the HTML, which confirms the table with a
    // separate reader.
    EXPECT_NE(unrtf.out.find("font table contains 1 fonts total"), std::string::npos) << unrtf.out;
    // Exact equality: a piece of the font name that slipped into the text would add a word or
    // change one.
    EXPECT_EQ(Words(HtmlText(unrtf.out)), Words("Harmless words only"));
    EXPECT_EQ(Words(Convert(rtf, "txt:Text (encoded):UTF8", "txt")), Words("Harmless words only"));
}

TEST_F(RtfInterop, ACopyAsTableIsATableWithItsRowsColumnsAndMergedCells) {
    // A page of a ruled Writer table: a line of plain text per row.
    const fs::path ruled = Pdf("ruled", kRuledTable);
    const fs::path rtf = *scratch_ / "table.rtf";
    // With --table the same command writes the page as an RTF table, and its plain text has one
    // line per row.
    const ToolResult copied =
        RunTool(*scratch_, {kPdfcore, "rtf", ruled.string(), "1", rtf.string(), "--table"});
    ASSERT_EQ(copied.exitCode, 0) << copied.err;
    // A tab follows each cell, the last one too, before the line end. The match therefore fixes
    // both the columns and the end of the row.
    EXPECT_NE(copied.out.find("Orchard\tCrates\t\n"), std::string::npos) << copied.out;
    EXPECT_NE(copied.out.find("North\t120\t\n"), std::string::npos) << copied.out;
    EXPECT_NE(copied.out.find("South\t95\t\n"), std::string::npos) << copied.out;
    // LibreOffice reads the RTF and writes it out as HTML, so the checks below show what another
    // program makes of the table, not just what pdfcore wrote.
    const std::string html = Convert(rtf, "html", "html");
    const std::string cells = HtmlText(html);
    for (const char* cell : {"Orchard", "Crates", "North", "120", "South", "95"})
        EXPECT_NE(cells.find(cell), std::string::npos) << cell << "\n" << html;
    // The words alone would also be found in loose paragraphs; this asks for a real table element.
    EXPECT_NE(html.find("<table"), std::string::npos);
    const std::string text = Convert(rtf, "txt:Text (encoded):UTF8", "txt");
    // The plain text conversion must hold the same words; their layout is not checked here, since
    // the rows were already compared in pdfcore's own text.
    for (const char* cell : {"Orchard", "Crates", "North", "120", "South", "95"})
        EXPECT_NE(text.find(cell), std::string::npos) << cell << "\n" << text;

    // A big line beside two small ones is one cell over two rows.
    const fs::path merged = Pdf("merged", kMergedTable);
    const fs::path mergedRtf = *scratch_ / "merged.rtf";
    // A new RTF name keeps this copy and its conversion folder apart from those of the ruled
    // table.
    const ToolResult table =
        RunTool(*scratch_, {kPdfcore, "rtf", merged.string(), "1", mergedRtf.string(), "--table"});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    const std::string mergedText = ScratchFolder::Read(mergedRtf);
    // In RTF \clvmgf marks the first cell of a vertical merge and \clvmrg a cell that continues
    // it. Both must be there, as one without the other makes no merged cell.
    EXPECT_NE(mergedText.find("\\clvmgf"), std::string::npos) << mergedText;
    EXPECT_NE(mergedText.find("\\clvmrg"), std::string::npos) << mergedText;
    const std::string mergedHtml = Convert(mergedRtf, "html", "html");
    // Shows that LibreOffice took the two marks as one cell over several rows.
    EXPECT_NE(mergedHtml.find("rowspan"), std::string::npos) << mergedHtml;
    const std::string mergedCells = HtmlText(mergedHtml);
    // The merge must not cost any text: the big word and the words of both small lines are still
    // there after the conversion.
    for (const char* word : {"Big", "first", "second", "small", "line"})
        EXPECT_NE(mergedCells.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace TablesInterop
