// pdfcore ocr on image files written in the test that are no images, or cut short: one line that
// says why, and the status 1.
#include <gtest/gtest.h>

#include <string>

#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Testing::kPdfcore;

// Runs the ocr command on damaged or foreign image files and checks that each is refused with
// status 1, nothing on stdout and a single line on stderr that names the reason. The files are
// written first and stay in the scratch folder, so the loop over the stages can use cut.pgm again.
// A missing file and a bad option value are tried last.
TEST(OcrThresholdCommand, BadInputIsOneLineAndStatusOne) {
    Core::Testing::ScratchFolder scratch;
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // The pixel counts in the messages are of whole pixels: cut.ppm has 7 bytes at 3 a pixel, so 2
    // of 4. In short.pbm a row of 16 bits takes 2 bytes, so 4 bytes fill only 2 of 8 rows; its
    // length of 12 is given because the data holds a zero byte, which would end a plain literal.
    const Case cases[] = {
        {"truncated.pgm", "P5\n40 40\n",
         "truncated.pgm: not a PNM image: the file ends inside its header"},
        {"short.pbm", std::string("P4\n16 8\n\xFF\xFF\x00\x01", 12),
         "short.pbm: the image ends before its last row"},
        {"seven.pam", "P7\nWIDTH 1\n",
         "seven.pam: not a PNM image: it begins with 0x50 0x37, not P1 to P6"},
        {"letter.pgm", "P2\n2 1\n255\n7 x\n",
         "letter.pgm: not a PNM image: a sample holds a character that is no digit"},
        {"huge.pgm", "P5\n70000 70000\n255\n",
         "huge.pgm: the image is too large: 70000 by 70000 pixels"},
        {"page.png", "\x89PNG", "page.png: not a PNM image: only PNM images are read (P1 to P6)"},
        {"empty.pgm", "", "empty.pgm: not a PNM image: the file is empty"},
        // A page's grey file cut to 100 bytes: its header and 83 pixels of 2481 x 3508.
        {"cut.pgm", "P5\n2481 3508\n255\n" + std::string(83, '\xFF'),
         "the image ends after 83 of 8703348 pixels"},
        {"cut.ppm", "P6\n2 2\n255\n" + std::string(7, '\x40'),
         "the image ends after 2 of 4 pixels"},
        {"cut-ascii.pgm", "P2\n3 2\n255\n1 2 3\n4", "the image ends after 4 of 6 pixels"},
        {"cut-ascii.pbm", "P1\n3 2\n1 0 1\n0", "the image ends after 4 of 6 pixels"},
    };
    for (const Case& c : cases) {
        const auto file = scratch.Write(c.name, c.bytes);
        const ToolResult result = RunTool(scratch, {kPdfcore, "ocr", file.string()});
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_EQ(result.out, "") << c.name;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
        // The first newline must also be the last character, so the message is exactly one line.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << c.name << ": " << result.err;
    }
    // Every stage refuses the cut file alike.
    for (const char* stage : {"threshold", "boxes", "lines", "chars"}) {
        const ToolResult cut =
            RunTool(scratch, {kPdfcore, "ocr", (scratch / "cut.pgm").string(), "--stage", stage});
        EXPECT_EQ(cut.exitCode, 1) << stage;
        EXPECT_EQ(cut.out, "") << stage;
        EXPECT_NE(cut.err.find("cut.pgm: the image ends after 83"), std::string::npos) << cut.err;
    }
    const ToolResult missing = RunTool(scratch, {kPdfcore, "ocr", (scratch / "none.pgm").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("none.pgm: No such file or directory\n"), std::string::npos)
        << missing.err;
    EXPECT_EQ(missing.err.find(" L3"), std::string::npos) << missing.err;
    // A bad option value ends with status 2, apart from the 1 for a bad file. No x.pgm is written
    // in this test, so the complaint must be about the option and not the file.
    const ToolResult option = RunTool(scratch, {kPdfcore, "ocr", "x.pgm", "--cs", "many"});
    EXPECT_EQ(option.exitCode, 2);
    EXPECT_NE(option.err.find("--cs needs a number"), std::string::npos);
}

}  // namespace
}  // namespace Ocr
