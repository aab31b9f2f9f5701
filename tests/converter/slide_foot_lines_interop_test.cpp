// pdfcore word --no-office on a slide deck made with pdflatex and beamer whose slides end in a
// foot line of two columns far below their body, as slide themes put author and title. Writer
// took minutes to lay out such a package, each page's section of columns moved from page to
// page while the space above its text was weighed at the top of its columns and then not: the
// package's sections of columns that continue a page open at their text (python's zipfile reads
// document.xml), and LibreOffice's PDF of it has the deck's pages with each page's words
// (pdftotext).
#include <gtest/gtest.h>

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
using CodecInterop::PdfinfoPageCount;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Three slides: a title, a few lines, and at the foot the author and the deck's title in two
// columns.
constexpr const char* kDeck = R"(\documentclass{beamer}
\setbeamertemplate{navigation symbols}{}
\newcommand{\foot}{\vfill\begin{columns}[T]
\begin{column}{0.45\textwidth}\tiny A. Reader (Field notes)\end{column}
\begin{column}{0.45\textwidth}\tiny Rivers of the valley\end{column}
\end{columns}}
\begin{document}
\begin{frame}{How the river runs}
See the maps of the valley for details:
\begin{itemize}
\item Offline in the village library
\item Online on the county's pages
\end{itemize}
\foot
\end{frame}
\begin{frame}{Meadows}
The meadows flood each spring.
\foot
\end{frame}
\begin{frame}{Farms}
Farms line the road that leads to the village.

Hay is cut in June.
\foot
\end{frame}
\end{document}
)";

// For each section of several columns that continues a page: the space above its first
// paragraph, in twips.
constexpr const char* kColumnSections = R"py(
import re, sys, zipfile
data = zipfile.ZipFile(sys.argv[1]).read('word/document.xml')
text = data.decode('utf-16') if data[:2] in (b'\xff\xfe', b'\xfe\xff') else data.decode()
body = text[text.index('<w:body>'):]
start = 0
for m in re.finditer(r'<w:sectPr>(.*?)</w:sectPr>', body, re.S):
    props = m.group(1)
    cols = re.search(r'<w:cols w:num="(\d+)"', props)
    if cols and int(cols.group(1)) > 1 and 'w:val="continuous"' in props:
        first = body.find('<w:p>', start)
        ppr = body[first:body.find('</w:pPr>', first)]
        before = re.search(r'w:before="(\d+)"', ppr)
        print(before.group(1) if before else 0)
    end = body.find('</w:p>', m.end())
    start = m.end() if end < 0 else end + 6
)py";

class SlideFootLinesInterop : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(scratch_ / "run");
        environment_.Set("XDG_RUNTIME_DIR", (scratch_ / "run").string());
    }
    void TearDown() override {
        Platform::OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf");
    }

    std::vector<std::string> PageWords(const fs::path& pdf, int page) {
        const auto text = RunTool(scratch_, {"pdftotext", "-f", std::to_string(page), "-l",
                                             std::to_string(page), pdf.string(), "-"});
        EXPECT_EQ(text.exitCode, 0) << text.err;
        std::vector<std::string> words;
        std::istringstream in(text.out);
        for (std::string word; in >> word;)
            words.push_back(word);
        return words;
    }

    int PageCount(const fs::path& pdf) { return PdfinfoPageCount(scratch_, pdf); }

    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

TEST_F(SlideFootLinesInterop, ColumnsOfAFootLineOpenAtTheirTextAndWriterKeepsEachSlideOnItsPage) {
    const fs::path tex = scratch_.Write("deck.tex", kDeck);
    const auto latex =
        RunTool(scratch_, {"pdflatex", "-interaction=nonstopmode", "-output-directory",
                           scratch_.Path().string(), tex.string()});
    const fs::path pdf = scratch_ / "deck.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << latex.out << latex.err;
    const int pages = PageCount(pdf);
    ASSERT_EQ(pages, 3);

    const fs::path docx = scratch_ / "deck.docx";
    const auto word =
        RunTool(scratch_, {kPdfcore, "word", pdf.string(), docx.string(), "--no-office"});
    ASSERT_EQ(word.exitCode, 0) << word.err;

    // Each slide's foot line is a section of columns continuing its page, and none opens
    // with space above its text.
    const fs::path script = scratch_.Write("sections.py", kColumnSections);
    const auto sections = RunTool(scratch_, {"/usr/bin/python3", script.string(), docx.string()});
    ASSERT_EQ(sections.exitCode, 0) << sections.err;
    std::istringstream spaces(sections.out);
    int columnSections = 0;
    // Within a point of it: the lines' tops as the rows' boxes round them.
    for (int space = 0; spaces >> space; ++columnSections)
        EXPECT_LE(space, 20) << sections.out;
    EXPECT_GE(columnSections, pages) << sections.out;

    const fs::path out = scratch_ / "pdf";
    const auto converted = RunTool(
        scratch_, {"soffice", "-env:UserInstallation=file://" + (scratch_ / "profile").string(),
                   "--headless", "--convert-to", "pdf", "--outdir", out.string(), docx.string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const fs::path shown = out / "deck.pdf";
    ASSERT_EQ(PageCount(shown), pages);
    for (int page = 1; page <= pages; ++page) {
        std::multiset<std::string> got;
        for (const std::string& word : PageWords(shown, page))
            got.insert(word);
        for (const std::string& word : PageWords(pdf, page))
            EXPECT_GE(got.count(word), 1u) << "page " << page << ": " << word;
    }
}

}  // namespace
