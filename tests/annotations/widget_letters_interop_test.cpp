// The letters of a field's value in the appearance pdfcore builds, on a TeX form made by
// pdflatex and hyperref: filled, set and typed into, a value of accented letters reads back from
// the saved file with pdftotext letter for letter, in the Helvetica the form names or in an
// installed face where Helvetica has no glyph; letters no font draws are named. A list box of a
// tall font marks its selected rows with bars that leave the rows between them alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

class WidgetLetters : public ::testing::Test {
protected:
    // A form of hyperref: a text field "name", its /DA "/Helv 10 Tf", and the form's default
    // resources; readers are not asked to build appearances of their own, so that they show
    // the ones the file holds. `helv` keeps hyperref's Helvetica with its encoding in the
    // resources; without it /DA names a font the resources lack.
    fs::path TexForm(bool helv) {
        const fs::path tex =
            scratch_.Write("form.tex",
                           "\\documentclass{article}\n\\usepackage{hyperref}\n\\begin{document}\n"
                           "\\begin{Form}\n\\TextField[name=name,width=10cm]{Name:}\n\\end{Form}\n"
                           "\\end{document}\n");
        const ToolResult made =
            RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                               "-output-directory=" + scratch_.Path().string(), tex.string()});
        EXPECT_EQ(made.exitCode, 0) << made.out;
        const fs::path qdf = scratch_ / "form-qdf.pdf";
        RunTool(scratch_, {"qpdf", "--qdf", "--object-streams=disable",
                           (scratch_ / "form.pdf").string(), qdf.string()});
        std::ifstream in(qdf, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes = std::regex_replace(bytes, std::regex("/NeedAppearances true"),
                                   "/NeedAppearances false");
        if (!helv)
            bytes = std::regex_replace(bytes, std::regex("/Helv [0-9]+ 0 R"), "");
        const fs::path edited = scratch_.Write("edited-qdf.pdf", bytes);
        const fs::path form = scratch_ / (helv ? "helv.pdf" : "bare.pdf");
        const ToolResult fixed = RunTool(scratch_, {"fix-qdf", edited.string()});
        EXPECT_EQ(fixed.exitCode, 0) << fixed.err;
        std::ofstream(form, std::ios::binary) << fixed.out;
        return form;
    }
    std::string Text(const fs::path& pdf) {
        return RunTool(scratch_, {"pdftotext", "-raw", pdf.string(), "-"}).out;
    }

    Core::Testing::ScratchFolder scratch_;
};

// Each way of giving the field its value, into either form: pdftotext reads every letter of
// the value from the appearance; nothing is said about letters that cannot be drawn.
TEST_F(WidgetLetters, AccentedLettersOfAValueAreDrawnInTheFormsHelvetica) {
    const std::string value = "Façade über crème café";
    for (const bool helv : {false, true}) {
        const fs::path form = TexForm(helv);
        const struct {
            const char* how;
            std::vector<std::string> arguments;
        } cases[] = {
            {"fill", {"fill", form.string(), "OUT", "name=" + value}},
            {"appearances --text", {"appearances", form.string(), "OUT", "--text", "1:1=" + value}},
            {"appearances --type", {"appearances", form.string(), "OUT", "--type", "1:1=" + value}},
            {"script --type",
             {"script", form.string(), "--type", "name=" + value, "--save", "OUT"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(helv ? "hyperref's Helv, " : "no Helv in the resources, ") +
                         c.how);
            std::vector<std::string> command{kPdfcore};
            command.insert(command.end(), c.arguments.begin(), c.arguments.end());
            const fs::path out = scratch_ / "filled.pdf";
            std::replace(command.begin(), command.end(), std::string("OUT"), out.string());
            const ToolResult done = RunTool(scratch_, command);
            ASSERT_EQ(done.exitCode, 0) << done.err;
            EXPECT_EQ(done.err.find("no font draws"), std::string::npos) << done.err;
            EXPECT_NE(Text(out).find(value), std::string::npos) << Text(out);
            EXPECT_EQ(RunTool(scratch_, {"qpdf", "--check", out.string()}).exitCode, 0);
        }
    }
}

// Letters Helvetica has no glyph of are drawn in an installed face that has them; of letters no
// face the appearance tries has, pdfcore names each.
TEST_F(WidgetLetters, LettersBeyondHelveticaAreDrawnInAnInstalledFaceOrNamed) {
    const fs::path form = TexForm(false);
    const fs::path out = scratch_ / "beyond.pdf";
    ToolResult done =
        RunTool(scratch_, {kPdfcore, "fill", form.string(), out.string(), "name=Łódź Ωmega"});
    ASSERT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(done.err.find("no font draws"), std::string::npos) << done.err;
    EXPECT_NE(Text(out).find("Łódź Ωmega"), std::string::npos) << Text(out);
    // A private-use character: no font has it.
    done = RunTool(scratch_,
                   {kPdfcore, "fill", form.string(), out.string(), "name=café \xee\x80\x80"});
    ASSERT_EQ(done.exitCode, 0) << done.err;
    EXPECT_NE(done.err.find("no font draws \"\xee\x80\x80\" in field \"name\""), std::string::npos)
        << done.err;
    EXPECT_NE(Text(out).find("café"), std::string::npos) << Text(out);
}

// Rows 8 points apart in DejaVu Sans, whose box is far taller, the first and the third
// selected: as poppler draws the rebuilt list, each selected row has a bar no taller than the
// row, and the row between them is left uncovered.
TEST_F(WidgetLetters, ASelectionBarCoversItsOwnRowOnly) {
    const fs::path list = scratch_ / "list.pdf";
    ASSERT_EQ(RunTool(scratch_, {"mutool", "run",
                                 std::string(VORLA_TEST_SOURCE_DIR) + "/tall_font_list_fixture.js",
                                 list.string()})
                  .exitCode,
              0);
    const fs::path built = scratch_ / "built.pdf";
    const ToolResult done =
        RunTool(scratch_, {kPdfcore, "appearances", list.string(), built.string()});
    ASSERT_EQ(done.exitCode, 0) << done.err;
    // 4 pixels a point; the list's inner box starts 2 points below its top, at 650.
    const std::string stem = (scratch_ / "drawn").string();
    ASSERT_EQ(
        RunTool(scratch_, {"pdftoppm", "-r", "288", "-singlefile", built.string(), stem}).exitCode,
        0);
    const DocumentInterop::Raster drawn = DocumentInterop::ReadPpm(stem + ".ppm");
    ASSERT_GT(drawn.height, 0);
    // Down a column of pixels inside the list, right of the text: the runs of dark pixels are
    // the bars. Rows stand 8 points apart.
    std::vector<std::pair<int, int>> bars;
    bool inBar = false;
    for (int y = (792 - 650) * 4; y < (792 - 600) * 4; ++y) {
        const std::vector<int> pixel = drawn.At(255 * 4, y);
        const bool dark = pixel[0] + pixel[1] + pixel[2] < 384;
        if (dark && !inBar)
            bars.emplace_back(y, y);
        if (dark)
            bars.back().second = y;
        inBar = dark;
    }
    ASSERT_EQ(bars.size(), 2u);
    for (const auto& [top, bottom] : bars)
        EXPECT_LE(bottom - top + 1, 8 * 4 + 2) << "a bar no taller than its row";
    // The row between the two selected ones is not covered.
    EXPECT_GE(bars[1].first - bars[0].second - 1, 8 * 4 - 2);
}

}  // namespace
