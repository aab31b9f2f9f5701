// pdfcore ocr --stage threshold on rendered pages and netpbm files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Testing::kPdfcore;

// Runs the pdfcore program as a user would and checks what the threshold stage prints and writes,
// with netpbm's own tools as the second opinion. Each test makes its input in its own scratch
// folder, from a rendered page or a generated ramp, passes it to RunTool and compares the captured
// output, so the tests share no state and can run in any order. The written pictures are judged by
// pamfile's description of their format and size, not by their pixels.
TEST(OcrThresholdCommand, ReportsThePageAndWritesItsBitmap) {
    Core::Testing::ScratchFolder scratch;
    Testing::PageSpec spec;
    spec.lines = {"Threshold me, quick brown fox 42."};
    spec.dpi = 150;
    const auto page = Testing::MakePage(scratch, "page", spec);
    ASSERT_FALSE(page.empty());
    const auto pbm = scratch / "page.pbm";
    const ToolResult result = RunTool(
        scratch, {kPdfcore, "ocr", page.string(), "--stage", "threshold", "--pbm", pbm.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // rfind from position 0 tests the start of the output, which leaves the threshold's value
    // open. An A4 sheet at 150 dpi is 1240.2 by 1753.9 pixels, and both are rounded up here.
    EXPECT_EQ(result.out.rfind("width=1241 height=1754 threshold=", 0), 0u) << result.out;
    EXPECT_EQ(result.out.find("inverted"), std::string::npos);
    const ToolResult info = RunTool(scratch, {"pamfile", pbm.string()});
    EXPECT_NE(info.out.find("PBM raw, 1241 by 1754"), std::string::npos) << info.out;

    // The negative is reported inverted; the same page from standard input reads the same.
    const ToolResult negative = RunTool(scratch, {"pnminvert", page.string()});
    const auto inverted = scratch.Write("negative.pgm", negative.out);
    const ToolResult back =
        RunTool(scratch, {kPdfcore, "ocr", inverted.string(), "--stage", "threshold"});
    EXPECT_EQ(back.exitCode, 0);
    EXPECT_NE(back.out.find(" inverted"), std::string::npos) << back.out;
    const ToolResult piped = RunTool(
        scratch,
        {kPdfcore, "ocr", "-", "--stage", "threshold", "--pbm", (scratch / "piped.pbm").string()},
        page);
    // The whole output is compared, so the threshold must match too, not just the size.
    EXPECT_EQ(piped.out, result.out);
}

TEST(OcrThresholdCommand, PresetThresholdAndSeveralImages) {
    Core::Testing::ScratchFolder scratch;
    const ToolResult ramp = RunTool(scratch, {"pgmramp", "-lr", "64", "8"});
    // A netpbm file may hold several images one after another: the ramp joined to itself is a
    // two-image file, and the command must print a line for each.
    const auto two = scratch.Write("two.pgm", ramp.out + ramp.out);
    // A preset within the page's range is kept; one outside it is reset to the middle.
    const ToolResult kept =
        RunTool(scratch, {kPdfcore, "ocr", two.string(), "--stage", "threshold", "--cs", "100"});
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(kept.out, "width=64 height=8 threshold=100\nwidth=64 height=8 threshold=100\n");
    const ToolResult reset =
        RunTool(scratch, {kPdfcore, "ocr", two.string(), "--stage", "threshold", "--cs", "255"});
    EXPECT_EQ(reset.exitCode, 0);
    // The reset is reported on the error stream while the exit status stays 0.
    EXPECT_NE(reset.err.find("out of range"), std::string::npos) << reset.err;
    EXPECT_EQ(reset.out.find("threshold=255"), std::string::npos) << reset.out;
}

TEST(OcrThresholdCommand, DebugPicturesAreReadByNetpbm) {
    Core::Testing::ScratchFolder scratch;
    Testing::PageSpec spec;
    spec.lines = {"A picture of the page."};
    spec.dpi = 150;
    const auto page = Testing::MakePage(scratch, "page", spec);
    const auto pictures = scratch / "pictures";
    const ToolResult result =
        RunTool(scratch, {kPdfcore, "ocr", page.string(), "--stage", "threshold", "--verbose", "32",
                          "--pictures", pictures.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const ToolResult info = RunTool(scratch, {"pamfile", (pictures / "out01.ppm").string()});
    EXPECT_NE(info.out.find("PPM raw, 1241 by 1754  maxval 255"), std::string::npos) << info.out;
}

}  // namespace
}  // namespace Ocr
