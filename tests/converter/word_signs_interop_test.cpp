// pdfcore word, through Writer and as the package of our own, keeps every sign of the page as a
// character Writer draws: a list bullet a page names only by its glyph, a formula letter the
// family standing in for its font lacks, and the letters of a formula set in one math font with
// its tall integral. Each result is read back with python-docx and, as Writer lays it out, with
// pdftotext and mutool; the signs expected are those pdftotext reads in the source.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/office/office_instance.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/pdf_tool_reading.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::CollapsedLines;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Two list items led by the AMS solid triangle, as beamer leads its items, after the lines that
// say whether pdfTeX writes its table of glyph names to characters into the page: older pdfTeX
// wrote none.
std::string Bullets(bool mapped) {
    return std::string(mapped ? "\\input glyphtounicode\n\\pdfgentounicode=1\n"
                              : "\\pdfgentounicode=0\n") +
           R"(\documentclass{article}
\usepackage{amssymb}
\pagestyle{empty}
\begin{document}
\noindent$\blacktriangleright$ Humid and rich forests\par
\noindent$\blacktriangleright$ Numerous borders and connections\par
\end{document}
)";
}

// Math italic pi mapped to its character of the mathematical letters (beyond the first plane),
// as a Unicode math font maps it; the fonts standing in for TeX's have no such character.
constexpr const char* kItalicPi = R"(\input glyphtounicode
\pdfglyphtounicode{pi}{1D70B}
\pdfgentounicode=1
\documentclass{article}
\pagestyle{empty}
\begin{document}
A circle of radius $r$ has the area $\pi r^2$ and the length $2\pi r$.
\end{document}
)";

// Each run of the document with text, in the order of the XML (text boxes included): the family
// it names for its letters, a tab, its text.
constexpr const char* kDocxRuns = R"py(
import sys, docx
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
body = docx.Document(sys.argv[1]).element.body
for run in body.iter(W + 'r'):
    text = ''.join(t.text or '' for t in run.iter(W + 't'))
    if not text:
        continue
    fonts = run.find(W + 'rPr/' + W + 'rFonts')
    family = fonts.get(W + 'ascii') if fonts is not None else None
    print((family or '') + '\t' + text)
)py";

// The focus beamer theme's demo: its slide 9 sets "∫ e^{-x²} dx = √π" in one OpenType math font.
const fs::path kFocusDemo = "/usr/share/doc/texlive-doc/latex/beamertheme-focus/focus-demo.pdf";

class WordSignsInterop : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(scratch_ / "run");
        environment_.Set("XDG_RUNTIME_DIR", (scratch_ / "run").string());
        script_ = scratch_.Write("runs.py", kDocxRuns);
    }
    void TearDown() override {
        Platform::OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf");
    }

    fs::path Latex(const std::string& name, const std::string& source) {
        const fs::path tex = scratch_.Write(name + ".tex", source);
        const auto latex =
            RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                               "-output-directory=" + scratch_.Path().string(), tex.string()});
        const fs::path pdf = scratch_ / (name + ".pdf");
        EXPECT_TRUE(fs::exists(pdf)) << latex.out << latex.err;
        return pdf;
    }

    fs::path Word(const fs::path& source, const std::string& name, bool own,
                  const std::string& pages = {}) {
        const fs::path out = scratch_ / (name + (own ? "-own.docx" : ".docx"));
        std::vector<std::string> command = {kPdfcore, "word", source.string(), out.string()};
        if (!pages.empty())
            command.push_back(pages);
        if (own)
            command.push_back("--no-office");
        const auto run = RunTool(scratch_, command);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return out;
    }

    // LibreOffice's PDF of the document.
    fs::path ToPdf(const fs::path& document) {
        const fs::path folder = scratch_ / ("pdf-" + document.stem().string());
        const auto converted = RunTool(
            scratch_,
            {"soffice", "-env:UserInstallation=file://" + (scratch_ / "profile").string(),
             "--headless", "--convert-to", "pdf", "--outdir", folder.string(), document.string()});
        EXPECT_EQ(converted.exitCode, 0) << converted.err;
        return folder / (document.stem().string() + ".pdf");
    }

    std::string Text(const fs::path& pdf, int page = 0) {
        std::vector<std::string> command = {"pdftotext", "-enc", "UTF-8"};
        if (page > 0)
            command.insert(command.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
        command.insert(command.end(), {pdf.string(), "-"});
        const auto text = RunTool(scratch_, command);
        EXPECT_EQ(text.exitCode, 0) << text.err;
        return text.out;
    }

    static std::vector<std::string> Lines(const std::string& text) { return CollapsedLines(text); }

    // The document's runs as python-docx reads them: family and text.
    std::vector<std::pair<std::string, std::string>> Runs(const fs::path& docx) {
        const auto read = RunTool(scratch_, {"/usr/bin/python3", script_.string(), docx.string()});
        EXPECT_EQ(read.exitCode, 0) << read.err;
        std::vector<std::pair<std::string, std::string>> runs;
        std::istringstream in(read.out);
        for (std::string line; std::getline(in, line);) {
            const size_t tab = line.find('\t');
            if (tab != std::string::npos)
                runs.emplace_back(line.substr(0, tab), line.substr(tab + 1));
        }
        return runs;
    }

    // The families fontconfig lists with a face that has the character (hexadecimal), each
    // without its spaces, as PDF font names write them.
    std::set<std::string> FamiliesHaving(const std::string& hex) {
        const auto listed = RunTool(scratch_, {"fc-list", ":charset=" + hex, "family"});
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        std::set<std::string> families;
        std::istringstream in(listed.out);
        for (std::string line; std::getline(in, line);) {
            std::istringstream names(line);
            for (std::string name; std::getline(names, name, ',');) {
                name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                if (!name.empty())
                    families.insert(name);
            }
        }
        return families;
    }

    // The fonts mutool finds the character drawn in on the page, subset tags left out.
    std::vector<std::string> FontsDrawing(const fs::path& pdf, const std::string& character) {
        const auto trace = RunTool(scratch_, {"mutool", "trace", pdf.string(), "1"});
        EXPECT_EQ(trace.exitCode, 0) << trace.err;
        std::vector<std::string> fonts;
        std::string font;
        const std::regex span("<span font=\"(?:[A-Z]{6}\\+)?([^\"]*)\"");
        std::istringstream in(trace.out);
        for (std::string line; std::getline(in, line);) {
            std::smatch named;
            if (std::regex_search(line, named, span))
                font = named[1].str();
            else if (line.find("unicode=\"" + character + "\"") != std::string::npos)
                fonts.push_back(font);
        }
        return fonts;
    }

    static bool NamesOneOf(const std::string& font, const std::set<std::string>& families) {
        std::string bare = font;
        bare.erase(std::remove(bare.begin(), bare.end(), ' '), bare.end());
        // Writer cuts a face's name short in the PDF ("DejaVuMathTeXGyre-Regula").
        for (const std::string& family : families) {
            if (bare.compare(0, family.size(), family) == 0)
                return true;
        }
        return false;
    }

    static size_t Count(const std::string& text, const std::string& what) {
        size_t count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }

    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
    fs::path script_;
};

TEST_F(WordSignsInterop, AListBulletNamedOnlyByItsGlyphIsATriangleInWriter) {
    const fs::path bare = Latex("bullets", Bullets(false));
    const fs::path mapped = Latex("bullets-mapped", Bullets(true));
    // Without a map pdftotext falls back on the glyph's code, a capital I.
    ASSERT_EQ(Lines(Text(bare)).front(), "I Humid and rich forests");
    const std::vector<std::string> want = Lines(Text(mapped));
    ASSERT_EQ(want.size(), 2u);
    ASSERT_EQ(want.front(), "\u25B6 Humid and rich forests");
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path docx = Word(bare, "bullets", own);
        size_t triangles = 0;
        for (const auto& [family, text] : Runs(docx))
            triangles += Count(text, "\u25B6");
        EXPECT_EQ(triangles, 2u);
        const fs::path shown = ToPdf(docx);
        EXPECT_EQ(Lines(Text(shown)), want);
        // Drawn in a font that has the triangle, not as an empty box.
        const std::set<std::string> having = FamiliesHaving("25b6");
        for (const std::string& font : FontsDrawing(shown, "\u25B6"))
            EXPECT_TRUE(NamesOneOf(font, having)) << font;
    }
}

TEST_F(WordSignsInterop, ALetterTheStandInFamilyLacksIsSetInAFamilyThatHasIt) {
    const fs::path source = Latex("pi", kItalicPi);
    const std::string want = Text(source);
    ASSERT_EQ(Count(want, "\U0001D70B"), 2u) << want;
    const std::set<std::string> having = FamiliesHaving("1d70b");
    ASSERT_FALSE(having.empty()) << "no installed font has the italic pi";
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path docx = Word(source, "pi", own);
        size_t letters = 0;
        for (const auto& [family, text] : Runs(docx)) {
            if (text.find("\U0001D70B") == std::string::npos)
                continue;
            letters += Count(text, "\U0001D70B");
            EXPECT_TRUE(NamesOneOf(family, having)) << family << " has no italic pi";
        }
        EXPECT_EQ(letters, 2u);
        const fs::path shown = ToPdf(docx);
        EXPECT_EQ(Lines(Text(shown)), Lines(want));
        const std::vector<std::string> fonts = FontsDrawing(shown, "\U0001D70B");
        EXPECT_EQ(fonts.size(), 2u);
        for (const std::string& font : fonts)
            EXPECT_TRUE(NamesOneOf(font, having)) << font;
    }
}

TEST_F(WordSignsInterop, AFormulaInOneMathFontKeepsItsLettersBesideItsIntegral) {
    if (!fs::exists(kFocusDemo))
        GTEST_SKIP() << kFocusDemo << " is missing (texlive-latex-extra-doc)";
    const std::string want = Text(kFocusDemo, 9);
    // The formula's signs, and the letters of "e^{iπ} + 1 = 0" above it.
    const std::vector<std::string> signs = {"\u222B",     "\U0001D452", "\U0001D465", "\u221A",
                                            "\U0001D70B", "\u2212",     "\u221E",     "d"};
    for (const std::string& sign : signs)
        ASSERT_GE(Count(want, sign), 1u) << sign;
    const std::set<std::string> having = FamiliesHaving("1d70b");
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path docx = Word(kFocusDemo, "focus", own, "9");
        std::string text;
        for (const auto& [family, run] : Runs(docx))
            text += run;
        const fs::path shown = ToPdf(docx);
        const std::string read = Text(shown);
        for (const std::string& sign : signs) {
            SCOPED_TRACE(sign);
            EXPECT_GE(Count(text, sign), Count(want, sign));
            EXPECT_GE(Count(read, sign), Count(want, sign));
        }
        const std::vector<std::string> fonts = FontsDrawing(shown, "\U0001D70B");
        EXPECT_EQ(fonts.size(), Count(want, "\U0001D70B"));
        for (const std::string& font : fonts)
            EXPECT_TRUE(NamesOneOf(font, having)) << font;
    }
}

}  // namespace
