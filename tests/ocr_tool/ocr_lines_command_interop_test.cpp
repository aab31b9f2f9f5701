// pdfcore ocr --stage boxes and --stage lines on a page of known lines.

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Testing::kPdfcore;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(OcrLinesCommand, LinesAndBoxesOfAPage) {
    Core::Testing::ScratchFolder scratch;
    Testing::PageSpec spec;
    spec.lines = {"Three lines of text,", "each one set apart", "from the others."};
    spec.dpi = 150;
    spec.options = {"--page", "200", "80", "--margin", "10"};
    const auto page = Testing::MakePage(scratch, "page", spec);
    ASSERT_FALSE(page.empty());
    const ToolResult lines = RunTool(scratch, {kPdfcore, "ocr", page.string(), "--stage", "lines"});
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    const std::vector<std::string> out = Lines(lines.out);
    ASSERT_EQ(out.size(), 4u) << lines.out;
    EXPECT_EQ(out[0].rfind("num_lines=4 dx=", 0), 0u) << out[0];
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(out[i].rfind("line " + std::to_string(i) + " m=", 0), 0u) << out[i];
    }

    const ToolResult boxes = RunTool(scratch, {kPdfcore, "ocr", page.string(), "--stage", "boxes"});
    ASSERT_EQ(boxes.exitCode, 0) << boxes.err;
    int32_t on_lines = 0;
    int32_t count = 0;
    for (const std::string& line : Lines(boxes.out)) {
        ASSERT_EQ(line.rfind("box ", 0), 0u) << line;
        ++count;
        if (line.find(" line=0 ") == std::string::npos) {
            ++on_lines;
        }
    }
    // 44 letters, a comma and a full stop, each a box on its line.
    EXPECT_EQ(count, 46);
    EXPECT_EQ(on_lines, count);
    // A dust size of 0 keeps the comma and the full stop too; the count stays.
    const ToolResult kept =
        RunTool(scratch, {kPdfcore, "ocr", page.string(), "--stage", "boxes", "--dust", "0"});
    EXPECT_EQ(Lines(kept.out).size(), 46u);
}

}  // namespace
}  // namespace Ocr

namespace Ocr {
namespace {

// The text of a chars listing: each box's first reading, in listing order.
std::string BestReadings(const std::string& listing) {
    std::string text;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        const size_t open = line.find(" \"");
        if (line.rfind("box ", 0) != 0 || open == std::string::npos) {
            continue;
        }
        const size_t close = line.find('"', open + 2);
        const std::string reading = line.substr(open + 2, close - open - 2);
        text += reading == "\\n" ? "/" : reading;
    }
    return text;
}

TEST(OcrCharsCommand, EveryBoxWithItsReadings) {
    Core::Testing::ScratchFolder scratch;
    Testing::PageSpec spec;
    spec.lines = {"hem bud", "Frank den"};
    spec.size = 16;
    spec.options = {"--page", "200", "80", "--margin", "10"};
    const auto page = Testing::MakePage(scratch, "page", spec);
    ASSERT_FALSE(page.empty());
    const ToolResult chars = RunTool(scratch, {kPdfcore, "ocr", page.string(), "--stage", "chars"});
    ASSERT_EQ(chars.exitCode, 0) << chars.err;
    EXPECT_EQ(BestReadings(chars.out), "hem bud/Frank den") << chars.out;
    EXPECT_NE(chars.out.find(" c=0068 \"h\" 100"), std::string::npos) << chars.out;

    const ToolResult bad = RunTool(
        scratch, {kPdfcore, "ocr", page.string(), "--stage", "chars", "--certainty", "101"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--certainty needs a weight from 0 to 100"), std::string::npos)
        << bad.err;
}

// With --digits the digits read as without it, and a letter gets no letter.
TEST(OcrCharsCommand, DigitsOnly) {
    Core::Testing::ScratchFolder scratch;
    Testing::PageSpec spec;
    spec.lines = {"2026 4711 365", "hem 809"};
    spec.size = 16;
    spec.options = {"--page", "200", "80", "--margin", "10"};
    const auto page = Testing::MakePage(scratch, "page", spec);
    ASSERT_FALSE(page.empty());
    const ToolResult all = RunTool(scratch, {kPdfcore, "ocr", page.string(), "--stage", "chars"});
    const ToolResult digits =
        RunTool(scratch, {kPdfcore, "ocr", page.string(), "--stage", "chars", "--digits"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    ASSERT_EQ(digits.exitCode, 0) << digits.err;
    EXPECT_EQ(BestReadings(all.out), "2026 4711 365/hem 809") << all.out;
    // The letters' boxes list no reading, so they drop out of the digits' text.
    EXPECT_EQ(BestReadings(digits.out), "2026 4711 365/ 809") << digits.out;
    for (const std::string& line : Lines(digits.out)) {
        const size_t open = line.find(" \"");
        if (open != std::string::npos) {
            const char c = line[open + 2];
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || c == ' ' || c == '\\')
                << line;
        }
    }
}

// --space presets the word space's width: wider than any gap, no word is parted; the measured
// width parts them as the text has it.
TEST(OcrCharsCommand, PresetSpaceWidth) {
    Core::Testing::ScratchFolder scratch;
    Testing::PageSpec spec;
    spec.lines = {"hem bud", "Frank den"};
    spec.size = 16;
    spec.options = {"--page", "200", "80", "--margin", "10"};
    const auto page = Testing::MakePage(scratch, "page", spec);
    ASSERT_FALSE(page.empty());
    const ToolResult wide =
        RunTool(scratch, {kPdfcore, "ocr", page.string(), "--stage", "chars", "--space", "1000"});
    ASSERT_EQ(wide.exitCode, 0) << wide.err;
    EXPECT_EQ(BestReadings(wide.out), "hembud/Frankden") << wide.out;

    const ToolResult bad =
        RunTool(scratch, {kPdfcore, "ocr", page.string(), "--stage", "chars", "--space", "0"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--space needs a width in pixels above 0"), std::string::npos)
        << bad.err;
}

// The capital O between digits becomes a zero by its neighbours; with mode 32 (and the program's
// zoning, 4) the readings stay as recognised.
TEST(OcrTextCommand, ModeThirtyTwoKeepsTheReadings) {
    Core::Testing::ScratchFolder scratch;
    Testing::PageSpec spec;
    spec.lines = {"1O2 4O5"};
    spec.size = 16;
    spec.options = {"--page", "200", "60", "--margin", "10"};
    const auto page = Testing::MakePage(scratch, "page", spec);
    ASSERT_FALSE(page.empty());
    const ToolResult corrected = RunTool(scratch, {kPdfcore, "ocr", page.string()});
    ASSERT_EQ(corrected.exitCode, 0) << corrected.err;
    EXPECT_EQ(corrected.out, "102 405\n");
    const ToolResult kept = RunTool(scratch, {kPdfcore, "ocr", page.string(), "--mode", "36"});
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(kept.out, "1O2 4O5\n");
}

// The text of a page on standard output and nothing else there: each line followed by "\n", the
// XML-like layout with --format 3 as one document xmllint reads, Latin-1 with --format 0; the
// percentages with --progress on standard error, rising to 100; a blank page prints nothing and
// ends with status 0.
TEST(OcrTextCommand, FormatsProgressAndABlankPage) {
    Core::Testing::ScratchFolder scratch;
    Testing::PageSpec spec;
    spec.lines = {"hello world", "un caf\u00e9 noir"};
    spec.size = 16;
    spec.options = {"--page", "260", "90", "--margin", "10"};
    const auto page = Testing::MakePage(scratch, "page", spec);
    ASSERT_FALSE(page.empty());
    const ToolResult text = RunTool(scratch, {kPdfcore, "ocr", page.string()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, "hello world\nun caf\u00e9 noir\n");

    const ToolResult latin1 = RunTool(scratch, {kPdfcore, "ocr", page.string(), "--format", "0"});
    ASSERT_EQ(latin1.exitCode, 0) << latin1.err;
    EXPECT_EQ(latin1.out, "hello world\nun caf\xe9 noir\n");

    const ToolResult layout = RunTool(scratch, {kPdfcore, "ocr", page.string(), "--format", "3"});
    ASSERT_EQ(layout.exitCode, 0) << layout.err;
    const auto xml = scratch.Write("page.xml", layout.out);
    const ToolResult lint = RunTool(scratch, {"xmllint", "--noout", xml.string()});
    EXPECT_EQ(lint.exitCode, 0) << lint.err << layout.out;

    const ToolResult progress = RunTool(scratch, {kPdfcore, "ocr", page.string(), "--progress"});
    ASSERT_EQ(progress.exitCode, 0) << progress.err;
    EXPECT_EQ(progress.out, text.out);
    int previous = -1;
    const std::vector<std::string> percentages = Lines(progress.err);
    ASSERT_FALSE(percentages.empty());
    for (const std::string& line : percentages) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '%') << progress.err;
        const int value = std::stoi(line.substr(0, line.size() - 1));
        EXPECT_GE(value, previous) << progress.err;
        previous = value;
    }
    EXPECT_EQ(percentages.back(), "100%");

    const auto blank =
        scratch.Write("blank.pgm", "P5\n300 200\n255\n" + std::string(60000, '\xff'));
    const ToolResult nothing = RunTool(scratch, {kPdfcore, "ocr", blank.string()});
    EXPECT_EQ(nothing.exitCode, 0) << nothing.err;
    EXPECT_EQ(nothing.out, "");
}

}  // namespace
}  // namespace Ocr
