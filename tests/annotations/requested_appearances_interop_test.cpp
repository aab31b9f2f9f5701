// A form that asks for its appearances to be built (NeedAppearances true, empty appearance
// streams, as office suites export forms): the engine draws every value at once, where pdftoppm
// draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// The widgets' rectangles as the fixture writes them (left, bottom, right, top).
struct FieldBox {
    const char* name;
    int left, bottom, right, top;
};
constexpr FieldBox kBoxes[] = {{"Name", 150, 700, 350, 724},
                               {"Other", 150, 640, 350, 664},
                               {"Colour", 150, 470, 300, 540},
                               {"Size", 150, 420, 300, 444}};
constexpr FieldBox kBlank{"Blank", 400, 700, 560, 724};

// Dark pixels inside the field of a page drawn at 2 pixels a point, its border left out.
int InkIn(const PageScreenshot::Picture& page, const FieldBox& box) {
    constexpr int kMargin = 6;
    int ink = 0;
    for (int y = (792 - box.top) * 2 + kMargin; y < (792 - box.bottom) * 2 - kMargin; ++y)
        for (int x = box.left * 2 + kMargin; x < box.right * 2 - kMargin; ++x) {
            const uint32_t pixel = page.At(x, y);
            ink += ((pixel >> 16) & 0xFF) < 0x70 && ((pixel >> 8) & 0xFF) < 0x70 &&
                           (pixel & 0xFF) < 0x70
                       ? 1
                       : 0;
        }
    return ink;
}

// The tallest unbroken column of dark pixels inside the field: a letter's stem, or a caret
// line, which spans the whole line height and so stands taller than any capital.
int TallestInkIn(const PageScreenshot::Picture& page, const FieldBox& box) {
    constexpr int kMargin = 6;
    int tallest = 0;
    for (int x = box.left * 2 + kMargin; x < box.right * 2 - kMargin; ++x) {
        int run = 0;
        for (int y = (792 - box.top) * 2 + kMargin; y < (792 - box.bottom) * 2 - kMargin; ++y) {
            const uint32_t pixel = page.At(x, y);
            const bool dark = ((pixel >> 16) & 0xFF) < 0x70 && ((pixel >> 8) & 0xFF) < 0x70 &&
                              (pixel & 0xFF) < 0x70;
            run = dark ? run + 1 : 0;
            tallest = std::max(tallest, run);
        }
    }
    return tallest;
}

TEST(RequestedAppearances, EveryValueIsDrawnAtOnceWherePdftoppmDrawsIt) {
    const Core::Testing::ScratchFolder scratch;
    const fs::path form = scratch / "office-form.pdf";
    ASSERT_EQ(RunTool(scratch, {"/usr/bin/python3",
                                std::string(VORLA_FIXTURES_DIR) + "/forms/need_appearances_form.py",
                                form.string()})
                  .exitCode,
              0);
    const PageScreenshot::Picture theirs =
        PageScreenshot::RenderPageAtResolution(scratch, form, 1, 144);
    const fs::path png = scratch / "ours.png";
    const CodecInterop::ToolResult rendered = RunTool(
        scratch, {kPdfcore, "render", "--annotations", form.string(), "1", "144", png.string()});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    const PageScreenshot::Picture ours = PageScreenshot::ReadPng(png);
    ASSERT_EQ(ours.width, theirs.width);
    ASSERT_EQ(ours.height, theirs.height);
    for (const FieldBox& box : kBoxes) {
        const int expected = InkIn(theirs, box);
        ASSERT_GT(expected, 20) << box.name << ": pdftoppm draws the value";
        // The same letters in the same font: about as much ink, give or take the anti-aliasing.
        EXPECT_GT(InkIn(ours, box), expected / 2) << box.name;
        EXPECT_LT(InkIn(ours, box), expected * 2) << box.name;
    }
    // A page drawn for output shows no caret: nobody is typing in these fields.
    for (const FieldBox& box : {kBoxes[0], kBoxes[1], kBlank}) {
        EXPECT_LE(TallestInkIn(ours, box), TallestInkIn(theirs, box) + 2) << box.name;
    }
    EXPECT_EQ(InkIn(ours, kBlank), 0);
}

}  // namespace
