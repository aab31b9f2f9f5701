// pdfcore word on pages where the words are hard to keep, through the word processor
// (LibreOffice Writer, an instance in the test's own runtime folder) and as the package of our
// own: a two-page LibreOffice report with a ruled table before its page break, and one whose
// second page begins with two columns; text drawn in form XObjects over filled boxes, as slide
// makers draw their blocks (made with reportlab); the title bars, head line and balls of the
// beamer manual's conference talk; the rounded theorem and proof blocks of a Warsaw slide (made
// with pdflatex); a block under a soft shadow and a block on a dark slide (written object by
// object); a heading shaded through a fading of its letters (TikZ, pdflatex); lines turned a
// quarter each way, as slides printed on portrait pages stand (drawn with cairo), and
// a whole deck of such pages (pdflatex and pdfpages), and author lines ending in raised marks,
// upright and turned; a deck whose second slide is full down to its foot (pdflatex); a deck whose
// foot line is a row of columns at the page's foot (TikZ, pdflatex); a matrix between tall
// parentheses and one between parentheses set in pieces (pdflatex); words raised by the text
// rise, on their page and on that page placed at half its size (pdfpages); Chinese lines in a
// face the system lacks (lualatex, the face renamed). LibreOffice's PDF of
// each result is read with pdftotext (each word of the source where it stood) and drawn with
// pdftoppm (each word shows ink on paper); the package's own text is read with python-docx.
#include <cairo-pdf.h>
#include <cairo.h>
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

#include "platform/office/office_instance.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/converter/faded_heading.h"
#include "tests/converter/shown_words.h"
#include "tests/support/pdf_from_objects.h"
#include "tests/support/pdf_tool_reading.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"
#include "tests/tables/office_documents.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::PdfinfoPageCount;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

constexpr const char* kDocumentHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="C" style:family="table-cell"><style:table-cell-properties
 fo:border="0.5pt solid #000000" fo:padding="0.1cm"/></style:style>
<style:style style:name="PB" style:family="paragraph"><style:paragraph-properties
 fo:break-before="page"/></style:style>
<style:style style:name="Cols" style:family="section"><style:section-properties><style:columns
 fo:column-count="2" fo:column-gap="1cm"/></style:section-properties></style:style>
</office:automatic-styles>
<office:body><office:text>
)";
constexpr const char* kDocumentTail = "</office:text></office:body></office:document>\n";

// A report: a heading, a ruled table of four rows and columns, a closing line; on the second
// page one line of notes.
std::string Report() {
    std::string text = std::string(kDocumentHead) +
                       "<text:h text:outline-level=\"1\">Quarterly report</text:h>\n"
                       "<text:p>The figures below give the sales of the four regions.</text:p>\n";
    const char* cells[4][4] = {{"Region", "Spring", "Summer", "Autumn"},
                               {"North", "120", "135", "128"},
                               {"South", "98", "143", "110"},
                               {"West", "77", "81", "90"}};
    text +=
        "<table:table table:name=\"Sales\"><table:table-column "
        "table:number-columns-repeated=\"4\"/>\n";
    for (const auto& row : cells) {
        text += "<table:table-row>";
        for (const char* cell : row)
            text += std::string("<table:table-cell table:style-name=\"C\"><text:p>") + cell +
                    "</text:p></table:table-cell>";
        text += "</table:table-row>\n";
    }
    text +=
        "</table:table>\n<text:p>The summer quarter was the strongest of the year.</text:p>\n"
        "<text:p text:style-name=\"PB\">Appendix: the second page holds notes on the method "
        "and the sources of the figures.</text:p>\n";
    return text + kDocumentTail;
}

// Two pages that each begin with a heading over two columns of paragraphs.
std::string TwoColumnPages() {
    std::string text = kDocumentHead;
    for (int page = 1; page <= 2; ++page) {
        const std::string n = std::to_string(page);
        text += std::string("<text:p") + (page == 2 ? " text:style-name=\"PB\"" : "") +
                ">Notes of part " + n +
                "</text:p>\n<text:section text:style-name=\"Cols\" text:name=\"S" + n + "\">\n";
        for (int paragraph = 1; paragraph <= 6; ++paragraph)
            text += "<text:p>Paragraph " + std::to_string(paragraph) + " of part " + n +
                    " tells of the valley, its river, its meadows and the farms along the road "
                    "that leads to the village.</text:p>\n";
        text += "</text:section>\n";
    }
    return text + kDocumentTail;
}

// Every text of the package's body, text boxes included, as python-docx reads it.
constexpr const char* kDocumentText = R"(
import sys, docx
from docx.oxml.ns import qn
body = docx.Document(sys.argv[1]).element.body
print(' '.join(t.text or '' for t in body.iter(qn('w:t'))))
)";

class WordShownTextInterop : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(scratch_ / "run");
        environment_.Set("XDG_RUNTIME_DIR", (scratch_ / "run").string());
    }
    void TearDown() override {
        Platform::OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf");
    }

    void ExpectWordsOnTheirGrounds(const fs::path& source, const std::string& name,
                                   const std::vector<std::string>& words);

    fs::path Word(const fs::path& source, const std::string& name, bool own = false) {
        const fs::path out = scratch_ / name;
        std::vector<std::string> command = {kPdfcore, "word", source.string(), out.string()};
        if (own)
            command.push_back("--no-office");
        const auto run = RunTool(scratch_, command);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return out;
    }

    fs::path Office(const std::string& name, const std::string& content) {
        TablesInterop::Convert(scratch_, {scratch_.Write(name, content)});
        fs::path pdf = scratch_ / name;
        pdf.replace_extension(".pdf");
        EXPECT_TRUE(fs::exists(pdf));
        return pdf;
    }

    // LibreOffice's PDF of the document.
    fs::path ToPdf(const fs::path& document) {
        const fs::path folder = scratch_ / ("pdf-" + document.filename().string());
        const auto converted = RunTool(
            scratch_,
            {"soffice", "-env:UserInstallation=file://" + (scratch_ / "profile").string(),
             "--headless", "--convert-to", "pdf", "--outdir", folder.string(), document.string()});
        EXPECT_EQ(converted.exitCode, 0) << converted.err;
        return folder / (document.stem().string() + ".pdf");
    }

    static std::multiset<std::string> Split(const std::string& text) {
        std::multiset<std::string> words;
        std::istringstream in(text);
        for (std::string word; in >> word;)
            words.insert(word);
        return words;
    }

    std::multiset<std::string> PageWords(const fs::path& pdf, int page) {
        const auto text = RunTool(scratch_, {"pdftotext", "-f", std::to_string(page), "-l",
                                             std::to_string(page), pdf.string(), "-"});
        EXPECT_EQ(text.exitCode, 0) << text.err;
        return Split(text.out);
    }

    int PageCount(const fs::path& pdf) { return PdfinfoPageCount(scratch_, pdf); }

    // A deck made with TeX, converted by both routes: Writer's PDF of each has the deck's pages,
    // each slide's words on its own page.
    void ExpectEverySlideOnAPageOfItsOwn(const std::string& name, const char* deck,
                                         const std::string& engine, int pages) {
        const fs::path tex = scratch_.Write(name + ".tex", deck);
        for (int run = 0; run < 2; ++run)
            RunTool(scratch_, {engine, "-interaction=batchmode",
                               "-output-directory=" + scratch_.Path().string(), tex.string()});
        const fs::path source = scratch_ / (name + ".pdf");
        ASSERT_EQ(PageCount(source), pages) << engine << " made no deck";
        for (const bool own : {false, true}) {
            SCOPED_TRACE(own ? "package" : "word processor");
            const fs::path pdf = ToPdf(Word(source, name + (own ? "-own.docx" : ".docx"), own));
            ASSERT_EQ(PageCount(pdf), pages);
            for (int page = 1; page <= pages; ++page) {
                SCOPED_TRACE(page);
                ExpectContains(PageWords(pdf, page), PageWords(source, page));
            }
        }
    }

    // The box of each word on the page, in reading order: x, y of its middle.
    std::multimap<std::string, std::pair<double, double>> Middles(const fs::path& pdf, int page) {
        const auto boxes = RunTool(scratch_, {"pdftotext", "-f", std::to_string(page), "-l",
                                              std::to_string(page), "-bbox", pdf.string(), "-"});
        EXPECT_EQ(boxes.exitCode, 0) << boxes.err;
        std::multimap<std::string, std::pair<double, double>> middles;
        const std::regex word(
            "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
            "yMax=\"([0-9.]+)\">([^<]*)</word>");
        for (std::sregex_iterator it(boxes.out.begin(), boxes.out.end(), word), end; it != end;
             ++it) {
            const double x = (std::stod((*it)[1].str()) + std::stod((*it)[3].str())) / 2;
            const double y = (std::stod((*it)[2].str()) + std::stod((*it)[4].str())) / 2;
            middles.emplace((*it)[5].str(), std::make_pair(x, y));
        }
        return middles;
    }

    static void ExpectContains(const std::multiset<std::string>& got,
                               const std::multiset<std::string>& want) {
        for (const std::string& word : std::set<std::string>(want.begin(), want.end()))
            EXPECT_GE(got.count(word), want.count(word)) << word;
    }

    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

TEST_F(WordShownTextInterop, EveryWordOfEveryPageOfAReportIsKeptOnItsPage) {
    const fs::path source = Office("report.fodt", Report());
    ASSERT_EQ(PageCount(source), 2);
    const fs::path pdf = ToPdf(Word(source, "report.docx"));
    ASSERT_EQ(PageCount(pdf), 2);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        ExpectContains(PageWords(pdf, page), PageWords(source, page));
    }
    // The second page's line stands where it stood.
    const auto want = Middles(source, 2);
    const auto got = Middles(pdf, 2);
    ASSERT_EQ(want.count("Appendix:"), 1u);
    ASSERT_EQ(got.count("Appendix:"), 1u);
    EXPECT_NEAR(got.find("Appendix:")->second.second, want.find("Appendix:")->second.second, 3);
}

TEST_F(WordShownTextInterop, APageThatBeginsWithColumnsBeginsWhereItsSourceDoes) {
    const fs::path source = Office("columns.fodt", TwoColumnPages());
    ASSERT_EQ(PageCount(source), 2);
    const fs::path pdf = ToPdf(Word(source, "columns.docx"));
    ASSERT_EQ(PageCount(pdf), 2);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const auto want = Middles(source, page);
        const auto got = Middles(pdf, page);
        // Each paragraph's first word, in both columns, within 3 points of its place; column
        // by column from the top down.
        const auto places = [](const std::multimap<std::string, std::pair<double, double>>& all) {
            std::vector<std::pair<double, double>> found;
            const auto [first, last] = all.equal_range("Paragraph");
            for (auto it = first; it != last; ++it)
                found.push_back(it->second);
            std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
                return std::lround(a.first / 100) != std::lround(b.first / 100)
                           ? a.first < b.first
                           : a.second < b.second;
            });
            return found;
        };
        const auto w = places(want);
        const auto g = places(got);
        ASSERT_EQ(w.size(), 6u);
        ASSERT_EQ(g.size(), 6u);
        for (size_t i = 0; i < w.size(); ++i) {
            EXPECT_NEAR(g[i].first, w[i].first, 3) << i;
            EXPECT_NEAR(g[i].second, w[i].second, 3) << i;
        }
    }
}

TEST_F(WordShownTextInterop, TextInFormsOverFilledBoxesStaysTextDrawnOverItsBox) {
    const fs::path source = scratch_ / "boxed.pdf";
    const auto made =
        RunTool(scratch_, {"/usr/bin/python3",
                           scratch_.Write("boxed.py", ConverterInterop::kBoxedSlide).string(),
                           source.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::multiset<std::string> words = PageWords(source, 1);
    ASSERT_EQ(words.count("Theorem"), 1u);
    ASSERT_EQ(words.count("main(void)"), 1u);
    // The package's own text holds every word.
    const fs::path own = Word(source, "boxed-own.docx", true);
    const auto read = RunTool(
        scratch_,
        {"/usr/bin/python3", scratch_.Write("text.py", kDocumentText).string(), own.string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    ExpectContains(Split(read.out), words);
    // Both laid out by the word processor: every word as text, the white words on their blue
    // bar and the black ones on the pale body.
    for (const fs::path& document : {own, Word(source, "boxed.docx")}) {
        SCOPED_TRACE(document.filename().string());
        const fs::path pdf = ToPdf(document);
        ExpectContains(PageWords(pdf, 1), words);
        ConverterInterop::ExpectShown(
            ConverterInterop::WordContrast(scratch_, pdf, 1, {"Theorem", "bounded", "main(void)"}),
            {"Theorem", "bounded", "main(void)"});
    }
}

// The beamer manual's conference talk: its frame titles stand white on a coloured bar across
// the slide, under the black head line of the sections; the outline numbers its parts in
// balls, each painted by a shading in a form of its own.
const fs::path kConferenceTalk =
    "/usr/share/doc/texlive-doc/latex/beamer/beamerexample-conference-talk.pdf";

TEST_F(WordShownTextInterop, WhiteTitlesOfSlidesStayOnTheirBars) {
    if (!fs::exists(kConferenceTalk))
        GTEST_SKIP() << kConferenceTalk << " is missing (texlive-latex-recommended-doc)";
    // The outline (title, a head line word, a ball's number), a slide of points and a
    // figure (its title), and a slide of two blocks whose titles stand on rounded bars.
    const std::vector<std::string> words[] = {
        {"Outline", "Summary", "1"}, {"blocks", "perfect", "phylogeny"}, {"Inputs", "Outputs"}};
    const int pages[] = {2, 9, 5};
    for (const bool own : {false, true}) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE((own ? "package, page " : "word processor, page ") +
                         std::to_string(pages[k]));
            const fs::path out =
                scratch_ / ("talk-" + std::to_string(pages[k]) + (own ? "-own" : "") + ".docx");
            std::vector<std::string> command = {kPdfcore, "word", kConferenceTalk.string(),
                                                out.string(), std::to_string(pages[k])};
            if (own)
                command.push_back("--no-office");
            ASSERT_EQ(RunTool(scratch_, command).exitCode, 0);
            const fs::path pdf = ToPdf(out);
            ExpectContains(PageWords(pdf, 1), PageWords(kConferenceTalk, pages[k]));
            // Mostly dark bar (or ball), as the slide shows it, and light letters on it; on
            // paper alone they would be all light. The head line's grey word shows the black
            // bar alone.
            const auto want =
                ConverterInterop::WordContrast(scratch_, kConferenceTalk, pages[k], words[k]);
            const auto shares = ConverterInterop::WordContrast(scratch_, pdf, 1, words[k]);
            for (const std::string& word : words[k]) {
                SCOPED_TRACE(word);
                ASSERT_EQ(shares.count(word), 1u);
                ASSERT_GE(want.at(word).first, 0.2) << "the slide shows it on a dark ground";
                EXPECT_GE(shares.at(word).first, 0.6 * want.at(word).first) << "the bar is lost";
                if (want.at(word).second >= 0.1)
                    EXPECT_GE(shares.at(word).second, 0.1) << "the letters are not seen";
            }
        }
    }
}

// A slide of a theorem and its proof, each block's title white on a rounded bar over its
// shadow, as beamer's Warsaw theme draws them (made with pdflatex).
constexpr const char* kBlocksDeck = R"(\documentclass{beamer}
\usetheme{Warsaw}
\title{Prime numbers}
\begin{document}
\begin{frame}{There Is No Largest Prime Number}
\begin{theorem}There is no largest prime number.\end{theorem}
\begin{proof}Suppose $p$ were the largest prime number. Multiply all primes together and add
one.\end{proof}
\end{frame}
\end{document}
)";

TEST_F(WordShownTextInterop, TitlesOfRoundedBlocksStandWhiteOnTheirBars) {
    const fs::path tex = scratch_.Write("blocks.tex", kBlocksDeck);
    RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                       "-output-directory=" + scratch_.Path().string(), tex.string()});
    const fs::path source = scratch_ / "blocks.pdf";
    ASSERT_TRUE(fs::exists(source)) << "pdflatex made no PDF";
    const std::vector<std::string> titles = {"Theorem", "Proof."};
    const auto want = ConverterInterop::WordContrast(scratch_, source, 1, titles);
    for (const std::string& title : titles) {
        ASSERT_GE(want.at(title).first, 0.2) << title << " stands on a dark bar";
        ASSERT_GE(want.at(title).second, 0.1) << title << " is white";
    }
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path pdf = ToPdf(Word(source, own ? "blocks-own.docx" : "blocks.docx", own));
        ExpectContains(PageWords(pdf, 1), PageWords(source, 1));
        const auto shown = ConverterInterop::WordContrast(scratch_, pdf, 1, titles);
        for (const std::string& title : titles) {
            SCOPED_TRACE(title);
            ASSERT_EQ(shown.count(title), 1u);
            EXPECT_GE(shown.at(title).first, 0.6 * want.at(title).first) << "the bar is lost";
            EXPECT_GE(shown.at(title).second, 0.1) << "the letters are not seen";
        }
    }
}

// A slide's block with a soft shadow, as beamer draws one: a dark title bar with white words
// and black words under it, then a black box through a luminosity soft mask that lets a
// twentieth of it through (its blur), over the whole block.
fs::path ShadowedBlock(const ScratchFolder& scratch) {
    const std::string content =
        "0.15 0.15 0.525 rg 30 162 300 20 re f\n"
        "BT /F2 12 Tf 1 g 36 167 Td (Theorem of primes) Tj ET\n"
        "BT /F1 12 Tf 0 g 36 144 Td (There is no largest prime number.) Tj ET\n"
        "q /Shadow gs 0 g 30 132 306 52 re f Q\n";
    const std::string mask = "0.05 g 0 0 362.835 272.126 re f\n";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 362.835 272.126] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R /F2 6 0 R >> /ExtGState << /Shadow << /Type "
        "/ExtGState /SMask << /Type /Mask /S /Luminosity /G 7 0 R >> >> >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 362.835 272.126] /Group << /S "
        "/Transparency /CS /DeviceGray >> /Length " +
            std::to_string(mask.size()) + " >>\nstream\n" + mask + "endstream"};
    return scratch.Write("shadow.pdf", PdfFromObjects::Write(objects));
}

TEST_F(WordShownTextInterop, ASoftShadowDoesNotBlackenTheBlockUnderIt) {
    const fs::path source = ShadowedBlock(scratch_);
    const std::vector<std::string> words = {"Theorem", "primes", "largest", "number."};
    const auto want = ConverterInterop::WordContrast(scratch_, source, 1, words);
    for (const std::string& word : words)
        ASSERT_GE(want.at(word).second, 0.1) << word;
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path pdf = ToPdf(Word(source, own ? "shadow-own.docx" : "shadow.docx", own));
        ExpectContains(PageWords(pdf, 1), PageWords(source, 1));
        ConverterInterop::ExpectShown(ConverterInterop::WordContrast(scratch_, pdf, 1, words),
                                      words);
    }
}

// A file of one page of the size given ("width height" in points) whose content draws with
// Helvetica as /F1.
fs::path HelveticaPage(const ScratchFolder& scratch, const std::string& name,
                       const std::string& size, const std::string& content) {
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + size +
            "] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    return scratch.Write(name, PdfFromObjects::Write(objects));
}

// A slide on a dark ground, as dark beamer themes draw one: the page filled near black, a
// block whose green title bar is a little lower than its title's letters reach, and a grey body
// box of one light line under it (written object by object).
fs::path DarkSlideBlock(const ScratchFolder& scratch) {
    const std::string content =
        "0.07 g 0 0 362.835 272.126 re f\n"
        "0.04 0.54 0.04 rg 0 244 362.835 28.126 re f\n"
        "BT /F1 14 Tf 0.95 g 10 252 Td (A rare mountain species) Tj ET\n"
        "0.04 0.54 0.04 rg 24.7 176 314.7 12 re f\n"
        "0.16 g 24.7 157 314.7 19 re f\n"
        "BT /F1 12 Tf 0.95 g 28.3 180 Td (Habitat of the goat) Tj ET\n"
        "BT /F1 11 Tf 0.9 g 28.3 162 Td (Hillsides grazed by its uneven legs.) Tj ET\n";
    return HelveticaPage(scratch, "dark-block.pdf", "362.835 272.126", content);
}

// For each word, the colour most of its box's pixels have (the ground it stands on, as red,
// green and blue) and the share of pixels lighter than that ground by more than 80 (its
// letters), at its first place on the page drawn by pdftoppm at 150 dpi.
constexpr const char* kWordGrounds = R"py(
import sys, re, subprocess
from collections import Counter
from PIL import Image
pdf, page, png = sys.argv[1], sys.argv[2], sys.argv[3]
subprocess.run(['pdftoppm', '-r', '150', '-f', page, '-l', page, '-png', '-singlefile', pdf,
                png[:-4]], check=True)
boxes = subprocess.run(['pdftotext', '-f', page, '-l', page, '-bbox', pdf, '-'],
                       capture_output=True, text=True).stdout
image = Image.open(png).convert('RGB')
found = {}
for m in re.finditer(r'<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" '
                     r'yMax="([0-9.]+)">([^<]*)</word>', boxes):
    found.setdefault(m.group(5), tuple(float(v) * 150 / 72 for v in m.groups()[:4]))
for word in sys.argv[4:]:
    if word not in found:
        print(word, -1, -1, -1, -1)
        continue
    x0, y0, x1, y1 = found[word]
    pixels = list(image.crop((int(x0), int(y0), int(x1) + 1, int(y1) + 1)).getdata())
    ground = Counter(pixels).most_common(1)[0][0]
    lighter = sum(1 for p in pixels if sum(p) > sum(ground) + 240) / len(pixels)
    print(word, *ground, round(lighter, 3))
)py";

// The words of the page's first place of each, by kWordGrounds: the ground's red, green and
// blue and the share of light letter pixels.
std::map<std::string, std::vector<double>> WordGrounds(const ScratchFolder& scratch,
                                                       const fs::path& pdf, const std::string& name,
                                                       const std::vector<std::string>& words) {
    std::vector<std::string> command = {"/usr/bin/python3",
                                        scratch.Write("grounds.py", kWordGrounds).string(),
                                        pdf.string(), "1", (scratch / (name + ".png")).string()};
    command.insert(command.end(), words.begin(), words.end());
    const auto run = RunTool(scratch, command);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, std::vector<double>> read;
    std::istringstream lines(run.out);
    for (std::string word; lines >> word;) {
        std::vector<double>& values = read[word];
        values.resize(4);
        for (double& value : values)
            lines >> value;
    }
    return read;
}

// Each word on the ground the source shows under it, its letters seen as much as half as in
// the source, in Writer's PDF of the document both routes write.
void WordShownTextInterop::ExpectWordsOnTheirGrounds(const fs::path& source,
                                                     const std::string& name,
                                                     const std::vector<std::string>& words) {
    const auto want = WordGrounds(scratch_, source, name + "-source", words);
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path pdf = ToPdf(Word(source, name + (own ? "-own.docx" : ".docx"), own));
        ExpectContains(PageWords(pdf, 1), PageWords(source, 1));
        const auto got = WordGrounds(scratch_, pdf, name + (own ? "-own" : "-writer"), words);
        for (const std::string& word : words) {
            SCOPED_TRACE(word);
            ASSERT_EQ(got.count(word), 1u);
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(got.at(word)[channel], want.at(word)[channel], 24)
                    << "the ground under the word, channel " << channel;
            EXPECT_GE(got.at(word)[3], 0.5 * want.at(word)[3]) << "the letters are not seen";
        }
    }
}

TEST_F(WordShownTextInterop, ABlocksBarAndBodyOnADarkSlideStayUnderTheirWords) {
    const fs::path source = DarkSlideBlock(scratch_);
    const std::vector<std::string> words = {"Habitat", "goat", "Hillsides", "legs."};
    const auto want = WordGrounds(scratch_, source, "check", words);
    // The title on its green bar, the line on its grey box, each light.
    ASSERT_GT(want.at("Habitat")[1], want.at("Habitat")[0] + 80);
    ASSERT_GT(want.at("Hillsides")[0], 30);
    ExpectWordsOnTheirGrounds(source, "dark-block", words);
}

// A dark slide with a sidebar, as a beamer sidebar theme draws one: the sidebar's box and the
// head line's bar make a table of the page, whose right cell holds two blocks, each a bar and a
// body box filled before the lines on them (written object by object).
fs::path SidebarSlideBlocks(const ScratchFolder& scratch) {
    const std::string content =
        "0.1 g q 0 0 362.835 272.126 re f Q\n"
        "0.18 g q 0 0 44.8 227.3 re f Q\n"
        "BT /F1 6 Tf 0.9 g 4 200 Td (Section one) Tj ET\n"
        "BT /F1 6 Tf 0.9 g 4 180 Td (Section two) Tj ET\n"
        "0.045 0.54 0.045 rg q 0 227.3 362.835 44.832 re f Q\n"
        "BT /F1 14 Tf 0.95 g 53 246 Td (A rare mountain species) Tj ET\n"
        "0.045 0.54 0.045 rg q 55.4 165.1 296.9 19.6 re f Q\n"
        "BT /F1 12 Tf 0.95 g 59 172 Td (Habitat of the goat) Tj ET\n"
        "0.18 g q 55.4 146.2 296.9 19.4 re f Q\n"
        "BT /F1 11 Tf 0.9 g 59 152 Td (Hillsides grazed by its uneven legs.) Tj ET\n"
        "0.1 0.505 0.505 rg q 55.4 120.2 296.9 16 re f Q\n"
        "BT /F1 12 Tf 0.95 g 59 124.3 Td (Details) Tj ET\n"
        "0.18 g q 55.4 56.3 296.9 64.5 re f Q\n"
        "BT /F1 11 Tf 0.9 g 59 101 Td (size varies with the observer;) Tj ET\n"
        "BT /F1 11 Tf 0.9 g 59 84.6 Td (food long fasts: never seen eating) Tj ET\n"
        "BT /F1 11 Tf 0.9 g 59 68 Td (herd instinct none; said to be alone.) Tj ET\n";
    return HelveticaPage(scratch, "sidebar-blocks.pdf", "362.835 272.126", content);
}

TEST_F(WordShownTextInterop, ASidebarSlidesBlocksInATableStayUnderTheirWords) {
    const fs::path source = SidebarSlideBlocks(scratch_);
    const std::vector<std::string> words = {"Habitat", "Hillsides", "legs.",
                                            "Details", "observer;", "alone."};
    const auto want = WordGrounds(scratch_, source, "check", words);
    // Light lines on the grey bodies and on the teal bar.
    ASSERT_GT(want.at("Hillsides")[0], 30);
    ASSERT_GT(want.at("Details")[1], want.at("Details")[0] + 60);
    for (const std::string& word : words)
        ASSERT_GT(want.at(word)[3], 0.05) << word;
    ExpectWordsOnTheirGrounds(source, "sidebar-blocks", words);
}

TEST_F(WordShownTextInterop, AHeadingShadedThroughItsLettersIsTextShownOnThePage) {
    const fs::path tex = scratch_.Write("faded.tex", ConverterFixtures::kFadedHeading);
    RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                       "-output-directory=" + scratch_.Path().string(), tex.string()});
    const fs::path source = scratch_ / "faded.pdf";
    ASSERT_EQ(PageCount(source), 1) << "pdflatex made no page";
    const std::multiset<std::string> want = PageWords(source, 1);
    ASSERT_EQ(want.count("Diplomas"), 1u);
    const std::vector<std::string> heading = {"Diplomas", "awards"};
    // Darker than the paper by a fifth: the heading's grey.
    constexpr int kGreyInk = 204;
    const auto sourceInk = ConverterInterop::WordContrast(scratch_, source, 1, heading, kGreyInk);
    for (const std::string& word : heading)
        ASSERT_GE(sourceInk.at(word).first, 0.05) << word;
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path docx = Word(source, own ? "faded-own.docx" : "faded.docx", own);
        if (own) {
            const auto read =
                RunTool(scratch_, {"/usr/bin/python3", "-c", kDocumentText, docx.string()});
            ASSERT_EQ(read.exitCode, 0) << read.err;
            ExpectContains(Split(read.out), want);
        }
        const fs::path pdf = ToPdf(docx);
        ExpectContains(PageWords(pdf, 1), want);
        // Grey letters on paper, as many as the source shows.
        const auto got = ConverterInterop::WordContrast(scratch_, pdf, 1, heading, kGreyInk);
        for (const std::string& word : heading) {
            ASSERT_EQ(got.count(word), 1u) << word;
            EXPECT_GE(got.at(word).first, 0.5 * sourceInk.at(word).first)
                << word << " shows no ink";
            EXPECT_GE(got.at(word).second, 0.3) << word << " shows no paper";
        }
    }
}

// An A4 page of three lines turned a quarter: two read up, one reads down.
fs::path TurnedLines(const ScratchFolder& scratch) {
    const fs::path pdf = scratch / "turned.pdf";
    cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 595, 842);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 20);
    const auto line = [cr](double x, double y, double turn, const char* text) {
        cairo_save(cr);
        cairo_move_to(cr, x, y);
        cairo_rotate(cr, turn);
        cairo_show_text(cr, text);
        cairo_restore(cr);
    };
    line(120, 700, -M_PI / 2, "The first point of the slide reads upward.");
    line(160, 700, -M_PI / 2, "A second point follows the first one.");
    line(420, 150, M_PI / 2, "The last line reads downward instead.");
    cairo_destroy(cr);
    cairo_surface_show_page(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

TEST_F(WordShownTextInterop, TurnedLinesReadAsTurnedLinesWhereTheyStood) {
    const fs::path source = TurnedLines(scratch_);
    const auto want = Middles(source, 1);
    const std::vector<std::string> words = {"slide",   "upward.", "second",
                                            "follows", "last",    "downward"};
    const auto inked = ConverterInterop::WordContrast(scratch_, source, 1, words);
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path pdf = ToPdf(Word(source, own ? "turned-own.docx" : "turned.docx", own));
        ExpectContains(PageWords(pdf, 1), PageWords(source, 1));
        const auto got = Middles(pdf, 1);
        const auto shown = ConverterInterop::WordContrast(scratch_, pdf, 1, words);
        for (const std::string& word : words) {
            SCOPED_TRACE(word);
            ASSERT_EQ(got.count(word), 1u);
            // Where it stood, within 0.3 cm.
            EXPECT_NEAR(got.find(word)->second.first, want.find(word)->second.first, 8.5);
            EXPECT_NEAR(got.find(word)->second.second, want.find(word)->second.second, 8.5);
            // Drawn whole: about the ink the source has in the word's box.
            EXPECT_GT(shown.at(word).first, 0.6 * inked.at(word).first);
        }
    }
}

// A slide's head line printed turned on an A4 page: white words reading up on a dark bar.
fs::path TurnedBar(const ScratchFolder& scratch) {
    const fs::path pdf = scratch / "turned-bar.pdf";
    cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 595, 842);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.525);
    cairo_rectangle(cr, 100, 100, 40, 640);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 20);
    cairo_move_to(cr, 127, 700);
    cairo_rotate(cr, -M_PI / 2);
    cairo_show_text(cr, "Our formalization of haplotyping");
    cairo_destroy(cr);
    cairo_surface_show_page(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

TEST_F(WordShownTextInterop, ATurnedLineOnABarLeavesTheBarSeenAroundItsWords) {
    const fs::path source = TurnedBar(scratch_);
    const std::vector<std::string> words = {"formalization", "haplotyping"};
    const auto want = ConverterInterop::WordContrast(scratch_, source, 1, words);
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path pdf =
            ToPdf(Word(source, own ? "turned-bar-own.docx" : "turned-bar.docx", own));
        ExpectContains(PageWords(pdf, 1), PageWords(source, 1));
        const auto shown = ConverterInterop::WordContrast(scratch_, pdf, 1, words);
        for (const std::string& word : words) {
            SCOPED_TRACE(word);
            ASSERT_EQ(shown.count(word), 1u);
            // Mostly bar, as the slide shows it, and the white letters on it.
            EXPECT_GE(shown.at(word).first, 0.6 * want.at(word).first) << "the bar is hidden";
            EXPECT_GE(shown.at(word).second, 0.03) << "the letters are not seen";
        }
    }
}

// A deck of three Warsaw slides printed turned a quarter on A4 pages, as pdfpages puts them
// (made with pdflatex): on each page the slide's picture lies under its turned words.
constexpr const char* kTurnedSlides = R"(\documentclass{beamer}
\usetheme{Warsaw}
\begin{document}
\begin{frame}{Ferries of the northern lakes}
The ferries cross the lakes twice a day in summer.
\end{frame}
\begin{frame}{Timetables}
Boats leave the harbour every morning at seven.
\end{frame}
\begin{frame}{Fares}
Children travel free with their parents.
\end{frame}
\end{document}
)";
constexpr const char* kTurnedOnA4 = R"(\documentclass[a4paper]{article}
\usepackage{pdfpages}
\begin{document}
\includepdf[pages=-,angle=90]{slides.pdf}
\end{document}
)";

TEST_F(WordShownTextInterop, EveryPageOfATurnedDeckShowsItsWordsOverItsPicture) {
    for (const auto& [name, content] :
         {std::pair{"slides.tex", kTurnedSlides}, std::pair{"turned-deck.tex", kTurnedOnA4}}) {
        const fs::path tex = scratch_.Write(name, content);
        RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                           "-output-directory=" + scratch_.Path().string(), tex.string()});
    }
    const fs::path source = scratch_ / "turned-deck.pdf";
    ASSERT_EQ(PageCount(source), 3) << "pdflatex made no turned deck";
    // A word of each slide's body, black on the pale slide, and its title, white on the bar.
    const std::vector<std::vector<std::string>> words = {
        {"ferries", "northern"}, {"harbour", "Timetables"}, {"Children", "Fares"}};
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path pdf =
            ToPdf(Word(source, own ? "turned-deck-own.docx" : "turned-deck.docx", own));
        ASSERT_EQ(PageCount(pdf), 3);
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(page);
            const std::vector<std::string>& shown = words[static_cast<size_t>(page - 1)];
            ExpectContains(PageWords(pdf, page), PageWords(source, page));
            const auto want = ConverterInterop::WordContrast(scratch_, source, page, shown);
            const auto got = ConverterInterop::WordContrast(scratch_, pdf, page, shown);
            for (const std::string& word : shown) {
                SCOPED_TRACE(word);
                ASSERT_EQ(got.count(word), 1u);
                // Ink where the slide has ink, the bar where it has its bar.
                EXPECT_GE(got.at(word).first, 0.5 * want.at(word).first) << "the word is hidden";
                EXPECT_GE(got.at(word).second, 0.5 * want.at(word).second) << "the word is hidden";
            }
        }
    }
}

// A title slide whose author lines end each name in a raised institute mark, printed turned a
// quarter on an A4 page (pdflatex and pdfpages), as the beamer manual's conference talk opens.
constexpr const char* kTitleSlide = R"(\documentclass{beamer}
\setbeamertemplate{navigation symbols}{}
\title{On the Complexity of Block Partitioning}
\author{Jens Gramm\inst{1} \and Tzvika Hartman\inst{2} \and Roded Sharan\inst{3}}
\institute{\inst{1}Universität Tübingen \and \inst{2}Bar-Ilan University \and
\inst{3}Tel-Aviv University}
\date{2006}
\begin{document}
\begin{frame}
\titlepage
\end{frame}
\end{document}
)";

TEST_F(WordShownTextInterop, TurnedAuthorLinesShowTheirLettersWhole) {
    for (const auto& [name, content] :
         {std::pair{"slides.tex", kTitleSlide}, std::pair{"turned-title.tex", kTurnedOnA4}}) {
        const fs::path tex = scratch_.Write(name, content);
        RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                           "-output-directory=" + scratch_.Path().string(), tex.string()});
    }
    const fs::path source = scratch_ / "turned-title.pdf";
    ASSERT_EQ(PageCount(source), 1) << "pdflatex made no turned slide";
    const std::vector<std::string> words = {"Jens", "Tzvika", "Roded", "Complexity"};
    const auto want = ConverterInterop::WordContrast(scratch_, source, 1, words);
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path pdf =
            ToPdf(Word(source, own ? "turned-title-own.docx" : "turned-title.docx", own));
        ASSERT_EQ(PageCount(pdf), 1);
        const auto got = ConverterInterop::WordContrast(scratch_, pdf, 1, words);
        for (const std::string& word : words) {
            SCOPED_TRACE(word);
            ASSERT_EQ(got.count(word), 1u);
            // About the ink the source's letters have: none cut along the line.
            EXPECT_GE(got.at(word).first, 0.7 * want.at(word).first);
        }
    }
}

// The offset of each raised mark from the middle of the name it follows, for the marks nearest
// to the names, as pdftotext finds their boxes on the page.
std::vector<std::pair<double, double>> MarkOffsets(
    const std::multimap<std::string, std::pair<double, double>>& middles,
    const std::vector<std::pair<std::string, std::string>>& marks) {
    std::vector<std::pair<double, double>> offsets;
    for (const auto& [name, mark] : marks) {
        const auto named = middles.find(name);
        if (named == middles.end()) {
            offsets.emplace_back(NAN, NAN);
            continue;
        }
        const auto [x, y] = named->second;
        double nearest = INFINITY;
        std::pair<double, double> offset(NAN, NAN);
        for (auto [at, end] = middles.equal_range(mark); at != end; ++at) {
            const double dx = at->second.first - x;
            const double dy = at->second.second - y;
            if (std::hypot(dx, dy) < nearest) {
                nearest = std::hypot(dx, dy);
                offset = {dx, dy};
            }
        }
        offsets.push_back(offset);
    }
    return offsets;
}

// Each author's mark as python-docx reads the document: the name, the raise of the run after
// it in half points (w:position) and its vertical alignment.
constexpr const char* kMarkRaises = R"(
import sys, docx
from docx.oxml.ns import qn
body = docx.Document(sys.argv[1]).element.body
for p in body.iter(qn('w:p')):
    runs = list(p.iter(qn('w:r')))
    texts = [''.join(t.text or '' for t in r.iter(qn('w:t'))).strip() for r in runs]
    for i in range(1, len(runs)):
        if texts[i] in ('1', '2', '3') and texts[i - 1] in ('Gramm', 'Hartman', 'Sharan'):
            props = runs[i].find(qn('w:rPr'))
            position = props.find(qn('w:position')) if props is not None else None
            align = props.find(qn('w:vertAlign')) if props is not None else None
            print(texts[i - 1], position.get(qn('w:val')) if position is not None else '0',
                  align.get(qn('w:val')) if align is not None else 'baseline')
)";

TEST_F(WordShownTextInterop, RaisedMarksOfAuthorLinesStayRaisedUprightAndTurned) {
    for (const auto& [name, content] :
         {std::pair{"slides.tex", kTitleSlide}, std::pair{"turned-title.tex", kTurnedOnA4}}) {
        const fs::path tex = scratch_.Write(name, content);
        RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                           "-output-directory=" + scratch_.Path().string(), tex.string()});
    }
    const std::vector<std::pair<std::string, std::string>> marks = {
        {"Gramm", "1"}, {"Hartman", "2"}, {"Sharan", "3"}};
    for (const std::string stem : {"slides", "turned-title"}) {
        SCOPED_TRACE(stem);
        const fs::path source = scratch_ / (stem + ".pdf");
        ASSERT_EQ(PageCount(source), 1) << "pdflatex made no title slide";
        const auto want = MarkOffsets(Middles(source, 1), marks);
        for (const bool own : {false, true}) {
            SCOPED_TRACE(own ? "package" : "word processor");
            const fs::path docx = Word(source, stem + (own ? "-own.docx" : ".docx"), own);
            // Each mark's run is raised, as python-docx reads the document (a text box's
            // paragraphs may be read twice: the drawing and its fallback).
            const auto raises =
                RunTool(scratch_, {"/usr/bin/python3", "-c", kMarkRaises, docx.string()});
            ASSERT_EQ(raises.exitCode, 0) << raises.err;
            std::istringstream read(raises.out);
            std::set<std::string> raised;
            std::set<std::string> level;
            for (std::string name, position, align; read >> name >> position >> align;)
                (std::stod(position) > 0 || align == "superscript" ? raised : level).insert(name);
            EXPECT_EQ(raised, (std::set<std::string>{"Gramm", "Hartman", "Sharan"})) << raises.out;
            EXPECT_TRUE(level.empty()) << raises.out;
            const fs::path pdf = ToPdf(docx);
            const auto shown = MarkOffsets(Middles(pdf, 1), marks);
            for (size_t mark = 0; mark < marks.size(); ++mark) {
                SCOPED_TRACE(marks[mark].second);
                const auto [wx, wy] = want[mark];
                // The mark follows its name along the line and stands off it across: the
                // smaller part of its offset is its raise.
                const bool acrossIsX = std::fabs(wx) < std::fabs(wy);
                const double raise = acrossIsX ? wx : wy;
                ASSERT_GT(std::fabs(raise), 1.0) << "the source's mark is not raised";
                const double got = acrossIsX ? shown[mark].first : shown[mark].second;
                // Raised the same way, at least half as far as in the source.
                EXPECT_GE(got * (raise > 0 ? 1 : -1), 0.5 * std::fabs(raise)) << got;
            }
        }
    }
}

// A letter page of two lines, each with a word raised or lowered by the text rise (6 and -4
// points; written object by object), and the same page included at half its size on a letter
// page by pdfpages (pdflatex).
fs::path RaisedWordsPage(const ScratchFolder& scratch) {
    const std::string content =
        "BT /F1 12 Tf 72 700 Td (Water is H ) Tj 6 Ts (plus) Tj 0 Ts ( and more after it) Tj ET\n"
        "BT /F1 12 Tf 72 660 Td (The square is x ) Tj -4 Ts (low) Tj 0 Ts ( in the line) Tj ET\n";
    return HelveticaPage(scratch, "rise.pdf", "612 792", content);
}

constexpr const char* kHalfSizePage = R"(\documentclass{article}
\usepackage{pdfpages}
\begin{document}
\includepdf[scale=0.5]{rise.pdf}
\end{document}
)";

// The raise (w:position, half points) and the size (w:sz, half points) of each run whose text
// is one of the words given, as python-docx reads the document.
constexpr const char* kRunRaises = R"(
import sys, docx
from docx.oxml.ns import qn
body = docx.Document(sys.argv[1]).element.body
for r in body.iter(qn('w:r')):
    text = ''.join(t.text or '' for t in r.iter(qn('w:t'))).strip()
    if text in sys.argv[2:]:
        props = r.find(qn('w:rPr'))
        get = lambda name: props.find(qn(name)) if props is not None else None
        position, size = get('w:position'), get('w:sz')
        print(text, position.get(qn('w:val')) if position is not None else '0',
              size.get(qn('w:val')) if size is not None else '0')
)";

TEST_F(WordShownTextInterop, TheTextRiseOfAPagePlacedAtHalfItsSizeIsHalved) {
    const fs::path page = RaisedWordsPage(scratch_);
    const fs::path tex = scratch_.Write("half.tex", kHalfSizePage);
    RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                       "-output-directory=" + scratch_.Path().string(), tex.string()});
    const fs::path half = scratch_ / "half.pdf";
    ASSERT_EQ(PageCount(half), 1) << "pdflatex made no page";
    // pdftotext finds the raised word 3 points above its line on the page at half size.
    const auto middles = Middles(half, 1);
    ASSERT_EQ(middles.count("plus"), 1u);
    ASSERT_EQ(middles.count("Water"), 1u);
    ASSERT_NEAR(middles.find("Water")->second.second - middles.find("plus")->second.second, 3.0,
                0.05);
    // Half points: the rise times two, at the page's scale, as the size (12 points).
    const struct {
        fs::path source;
        int plus;
        int low;
        int size;
    } cases[] = {{page, 12, -8, 24}, {half, 6, -4, 12}};
    for (const auto& c : cases) {
        for (const bool own : {false, true}) {
            SCOPED_TRACE(c.source.filename().string() + (own ? ", package" : ", word processor"));
            const fs::path docx =
                Word(c.source, c.source.stem().string() + (own ? "-own.docx" : ".docx"), own);
            const auto read = RunTool(
                scratch_, {"/usr/bin/python3", "-c", kRunRaises, docx.string(), "plus", "low"});
            ASSERT_EQ(read.exitCode, 0) << read.err;
            std::istringstream runs(read.out);
            int count = 0;
            for (std::string word, position, size; runs >> word >> position >> size; ++count) {
                SCOPED_TRACE(word);
                EXPECT_EQ(std::stoi(position), word == "plus" ? c.plus : c.low);
                EXPECT_EQ(std::stoi(size), c.size);
            }
            EXPECT_GE(count, 2) << read.out;
        }
    }
}

// Three Darmstadt slides whose head line names their sections, printed turned a quarter on A4
// pages (pdflatex and pdfpages), as the beamer manual's conference talk is printed: each
// section's name is a short turned line, its box about as long as the word.
constexpr const char* kSectionSlides = R"(\documentclass{beamer}
\usetheme{Darmstadt}
\setbeamertemplate{navigation symbols}{}
\begin{document}
\section{Introduction}
\begin{frame}{The ferries}
The ferries cross the lakes twice a day in summer.
\end{frame}
\section{Results}
\begin{frame}{Timetables}
Boats leave the harbour every morning at seven.
\end{frame}
\section{Summary}
\begin{frame}{Fares}
Children travel free with their parents.
\end{frame}
\end{document}
)";

TEST_F(WordShownTextInterop, TurnedHeadLineWordsStayWholeOnTheirLine) {
    const fs::path slides = scratch_.Write("slides.tex", kSectionSlides);
    for (int run = 0; run < 2; ++run)
        RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                           "-output-directory=" + scratch_.Path().string(), slides.string()});
    const fs::path turned = scratch_.Write("turned-sections.tex", kTurnedOnA4);
    RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                       "-output-directory=" + scratch_.Path().string(), turned.string()});
    const fs::path source = scratch_ / "turned-sections.pdf";
    ASSERT_EQ(PageCount(source), 3) << "pdflatex made no turned deck";
    ASSERT_EQ(PageWords(source, 3).count("Summary"), 1u);
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path pdf =
            ToPdf(Word(source, own ? "turned-sections-own.docx" : "turned-sections.docx", own));
        ASSERT_EQ(PageCount(pdf), 3);
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(page);
            // Every word whole: "Summar" and "y" on two lines are words the source has not.
            const std::multiset<std::string> got = PageWords(pdf, page);
            ExpectContains(got, PageWords(source, page));
            for (const char* name : {"Introduction", "Results", "Summary"})
                EXPECT_EQ(got.count(name), 1u) << name;
        }
    }
}

// Two Darmstadt slides, the second full down to the button at its foot, as the beamer
// manual's conference talk has them (made with pdflatex).
constexpr const char* kFullSlides = R"(\documentclass{beamer}
\usetheme{Darmstadt}
\setbeamerfont*{frametitle}{size=\normalsize,series=\bfseries}
\setbeamertemplate{navigation symbols}{}
\begin{document}
\section{Hardness}
\subsection{Haplotype Matrices}
\begin{frame}{Bad news about pp-partitions.}
\begin{theorem}Finding optimal pp-partitions of haplotype matrices is hard.\end{theorem}
\end{frame}
\section{Tractability}
\subsection{Genotype Matrices}
\begin{frame}{Good news about ppp-partitions of genotype matrices.}
\begin{theorem}\alert{Optimal ppp-partitions of genotype matrices} can be computed in
\alert{polynomial time}.\end{theorem}
\begin{block}{Algorithm}
\begin{enumerate}
\item Build the following partial order:
\begin{itemize}
\item Can one column be above the other in a phylogeny?
\item Can the columns be the two children of the root of a perfect path phylogeny?
\end{itemize}
\item Cover the partial order with as few compatible chain pairs as possible.

For this, a maximal matching in a special graph needs to be computed.
\end{enumerate}
\end{block}
\hyperlink{algorithm<1>}{\beamergotobutton{The algorithm in action}}
\end{frame}
\end{document}
)";

TEST_F(WordShownTextInterop, EachSlideOfADeckStaysOnePageWithItsFootLine) {
    ExpectEverySlideOnAPageOfItsOwn("full", kFullSlides, "pdflatex", 2);
}

// Slides whose foot line stands as text at the slide's foot, each of its parts placed on its own
// (TikZ nodes, made with pdflatex): the author and the talk's title make a row of two columns
// at the very bottom of the page, with the date and the frame numbers beside them. The last
// slide is empty but for its foot line, the page's only row.
constexpr const char* kFootLineSlides = R"(\documentclass{beamer}
\usepackage{tikz}
\setbeamertemplate{navigation symbols}{}
\setbeamertemplate{footline}{\tiny
\begin{tikzpicture}[x=1cm,y=1cm]
\useasboundingbox (0,0) rectangle (\paperwidth,0.65);
\draw[gray,line width=0.4pt] (0.14,0.64) -- (12.66,0.64);
\node[anchor=base west,inner sep=0] at (0.14,0.12) {Ada Lovelace\quad(Analytical Society)};
\node[anchor=base west,inner sep=0] at (5.06,0.12) {Engines of numbers, a talk};
\node[anchor=base west,inner sep=0] at (10.34,0.12) {1843/11/13};
\node[anchor=base east,inner sep=0] at (12.34,0.12) {\insertframenumber};
\draw[gray] (12.40,0.08) -- (12.40,0.30);
\node[anchor=base west,inner sep=0] at (12.46,0.12) {\inserttotalframenumber};
\end{tikzpicture}}
\begin{document}
\begin{frame}{How to load the engine}
Read the notes of the engine for details:
\begin{itemize}
\item Offline: the cards of the mill
\item Online: the store of the columns
\end{itemize}
\end{frame}
\begin{frame}{The cards}
The engine reads two kinds of cards: operation cards and variable cards.
\begin{block}{Example}
A card of numbers gives the store its first values.
\end{block}
Other useful cards: the cards of the combinations.
\end{frame}
\begin{frame}{The mill}
The mill adds, subtracts, multiplies and divides.
\end{frame}
\begin{frame}
\end{frame}
\end{document}
)";

TEST_F(WordShownTextInterop, SlidesWithAFootLineOfColumnsAtThePagesFootStayOnePageEach) {
    ExpectEverySlideOnAPageOfItsOwn("foot", kFootLineSlides, "pdflatex", 4);
}

// Slides of beamer's infolines theme in the OpenType Latin Modern (made with lualatex): a head
// line of the section and the subsection, and a foot line of three coloured boxes whose lines
// end less than a point above the page's foot, under a frame title and a block.
constexpr const char* kInfolinesSlides = R"(\documentclass{beamer}
\usepackage{fontspec}
\useoutertheme{infolines}
\setbeamertemplate{navigation symbols}{}
\title{Engines of numbers}
\author[Lovelace]{Ada Lovelace}
\institute[Analytical Society]{The Analytical Society}
\date[1843]{Notes of the translator, 1843}
\begin{document}
\section{The engine}
\subsection{Its parts}
\begin{frame}{The mill and the store}
\begin{block}{The mill}
The mill adds, subtracts, multiplies and divides.
\end{block}
\begin{description}
\item[store] keeps the numbers of the columns;
\item[cards] tell the mill what to do.
\end{description}
\end{frame}
\subsection{Its cards}
\begin{frame}{The cards}
The engine reads operation cards and variable cards.

A card of numbers gives the store its first values.

Other cards repeat the combinations.
\end{frame}
\section{The notes}
\begin{frame}{Note G}
The last note computes the numbers of Bernoulli.
\end{frame}
\end{document}
)";

TEST_F(WordShownTextInterop, SlidesWithAFootLineJustAboveThePagesFootStayOnePageEach) {
    ExpectEverySlideOnAPageOfItsOwn("lines", kInfolinesSlides, "lualatex", 3);
}

// A slide whose list item ends in a small matrix between tall parentheses, as the beamer
// manual's conference talk has it (made with pdflatex): TeX sets each parenthesis as one glyph
// of its extension font, three ems tall, hanging from a baseline at the matrix's top row.
constexpr const char* kMatrixSlide = R"(\documentclass{beamer}
\setbeamertemplate{navigation symbols}{}
\begin{document}
\begin{frame}{Rows of the matrix}
\begin{enumerate}
\item Build a matrix with a column for each vertex.
\item For each edge of $G$ add four rows inducing
  the submatrix $\left(\begin{smallmatrix} 0&0\\0&1\\1&0\\1&1 \end{smallmatrix}\right)$.
\item The columns lie in different phylogenies.
\end{enumerate}
\end{frame}
\end{document}
)";

// The share of dark pixels of each PDF's first page in the lower half of every sign the
// source's page has that stands over twice its font size tall, where the source has it: the
// boxes of mutool's structured text.
constexpr const char* kTallSignInk = R"py(
import sys, subprocess
import xml.etree.ElementTree as ET
from PIL import Image
source = sys.argv[1]
text = subprocess.run(['mutool', 'draw', '-F', 'stext', '-o', '-', source, '1'],
                      capture_output=True, text=True).stdout
boxes = []
for font in ET.fromstring(text).iter('font'):
    size = float(font.get('size'))
    for char in font.iter('char'):
        q = [float(v) for v in char.get('quad').split()]
        x0, x1, y0, y1 = min(q[0::2]), max(q[0::2]), min(q[1::2]), max(q[1::2])
        if y1 - y0 > 2 * size:
            boxes.append((x0, (y0 + y1) / 2, x1, y1))
for pdf in sys.argv[1:]:
    subprocess.run(['pdftoppm', '-r', '150', '-f', '1', '-l', '1', '-png', '-singlefile', '-gray',
                    pdf, pdf + '-ink'], check=True)
    image = Image.open(pdf + '-ink.png').convert('L')
    shares = []
    for x0, y0, x1, y1 in boxes:
        crop = image.crop(tuple(int(v * 150 / 72) for v in (x0, y0, x1, y1)))
        pixels = list(crop.getdata())
        shares.append(sum(1 for p in pixels if p < 128) / max(len(pixels), 1))
    print(' '.join(str(round(share, 4)) for share in shares))
)py";

TEST_F(WordShownTextInterop, TallParenthesesOfAMatrixStandAtTheirSizeApartFromTheWords) {
    const fs::path tex = scratch_.Write("matrix.tex", kMatrixSlide);
    RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                       "-output-directory=" + scratch_.Path().string(), tex.string()});
    const fs::path source = scratch_ / "matrix.pdf";
    ASSERT_EQ(PageCount(source), 1) << "pdflatex made no slide";
    // pdftotext reads each parenthesis of the source as a control character of the font's code
    // and each matrix row as one word: the words are the source's others, and the rows' digits
    // come in their order, whatever the gap between the columns.
    const auto digits = [this](const fs::path& pdf) {
        std::string all;
        for (const char c : RunTool(scratch_, {"pdftotext", pdf.string(), "-"}).out)
            all += std::isdigit(static_cast<unsigned char>(c)) != 0 ? std::string(1, c) : "";
        return all;
    };
    std::multiset<std::string> want;
    for (const std::string& word : PageWords(source, 1)) {
        if (std::all_of(word.begin(), word.end(), [](char c) {
                return static_cast<unsigned char>(c) >= 0x20 && std::isdigit(c) == 0;
            }))
            want.insert(word);
    }
    ASSERT_EQ(want.count("submatrix"), 1u);
    ASSERT_EQ(digits(source), "12000110113");
    const fs::path script = scratch_.Write("ink.py", kTallSignInk);
    const auto shares = [&](const fs::path& pdf) {
        const auto ink =
            RunTool(scratch_, {"/usr/bin/python3", script.string(), source.string(), pdf.string()});
        EXPECT_EQ(ink.exitCode, 0) << ink.err;
        std::istringstream lines(ink.out);
        std::vector<std::vector<double>> both(2);
        for (auto& shares : both) {
            std::string line;
            std::getline(lines, line);
            std::istringstream values(line);
            for (double share = 0; values >> share;)
                shares.push_back(share);
        }
        return both;
    };
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path pdf = ToPdf(Word(source, own ? "matrix-own.docx" : "matrix.docx", own));
        const std::multiset<std::string> got = PageWords(pdf, 1);
        ExpectContains(got, want);
        EXPECT_EQ(digits(pdf), digits(source));
        // The parentheses are no letters on a line beside its words.
        for (const std::string& word : got)
            EXPECT_EQ(word.find_first_of("()"), std::string::npos) << word;
        const auto ink = shares(pdf);
        ASSERT_EQ(ink[0].size(), 2u) << "the source has no two tall parentheses";
        ASSERT_EQ(ink[1].size(), 2u);
        for (size_t sign = 0; sign < 2; ++sign) {
            SCOPED_TRACE(sign);
            ASSERT_GT(ink[0][sign], 0.02);
            // Each parenthesis reaches down to the matrix's last row, as in the source.
            EXPECT_GE(ink[1][sign], 0.5 * ink[0][sign]);
        }
    }
}

// Whether the UTF-8 word holds a character of the private use area, U+E000 to U+F8FF (EE 80 80
// to EF A3 BF), where TeX's extension font has its pieces.
bool HasPrivateCode(const std::string& word) {
    for (size_t i = 0; i + 1 < word.size(); ++i) {
        const auto lead = static_cast<unsigned char>(word[i]);
        const auto next = static_cast<unsigned char>(word[i + 1]);
        if (lead == 0xEE || (lead == 0xEF && next >= 0x80 && next <= 0xA3))
            return true;
    }
    return false;
}

// A display of a matrix of four rows between parentheses, each of which TeX builds of pieces of
// its extension font: a top, straight middle pieces and a bottom (made with pdflatex).
constexpr const char* kPiecedMatrix = R"(\documentclass{article}
\usepackage{amsmath}
\pagestyle{empty}
\begin{document}
The rows of the matrix below are read beside its parentheses.
\[
\begin{pmatrix} D_1t & -a_{12}t_2 & \dots & -a_{1n}t_n \\
-a_{21}t_1 & D_2t & \dots & -a_{2n}t_n \\
\hdotsfor[2]{4} \\
-a_{n1}t_1 & -a_{n2}t_2 & \dots & D_nt \end{pmatrix}
\]
\end{document}
)";

TEST_F(WordShownTextInterop, APiecedParenthesisIsOnePictureBesideTheRowsOfItsMatrix) {
    const fs::path tex = scratch_.Write("pieced.tex", kPiecedMatrix);
    RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                       "-output-directory=" + scratch_.Path().string(), tex.string()});
    const fs::path source = scratch_ / "pieced.pdf";
    ASSERT_EQ(PageCount(source), 1) << "pdflatex made no page";
    // pdftotext reads the pieces as characters of the font's private codes: the words are the
    // source's others.
    std::multiset<std::string> want;
    for (const std::string& word : PageWords(source, 1)) {
        if (!HasPrivateCode(word))
            want.insert(word);
    }
    ASSERT_EQ(want.count("D1"), 1u);
    const fs::path script = scratch_.Write("ink.py", kTallSignInk);
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path pdf = ToPdf(Word(source, own ? "pieced-own.docx" : "pieced.docx", own));
        const std::multiset<std::string> got = PageWords(pdf, 1);
        ExpectContains(got, want);
        // No piece is a letter on a line of the matrix's entries.
        for (const std::string& word : got)
            EXPECT_FALSE(HasPrivateCode(word)) << word;
        const auto ink =
            RunTool(scratch_, {"/usr/bin/python3", script.string(), source.string(), pdf.string()});
        ASSERT_EQ(ink.exitCode, 0) << ink.err;
        std::istringstream lines(ink.out);
        std::vector<std::vector<double>> shares(2);
        for (auto& each : shares) {
            std::string line;
            std::getline(lines, line);
            std::istringstream values(line);
            for (double share = 0; values >> share;)
                each.push_back(share);
        }
        ASSERT_GE(shares[0].size(), 6u) << "the source's parentheses are not in pieces";
        ASSERT_EQ(shares[1].size(), shares[0].size());
        for (size_t piece = 0; piece < shares[0].size(); ++piece) {
            SCOPED_TRACE(piece);
            // Every piece is drawn where the source has it.
            EXPECT_GE(shares[1][piece], 0.5 * shares[0][piece]);
        }
    }
}

// The package's pictures as python's zipfile reads them: how many there are, how many of them
// hold bytes another one holds, and how many times the document refers to one.
constexpr const char* kPackagePictures = R"(
import sys, zipfile, re
package = zipfile.ZipFile(sys.argv[1])
media = [n for n in package.namelist() if n.startswith('word/media/')]
contents = [package.read(n) for n in media]
document = package.read('word/document.xml').decode('utf-16' if package.read(
    'word/document.xml')[:2] in (b'\xff\xfe', b'\xfe\xff') else 'utf-8')
print(len(media), len(media) - len(set(contents)), len(re.findall('<v:imagedata [^>]*r:id=', document)))
)";

TEST_F(WordShownTextInterop, APictureEverySlideShowsIsStoredOnce) {
    const fs::path tex = scratch_.Write("full.tex", kFullSlides);
    for (int run = 0; run < 2; ++run)
        RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                           "-output-directory=" + scratch_.Path().string(), tex.string()});
    const fs::path source = scratch_ / "full.pdf";
    ASSERT_EQ(PageCount(source), 2) << "pdflatex made no deck";
    const fs::path own = Word(source, "pictures-own.docx", true);
    const auto read =
        RunTool(scratch_, {"/usr/bin/python3",
                           scratch_.Write("pictures.py", kPackagePictures).string(), own.string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    std::istringstream counts(read.out);
    int pictures = 0, copies = 0, uses = 0;
    counts >> pictures >> copies >> uses;
    ASSERT_GT(pictures, 0);
    EXPECT_EQ(copies, 0) << pictures << " pictures";
    // The head line's balls and the blocks' corners are shown more often than stored.
    EXPECT_GT(uses, pictures);
    // Every use still shows its picture where LibreOffice lays the package out.
    const fs::path pdf = ToPdf(own);
    ASSERT_EQ(PageCount(pdf), 2);
    const auto images = RunTool(scratch_, {"pdfimages", "-list", pdf.string()});
    ASSERT_EQ(images.exitCode, 0) << images.err;
    int drawn = 0;
    std::istringstream rows(images.out);
    for (std::string row; std::getline(rows, row);) {
        std::istringstream fields(row);
        std::string page, number, type;
        fields >> page >> number >> type;
        drawn += type == "image" ? 1 : 0;
    }
    EXPECT_EQ(drawn, uses) << images.out;
}

// Chinese lines set in a narrowed face (lualatex with fontspec, WenQuanYi Micro Hei at 80 % of
// its width) renamed in the PDF to a face no system has, as slide decks name faces the reader's
// system lacks: the document names the stand-in family, and the ideographs come out in the face
// the system falls back to, a full em each. Before, such groups were never narrowed and wrapped
// at their line's end or ran past their tabs (a proof slide made two pages), and without a font
// of simplified Chinese the word processor drew none of those ideographs.
// A slide-sized page: Chinese lines nearly as wide as the text, one ending in a Latin word at
// the right margin, one beside a formula.
constexpr const char* kChinesePage = R"(\documentclass{article}
\usepackage[paperwidth=362.8pt,paperheight=272.1pt,margin=20pt]{geometry}
\usepackage{fontspec}
\newfontfamily\narrow{WenQuanYi Micro Hei}[FakeStretch=0.8]
\pagestyle{empty}\parindent=0pt\parskip=6pt
\begin{document}
\fontsize{14}{18}\selectfont
{\narrow 简要介绍这是一个简洁美观的演示主题它有这些特点}

{\narrow 结构简洁只有包含必需元素的底栏没有顶栏和侧栏}

{\narrow 这个主题可以在导言区中加入下面一行}\hfill Beamer

{\narrow 证明当}~$x > 0$~{\narrow 时不等式}~$e^x > 1 + x$~{\narrow 成立得证}

{\narrow 内容简洁列表环境和定理环境可以使用简单形式}
\end{document}
)";

// The PDF with its Chinese face named "PlainHeiNarrowTen" (as long as its own name, so that no
// offset moves).
constexpr const char* kRenameFace = R"py(
import sys
data = open(sys.argv[1], 'rb').read().replace(b'+WenQuanYiMicroHei', b'+PlainHeiNarrowTen')
open(sys.argv[2], 'wb').write(data)
)py";

// Each line of the page's text (pdftotext's reading order) with its spaces taken out, and the
// number of lines: a line the word processor wraps reads as two.
constexpr const char* kIdeographLines = R"py(
import sys, subprocess
text = subprocess.run(['pdftotext', '-f', sys.argv[2], '-l', sys.argv[2], sys.argv[1], '-'],
                      capture_output=True, text=True).stdout
for line in text.splitlines():
    line = ''.join(line.split())
    if line:
        print(line)
)py";

// The ideographs of each line of the page, lines without any left out.
std::vector<std::u32string> IdeographLines(const ScratchFolder& scratch, const fs::path& pdf) {
    const auto lines =
        RunTool(scratch, {"/usr/bin/python3", scratch.Write("lines.py", kIdeographLines).string(),
                          pdf.string(), "1"});
    EXPECT_EQ(lines.exitCode, 0) << lines.err;
    std::vector<std::u32string> result;
    std::istringstream in(lines.out);
    for (std::string line; std::getline(in, line);) {
        std::u32string ideographs;
        for (size_t i = 0; i < line.size();) {
            const auto byte = static_cast<unsigned char>(line[i]);
            const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
            char32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
            for (size_t k = 1; k < length && i + k < line.size(); ++k)
                c = (c << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
            if (c >= 0x4E00 && c <= 0x9FFF)
                ideographs.push_back(c);
            i += length;
        }
        if (!ideographs.empty())
            result.push_back(ideographs);
    }
    return result;
}

TEST_F(WordShownTextInterop, ChineseLinesKeepEveryCharacterOnTheirLineAndPage) {
    const fs::path tex = scratch_.Write("chinese.tex", kChinesePage);
    const auto latex =
        RunTool(scratch_, {"lualatex", "-interaction=batchmode",
                           "-output-directory=" + scratch_.Path().string(), tex.string()});
    ASSERT_EQ(PageCount(scratch_ / "chinese.pdf"), 1) << latex.out << latex.err;
    const fs::path plain = scratch_ / "plain.pdf";
    ASSERT_EQ(RunTool(scratch_, {"qpdf", "--qdf", "--object-streams=disable",
                                 (scratch_ / "chinese.pdf").string(), plain.string()})
                  .exitCode,
              0);
    const fs::path source = scratch_ / "renamed.pdf";
    const auto renamed =
        RunTool(scratch_, {"/usr/bin/python3", scratch_.Write("rename.py", kRenameFace).string(),
                           plain.string(), source.string()});
    ASSERT_EQ(renamed.exitCode, 0) << renamed.err;
    const auto fonts = RunTool(scratch_, {"pdffonts", source.string()});
    ASSERT_NE(fonts.out.find("PlainHeiNarrowTen"), std::string::npos) << fonts.out;
    const std::vector<std::u32string> want = IdeographLines(scratch_, source);
    ASSERT_EQ(want.size(), 5u) << "lualatex set the lines otherwise";
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path pdf = ToPdf(Word(source, own ? "chinese-own.docx" : "chinese.docx", own));
        EXPECT_EQ(PageCount(pdf), 1);
        EXPECT_EQ(IdeographLines(scratch_, pdf), want);
    }
}

}  // namespace
