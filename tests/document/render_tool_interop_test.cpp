// `pdfcore render` on files Ghostscript writes: every page becomes a PNG of the size poppler's
// renderer gives the same page at the same resolution (pages turned by /Rotate and of odd
// sizes included); wrong arguments are refused; the predefined CMaps are found beside the tool.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// Three pages: A4 upright, a small landscape page, and a page turned a quarter.
constexpr const char* kPostScript = R"(%!PS
<< /PageSize [595 842] >> setpagedevice
/Helvetica findfont 20 scalefont setfont
72 700 moveto (upright) show showpage
<< /PageSize [300 200] >> setpagedevice
20 100 moveto (small) show showpage
<< /PageSize [400 250] >> setpagedevice
[ {ThisPage} << /Rotate 90 >> /PUT pdfmark
20 100 moveto (turned) show showpage
)";

struct PngSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The size in a PNG file's header; (0, 0) when the file is none.
PngSize ReadPngSize(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') {
        return {};
    }
    const auto word = [&header](int at) {
        return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) |
               (uint32_t{header[at + 2]} << 8) | uint32_t{header[at + 3]};
    };
    return {word(16), word(20)};
}

class RenderToolInterop : public ::testing::Test {
protected:
    void SetUp() override {
        pdf_ = scratch_ / "pages.pdf";
        const ToolResult made =
            RunTool(scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                               "-sOutputFile=" + pdf_.string(),
                               scratch_.Write("pages.ps", kPostScript).string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }

    ScratchFolder scratch_;
    fs::path pdf_;
};

TEST_F(RenderToolInterop, EveryPageHasTheSizePopplerGivesIt) {
    for (const char* dpi : {"72", "150"}) {
        SCOPED_TRACE(dpi);
        const fs::path folder = scratch_ / (std::string("all-") + dpi);
        const ToolResult rendered =
            RunTool(scratch_, {kPdfcore, "render", pdf_.string(), "all", dpi, folder.string()});
        ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(page);
            const std::string number = std::to_string(page);
            const fs::path reference = scratch_ / ("poppler-" + std::string(dpi) + "-" + number);
            const ToolResult poppler =
                RunTool(scratch_, {"pdftoppm", "-r", dpi, "-png", "-singlefile", "-f", number, "-l",
                                   number, pdf_.string(), reference.string()});
            ASSERT_EQ(poppler.exitCode, 0) << poppler.err;
            const PngSize ours = ReadPngSize(folder / ("page-" + number + ".png"));
            const PngSize theirs = ReadPngSize(reference.string() + ".png");
            ASSERT_GT(theirs.width, 0u);
            EXPECT_NEAR(ours.width, theirs.width, 1.0);
            EXPECT_NEAR(ours.height, theirs.height, 1.0);
        }
    }
}

TEST_F(RenderToolInterop, OnePageGoesToTheNamedFile) {
    const fs::path out = scratch_ / "second.png";
    const ToolResult rendered =
        RunTool(scratch_, {kPdfcore, "render", pdf_.string(), "2", "144", out.string()});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    const PngSize size = ReadPngSize(out);
    EXPECT_EQ(size.width, 600u);
    EXPECT_EQ(size.height, 400u);
}

TEST_F(RenderToolInterop, WrongArgumentsAreRefused) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {{"0", "72", "x.png"}, 2},   {{"1", "0", "x.png"}, 2}, {{"1", "abc", "x.png"}, 2},
        {{"1.5", "72", "x.png"}, 2}, {{"1", "72"}, 2},         {{"4", "72", "x.png"}, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> command = {kPdfcore, "render", pdf_.string()};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const ToolResult result = RunTool(scratch_, command);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments[0] << ": " << result.err;
    }
    const ToolResult missing =
        RunTool(scratch_, {kPdfcore, "render", (scratch_ / "none.pdf").string(), "1", "72",
                           (scratch_ / "x.png").string()});
    EXPECT_EQ(missing.exitCode, 1);
}

// A CJK page of mutool's whose font names the collection and the predefined CMap
// UniGB-UTF16-H: the tool finds the CMap in the folder beside it, so the two characters are
// decoded and measured (the CIDFont's default width of 1000 at 24 points) instead of leaving
// the text unread.
TEST(PdfcoreCMaps, PredefinedCMapsOpenBesideTheTool) {
    ScratchFolder scratch;
    const fs::path content = scratch.Write(
        "page.txt", "%%CJKFont Song zh-Hans H serif\nBT /Song 24 Tf 72 700 Td <4E2D6587> Tj ET\n");
    const fs::path pdf = scratch / "cjk.pdf";
    const ToolResult made =
        RunTool(scratch, {"mutool", "create", "-o", pdf.string(), content.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    const ToolResult listed = RunTool(scratch, {kPdfcore, "elements", pdf.string(), "1"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.err.find("cannot be read"), std::string::npos) << listed.err;
    const size_t run = listed.out.find("text run [");
    ASSERT_NE(run, std::string::npos) << listed.out;
    std::istringstream box(listed.out.substr(run + 10));
    float left = 0, bottom = 0, right = 0, top = 0;
    box >> left >> bottom >> right >> top;
    EXPECT_FLOAT_EQ(left, 72.0f);
    EXPECT_FLOAT_EQ(right - left, 48.0f) << listed.out;
    EXPECT_GT(top, bottom) << listed.out;
}

}  // namespace
