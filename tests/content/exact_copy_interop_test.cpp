// A copy whose content is written again (`rewrite`, `page-numbers`, which also splits runs into
// words, and `save` with every optimisation) puts every glyph where the original put it:
// pdftotext reads the same words from it, in the same order, in boxes that agree with those of
// the original to a hundred-thousandth of a point. Positions are worked out in double precision
// from the numbers as the content wrote them, as other readers work them out, and written with
// the decimals they need.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/pdf_from_objects.h"
#include "tests/support/pdftotext_words.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using CodecInterop::PdftotextWord;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
const fs::path kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Widths of codes 32 to 126 that are neither the program's nor round: halves and odd
// thousandths add up to positions with six decimals.
std::string Widths() {
    std::string widths;
    for (int code = 32; code <= 126; ++code) {
        const int whole = 278 + (code * 37) % 400;
        widths += std::to_string(whole) + (code % 3 == 0 ? ".5 " : " ");
    }
    return widths;
}

// One page of `content` in an embedded TrueType font /F1 with the widths above.
std::string PageWith(const std::string& content, const std::string& program) {
    const std::string length = std::to_string(program.size());
    return PdfFromObjects::Write(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
         "/Resources << /Font << /F1 5 0 R >> >> >>",
         "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
         "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /Encoding /WinAnsiEncoding "
         "/FirstChar 32 /LastChar 126 /Widths [" +
             Widths() + "] /FontDescriptor 6 0 R >>",
         "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 "
         "1232] /ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 "
         "/FontFile2 7 0 R >>",
         "<< /Length " + length + " /Length1 " + length + " >>\nstream\n" + program +
             "\nendstream"});
}

struct Placement {
    const char* what;
    const char* content;
};

const Placement kPlacements[] = {
    {"text matrices with six decimals",
     "BT /F1 10 Tf 1 0 0 1 197.908363 700.123457 Tm (History of changes) Tj ET BT /F1 10 Tf 1 0 "
     "0 1 72.000049 650.999951 Tm (Second line here) Tj ET"},
    {"kerns of a TJ array along a line at the right of the page",
     "BT /F1 9.9626 Tf 291.925 659.927 Td [(W)83.3(ord)-333.333(kerned)27.7(text)-333.333(goes)"
     "-333.333(on)-333.333(and)-333.333(on)-333.333(till)-333.333(the)-333.333(end)]TJ -200.3 "
     "-11.955 Td [(Next)-333.333(line)]TJ ET"},
    {"a scaled CTM and moves of the line matrix",
     "q 0.996264 0 0 0.996264 12.345678 -3.210987 cm BT /F1 11 Tf 523.123 700.456 Td (Far right) "
     "Tj -450.77 -13.6 Td (Left side) Tj 0 -13.6 Td 1.5 Tc 2.25 Tw 95 Tz (Spaced and scaled) Tj "
     "ET Q"},
    {"a raised figure over a lowered one, as a stacked fraction",
     "BT /F1 11.9552 Tf 227.572 500 Td [(as)-390(printed)-1614(2)]TJ /F1 7.9701 Tf 96.48 3.089 "
     "Td [(1)]TJ /F1 11.9552 Tf 1.893 -3.089 Td [(/)]TJ /F1 7.9701 Tf 4.234 -3.3 Td [(2)]TJ ET"},
};

class ExactCopy : public ::testing::Test {
protected:
    ToolResult Pdfcore(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {kPdfcore};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunTool(scratch_, argv);
    }

    ScratchFolder scratch_;
};

TEST_F(ExactCopy, CopiesKeepEveryWordWherePdftotextFindsIt) {
    if (!fs::exists(kDejaVuSans))
        GTEST_SKIP() << "no " << kDejaVuSans;
    std::ifstream in(kDejaVuSans, std::ios::binary);
    const std::string program((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    int file = 0;
    for (const Placement& placement : kPlacements) {
        SCOPED_TRACE(placement.what);
        const fs::path pdf = scratch_.Write("placed-" + std::to_string(++file) + ".pdf",
                                            PageWith(placement.content, program));
        const std::vector<PdftotextWord> expected = CodecInterop::PdftotextWords(scratch_, pdf);
        ASSERT_GE(expected.size(), 3u);
        const std::string text = RunTool(scratch_, {"pdftotext", "-q", pdf.string(), "-"}).out;
        const std::string p = pdf.string();
        const struct {
            std::vector<std::string> args;
            bool pageNumbers;
        } copies[] = {
            {{"rewrite", p, p + ".rewrite.pdf"}, false},
            {{"page-numbers", p, p + ".numbers.pdf", "--format", "0", "--position", "1", "--start",
              "1"},
             true},
            {{"save", "--optimize=document,pages,forms,images,fonts,icc", p, p + ".all.pdf"},
             false},
        };
        for (const auto& copy : copies) {
            SCOPED_TRACE(copy.args[0]);
            const ToolResult made = Pdfcore(copy.args);
            ASSERT_EQ(made.exitCode, 0) << made.err;
            const std::string out = copy.args[0] == "save" ? copy.args.back() : copy.args[2];
            std::vector<PdftotextWord> got = CodecInterop::PdftotextWords(scratch_, out);
            std::string gotText = RunTool(scratch_, {"pdftotext", "-q", out, "-"}).out;
            if (copy.pageNumbers) {
                // The number stands at the top left corner, before everything else.
                ASSERT_FALSE(got.empty());
                EXPECT_EQ(got.front().text, "1");
                got.erase(got.begin());
                ASSERT_EQ(gotText.rfind("1\n", 0), 0u) << gotText;
                gotText.erase(0, gotText.find_first_not_of("\n", 2));
            }
            EXPECT_EQ(gotText, text);
            ASSERT_EQ(got.size(), expected.size());
            for (size_t i = 0; i < got.size(); ++i) {
                SCOPED_TRACE(expected[i].text);
                EXPECT_EQ(got[i].text, expected[i].text);
                EXPECT_NEAR(got[i].xMin, expected[i].xMin, 1e-5);
                EXPECT_NEAR(got[i].xMax, expected[i].xMax, 1e-5);
                EXPECT_NEAR(got[i].yMin, expected[i].yMin, 1e-5);
                EXPECT_NEAR(got[i].yMax, expected[i].yMax, 1e-5);
            }
        }
    }
}

}  // namespace
}  // namespace Core
