// pdfcore word, through Writer and as the package of our own, of a page pdflatex sets in the TeX
// fonts Charter and Utopia, which the system has only as Type 1 files. Writer reads no such file
// and draws the families in the font fontconfig sorts next (DejaVu Sans), so each line must be
// narrowed to its place as measured in that font: LibreOffice's PDF of each result has the
// page's lines as pdftotext reads them in the source, none wrapped.
#include <gtest/gtest.h>

#include <filesystem>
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
using CodecInterop::PdfinfoPageCount;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// A heading and two justified paragraphs, the second in Utopia with a bold lead-in.
constexpr const char* kCharterPage = R"(\documentclass[11pt]{article}
\usepackage[T1]{fontenc}
\usepackage{charter}
\usepackage[a5paper,margin=2cm]{geometry}
\pagestyle{empty}
\begin{document}
\section*{Harbour log}
The harbour master keeps a log of every ship that enters the basin, with the hour of
its arrival, the berth it takes, the cargo it carries and the name of its skipper. The
log is read each morning by the clerks of the customs office, who compare it with the
manifests the agents bring in, and any crate that is not on a manifest is opened on the
quay before it may leave.

{\fontfamily{put}\selectfont\bfseries Night shift. }{\fontfamily{put}\selectfont
The night shift counts the crates again by lamplight, writes the totals on a slate by
the gate and hands the slate to the morning clerk, who copies the figures into the log
before the first ferry comes in.\par}
\end{document}
)";

class WordType1FamiliesInterop : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(scratch_ / "run");
        environment_.Set("XDG_RUNTIME_DIR", (scratch_ / "run").string());
    }
    void TearDown() override {
        Platform::OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf");
    }

    // The page's lines as pdftotext reads them, each with its white space collapsed.
    std::vector<std::string> Lines(const fs::path& pdf) {
        const auto text = RunTool(scratch_, {"pdftotext", pdf.string(), "-"});
        EXPECT_EQ(text.exitCode, 0) << text.err;
        return CollapsedLines(text.out);
    }

    int PageCount(const fs::path& pdf) { return PdfinfoPageCount(scratch_, pdf); }

    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

TEST_F(WordType1FamiliesInterop, LinesSetInType1OnlyFamiliesKeepTheirLinesInWriter) {
    const fs::path tex = scratch_.Write("charter.tex", kCharterPage);
    const auto latex =
        RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                           "-output-directory=" + scratch_.Path().string(), tex.string()});
    const fs::path source = scratch_ / "charter.pdf";
    ASSERT_EQ(PageCount(source), 1) << latex.out << latex.err;
    const auto fonts = RunTool(scratch_, {"pdffonts", source.string()});
    ASSERT_NE(fonts.out.find("CharterBT-Roman"), std::string::npos) << fonts.out;
    ASSERT_NE(fonts.out.find("Utopia-Regular"), std::string::npos) << fonts.out;
    const std::vector<std::string> want = Lines(source);
    ASSERT_GE(want.size(), 8u) << "pdflatex set the page otherwise";
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path docx = scratch_ / (own ? "charter-own.docx" : "charter.docx");
        std::vector<std::string> command = {kPdfcore, "word", source.string(), docx.string()};
        if (own)
            command.push_back("--no-office");
        const auto word = RunTool(scratch_, command);
        ASSERT_EQ(word.exitCode, 0) << word.err;
        const fs::path folder = scratch_ / ("pdf-" + docx.stem().string());
        const auto converted = RunTool(
            scratch_,
            {"soffice", "-env:UserInstallation=file://" + (scratch_ / "profile").string(),
             "--headless", "--convert-to", "pdf", "--outdir", folder.string(), docx.string()});
        ASSERT_EQ(converted.exitCode, 0) << converted.err;
        const fs::path shown = folder / (docx.stem().string() + ".pdf");
        EXPECT_EQ(PageCount(shown), 1);
        EXPECT_EQ(Lines(shown), want);
    }
}

}  // namespace
