// pdfcore word, through the word processor (LibreOffice Writer, an instance in the test's own
// runtime folder) and as the package of our own, on a page of Chinese lines set in a narrowed
// face (lualatex with fontspec, WenQuanYi Micro Hei at 80 % of its width) renamed in the PDF to
// a face no system has, as slide decks name faces the reader's system lacks: the document names
// a family the system does not have, and its ideographs come out in whatever face the system
// falls back to, a full em each. LibreOffice's PDF of each result has the page's every character
// (pdftotext), each source line on one line of its own, and no page more.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/office/office_instance.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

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
constexpr const char* kRename = R"py(
import sys
data = open(sys.argv[1], 'rb').read().replace(b'+WenQuanYiMicroHei', b'+PlainHeiNarrowTen')
open(sys.argv[2], 'wb').write(data)
)py";

// Each line of the page's text (pdftotext's reading order) with its spaces taken out, and the
// number of lines: a line the word processor wraps reads as two.
constexpr const char* kLines = R"py(
import sys, subprocess
text = subprocess.run(['pdftotext', '-f', sys.argv[2], '-l', sys.argv[2], sys.argv[1], '-'],
                      capture_output=True, text=True).stdout
for line in text.splitlines():
    line = ''.join(line.split())
    if line:
        print(line)
)py";

bool Ideograph(char32_t c) {
    return c >= 0x4E00 && c <= 0x9FFF;
}

std::u32string Decode(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<size_t>(length);
    }
    return out;
}

class ChineseTextInterop : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(scratch_ / "run");
        environment_.Set("XDG_RUNTIME_DIR", (scratch_ / "run").string());
    }
    void TearDown() override {
        Platform::OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf");
    }

    int PageCount(const fs::path& pdf) {
        const auto info = RunTool(scratch_, {"pdfinfo", pdf.string()});
        std::smatch pages;
        if (!std::regex_search(info.out, pages, std::regex("Pages: +([0-9]+)")))
            return -1;
        return std::stoi(pages[1].str());
    }

    // The ideographs of each line of the page, lines without any left out.
    std::vector<std::u32string> IdeographLines(const fs::path& pdf, int page) {
        const auto lines = RunTool(
            scratch_, {"/usr/bin/python3", script_.string(), pdf.string(), std::to_string(page)});
        EXPECT_EQ(lines.exitCode, 0) << lines.err;
        std::vector<std::u32string> result;
        size_t start = 0;
        for (size_t end; (end = lines.out.find('\n', start)) != std::string::npos;
             start = end + 1) {
            std::u32string ideographs;
            for (const char32_t c : Decode(lines.out.substr(start, end - start))) {
                if (Ideograph(c))
                    ideographs.push_back(c);
            }
            if (!ideographs.empty())
                result.push_back(ideographs);
        }
        return result;
    }

    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
    fs::path script_ = scratch_.Write("lines.py", kLines);
};

TEST_F(ChineseTextInterop, ChineseLinesKeepEveryCharacterOnTheirLineAndPage) {
    const fs::path tex = scratch_.Write("page.tex", kChinesePage);
    const auto latex =
        RunTool(scratch_, {"lualatex", "-interaction=batchmode",
                           "-output-directory=" + scratch_.Path().string(), tex.string()});
    ASSERT_EQ(PageCount(scratch_ / "page.pdf"), 1) << latex.out << latex.err;
    const fs::path plain = scratch_ / "plain.pdf";
    ASSERT_EQ(RunTool(scratch_, {"qpdf", "--qdf", "--object-streams=disable",
                                 (scratch_ / "page.pdf").string(), plain.string()})
                  .exitCode,
              0);
    const fs::path source = scratch_ / "renamed.pdf";
    const auto renamed =
        RunTool(scratch_, {"/usr/bin/python3", scratch_.Write("rename.py", kRename).string(),
                           plain.string(), source.string()});
    ASSERT_EQ(renamed.exitCode, 0) << renamed.err;
    const auto fonts = RunTool(scratch_, {"pdffonts", source.string()});
    ASSERT_NE(fonts.out.find("PlainHeiNarrowTen"), std::string::npos) << fonts.out;
    const std::vector<std::u32string> want = IdeographLines(source, 1);
    ASSERT_EQ(want.size(), 5u) << "lualatex set the lines otherwise";

    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path docx = scratch_ / (own ? "page-own.docx" : "page.docx");
        std::vector<std::string> command = {kPdfcore, "word", source.string(), docx.string()};
        if (own)
            command.push_back("--no-office");
        const auto word = RunTool(scratch_, command);
        ASSERT_EQ(word.exitCode, 0) << word.err;
        const fs::path folder = scratch_ / (own ? "pdf-own" : "pdf");
        const auto converted = RunTool(
            scratch_,
            {"soffice", "-env:UserInstallation=file://" + (scratch_ / "profile").string(),
             "--headless", "--convert-to", "pdf", "--outdir", folder.string(), docx.string()});
        ASSERT_EQ(converted.exitCode, 0) << converted.err;
        const fs::path shown = folder / (docx.stem().string() + ".pdf");
        EXPECT_EQ(PageCount(shown), 1);
        EXPECT_EQ(IdeographLines(shown, 1), want);
    }
}

}  // namespace
