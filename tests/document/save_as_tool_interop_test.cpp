// What Save As writes besides a plain PDF, made with pdfcore and read back by other tools: page
// images of a Ghostscript file as ImageMagick identifies them and as poppler draws the same
// pages at 96 dpi, their names from page labels; a ".zad" copy that qpdf opens without a
// password and reports as not printable; the recent-document picture of a Letter and an A4 page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Share of the pixels that may differ by more than 32 in a channel (12.5 % of the range) from
// poppler's: the edges of glyphs, which each renderer antialiases its own way.
constexpr double kTolerance = 0.02;

// Three Letter pages, the second with a filled box, and four pages labelled i, ii, A/1, A/2.
constexpr const char* kPages = R"(%!PS
/Helvetica findfont 24 scalefont setfont
72 700 moveto (first page) show showpage
72 700 moveto (second page) show 0.2 0.4 0.8 setrgbcolor 100 100 300 200 rectfill showpage
72 700 moveto (third page) show showpage
)";
constexpr const char* kLabelled = R"(%!PS
/Helvetica findfont 20 scalefont setfont
72 700 moveto (one) show showpage 72 700 moveto (two) show showpage
72 700 moveto (three) show showpage 72 700 moveto (four) show showpage
[/_objdef {pl} /type /dict /OBJ pdfmark
[{pl} <</Nums [0 <</S /r>> 2 <</P (A/) /S /D>>]>> /PUT pdfmark
[{Catalog} <</PageLabels {pl}>> /PUT pdfmark
)";

class SaveAsToolInterop : public ::testing::Test {
protected:
    fs::path Make(const std::string& name, const char* postScript,
                  const std::string& paper = "letter") {
        const fs::path pdf = scratch_ / (name + ".pdf");
        const ToolResult made =
            RunTool(scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                               "-sPAPERSIZE=" + paper, "-sOutputFile=" + pdf.string(),
                               scratch_.Write(name + ".ps", postScript).string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return pdf;
    }

    // "FORMAT WIDTH HEIGHT" as ImageMagick reads the file.
    std::string Identify(const fs::path& file) {
        const ToolResult result =
            RunTool(scratch_, {"identify", "-format", "%m %w %h", file.string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    }

    ScratchFolder scratch_;
};

TEST_F(SaveAsToolInterop, PagesBecomeImagesInANewFolderAsPopplerDrawsThem) {
    const fs::path pdf = Make("report", kPages);
    const fs::path target = scratch_ / "out" / "report.png";
    const ToolResult written = RunTool(scratch_, {kPdfcore, "images", pdf.string(), target});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const fs::path mine =
            scratch_ / "out" / "report" / ("report_" + std::to_string(page) + ".png");
        EXPECT_EQ(Identify(mine), "PNG 816 1056");
        const std::string number = std::to_string(page + 1);
        const fs::path reference = scratch_ / ("poppler-" + number);
        ASSERT_EQ(RunTool(scratch_, {"pdftoppm", "-r", "96", "-png", "-singlefile", "-f", number,
                                     "-l", number, pdf.string(), reference.string()})
                      .exitCode,
                  0);
        // ImageMagick counts the differing pixels on its standard error.
        const ToolResult compared =
            RunTool(scratch_, {"compare", "-metric", "AE", "-fuzz", "12.5%", mine.string(),
                               reference.string() + ".png", "null:"});
        ASSERT_LE(compared.exitCode, 1) << compared.err;
        EXPECT_LT(std::strtod(compared.err.c_str(), nullptr) / (816.0 * 1056.0), kTolerance);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch_ / "out" / "report"),
                            fs::directory_iterator()),
              3);

    // The folder is there now: a second export writes nothing.
    const ToolResult again = RunTool(scratch_, {kPdfcore, "images", pdf.string(), target});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("exists"), std::string::npos);
}

TEST_F(SaveAsToolInterop, TheExtensionChoosesTheFormat) {
    const fs::path pdf = Make("report", kPages);
    struct Case {
        const char* extension;
        const char* format;
    } cases[] = {{".jpg", "JPEG"}, {".gif", "GIF"}, {".bmp", "BMP3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const std::string name = std::string("r") + (c.extension + 1);
        const fs::path target = scratch_ / (name + c.extension);
        ASSERT_EQ(RunTool(scratch_, {kPdfcore, "images", pdf.string(), target}).exitCode, 0);
        EXPECT_EQ(Identify(scratch_ / name / (name + "_1" + c.extension)),
                  std::string(c.format) + " 816 1056");
    }
    EXPECT_EQ(RunTool(scratch_, {kPdfcore, "images", pdf.string(), scratch_ / "x.tif"}).exitCode,
              2);
}

TEST_F(SaveAsToolInterop, PageLabelsNameTheImagesWithoutTheCharactersNoNameMayHold) {
    const fs::path pdf = Make("lab", kLabelled);
    ASSERT_EQ(RunTool(scratch_, {kPdfcore, "images", pdf.string(), scratch_ / "lab.png"}).exitCode,
              0);
    for (const char* name : {"lab_i.png", "lab_ii.png", "lab_A1.png", "lab_A2.png"}) {
        EXPECT_TRUE(fs::exists(scratch_ / "lab" / name)) << name;
    }
}

TEST_F(SaveAsToolInterop, AZadCopyOpensWithoutAPasswordAndCannotBePrinted) {
    const fs::path pdf = Make("report", kPages);
    const fs::path zad = scratch_ / "report.zad";
    const ToolResult saved = RunTool(scratch_, {kPdfcore, "zad", pdf.string(), zad.string()});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const ToolResult shown = RunTool(scratch_, {"qpdf", "--show-encryption", zad.string()});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("print low resolution: not allowed"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("print high resolution: not allowed"), std::string::npos);
    EXPECT_NE(shown.out.find("extract for any purpose: allowed"), std::string::npos);
    // The owner password is nobody's: the empty one does not grant the owner's rights.
    EXPECT_EQ(RunTool(scratch_, {"qpdf", "--requires-password", zad.string()}).exitCode, 3);
    const ToolResult text = RunTool(scratch_, {"pdftotext", zad.string(), "-"});
    EXPECT_NE(text.out.find("second page"), std::string::npos) << text.err;
    EXPECT_EQ(RunTool(scratch_, {"qpdf", "--check", zad.string()}).exitCode, 0);
    // The file it came from is not touched.
    EXPECT_EQ(RunTool(scratch_, {"qpdf", "--is-encrypted", pdf.string()}).exitCode, 2);
}

TEST_F(SaveAsToolInterop, TheRecentPictureOfAPageFitsInto200By150) {
    struct Case {
        const char* paper;
        const char* size;
    } cases[] = {{"letter", "PNG 116 150"}, {"a4", "PNG 106 150"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        const fs::path pdf = Make(c.paper, kPages, c.paper);
        const fs::path out = scratch_ / (std::string(c.paper) + ".png");
        const ToolResult made = RunTool(scratch_, {kPdfcore, "thumbnail", pdf.string(), out});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        EXPECT_EQ(Identify(out), c.size);
    }
    // The picture's name is the 32-bit FNV-1 hash of the path's UTF-16 code units, here as
    // Python works it out.
    const fs::path pdf = Make("named", kPages, "a4");
    const ToolResult hash = RunTool(
        scratch_, {"/usr/bin/python3", "-c",
                   "import sys\nd = sys.argv[1].encode('utf-16-le')\nh = 2166136261\n"
                   "for i in range(0, len(d), 2):\n"
                   "    h = ((h * 16777619) & 0xffffffff) ^ int.from_bytes(d[i:i + 2], 'little')\n"
                   "print(h)",
                   pdf.string()});
    ASSERT_EQ(hash.exitCode, 0) << hash.err;
    const ToolResult named = RunTool(scratch_, {kPdfcore, "thumbnail", pdf.string()});
    EXPECT_EQ(named.exitCode, 0) << named.err;
    EXPECT_EQ(named.out, hash.out);
    // A file that does not open has no picture, and so no name.
    const ToolResult missing = RunTool(scratch_, {kPdfcore, "thumbnail", "/home/ann/report.pdf"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");
}

}  // namespace
