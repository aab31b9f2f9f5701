// Content in optional-content groups (layers) that the document's default configuration turns
// off, through pdfcore beside poppler and mupdf: what the engine draws, finds, extracts and
// converts of the fixture of tests/view/optional_content_pages.py is what pdftoppm draws and
// what pdftotext and mutool read, with the configuration written either way (BaseState /ON with
// /OFF, BaseState /OFF with /ON); a file written back keeps hiding what it hid.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// The words that only hidden content holds.
const std::vector<std::string> kHiddenWords = {"Margin",      "All on",      "All off",
                                               "Single",      "Nested",      "Inner",
                                               "Form needle", "Hidden page", "secret"};

size_t Count(const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

// The converter's pages are UTF-16 (little-endian) with their blanks as &nbsp;: the ASCII
// letters, blanks as spaces.
std::string Readable(const std::string& utf16) {
    std::string text;
    for (size_t i = 0; i + 1 < utf16.size(); i += 2) {
        if (utf16[i + 1] == 0 && utf16[i] != 0)
            text.push_back(utf16[i]);
    }
    for (size_t at = text.find("&nbsp;"); at != std::string::npos; at = text.find("&nbsp;", at))
        text.replace(at, 6, " ");
    return text;
}

class OptionalContentInterop : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        pdf_ = scratch_ / (std::string("layers-") + GetParam() + ".pdf");
        const ToolResult made = RunTool(
            scratch_, {"/usr/bin/python3",
                       std::string(VORLA_SOURCE_DIR) + "/tests/view/optional_content_pages.py",
                       pdf_.string(), GetParam()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }

    ScratchFolder scratch_;
    fs::path pdf_;
};

TEST_P(OptionalContentInterop, FindCountsTheHitsPdftotextAndMutoolRead) {
    const ToolResult poppler = RunTool(scratch_, {"pdftotext", pdf_.string(), "-"});
    ASSERT_EQ(poppler.exitCode, 0) << poppler.err;
    const ToolResult mupdf = RunTool(scratch_, {"mutool", "draw", "-F", "txt", pdf_.string()});
    ASSERT_EQ(mupdf.exitCode, 0) << mupdf.err;
    const size_t expected = Count(poppler.out, "needle");
    ASSERT_EQ(expected, 8u);
    // mupdf keeps what a group that is off marks inside BT and ET, drawn and read; poppler
    // leaves it out, as the engine does. The rest mupdf reads as pdftotext does.
    ASSERT_EQ(Count(mupdf.out, "needle") - Count(mupdf.out, "secret needle"), expected);

    const ToolResult found = RunTool(scratch_, {kPdfcore, "find", pdf_.string(), "needle"});
    ASSERT_EQ(found.exitCode, 0) << found.err;
    EXPECT_EQ(Count(found.out, "\n"), expected) << found.out;
    for (const std::string& hidden : kHiddenWords)
        EXPECT_EQ(Count(found.out, hidden), 0u) << hidden << " in\n" << found.out;
    // Each line of the page once: the stacked copies of the quote are one hit.
    EXPECT_EQ(Count(found.out, "Quoted"), 1u) << found.out;
    EXPECT_EQ(Count(found.out, "page 1 "), 6u) << found.out;
    EXPECT_EQ(Count(found.out, "page 2 "), 2u) << found.out;
}

TEST_P(OptionalContentInterop, TextCopyAndConversionLeaveHiddenContentOut) {
    const ToolResult text = RunTool(scratch_, {kPdfcore, "text", pdf_.string()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const ToolResult poppler = RunTool(scratch_, {"pdftotext", pdf_.string(), "-"});
    ASSERT_EQ(poppler.exitCode, 0) << poppler.err;
    EXPECT_EQ(Count(text.out, "needle"), Count(poppler.out, "needle")) << text.out;
    for (const char* visible :
         {"First needle line", "Quoted needle words", "Split", "Any on needle", "Any off needle",
          "Expression needle", "Form shown needle", "Second page needle", "Last needle"}) {
        EXPECT_EQ(Count(text.out, visible), 1u) << visible << " in\n" << text.out;
        EXPECT_EQ(Count(poppler.out, visible), 1u) << visible;
    }
    for (const std::string& hidden : kHiddenWords) {
        EXPECT_EQ(Count(text.out, hidden), 0u) << hidden << " in\n" << text.out;
        EXPECT_EQ(Count(poppler.out, hidden), 0u) << hidden;
    }

    // The whole of page 1 copied, as the view's Copy takes it.
    const ToolResult copied =
        RunTool(scratch_, {kPdfcore, "copytext", pdf_.string(), "1", "0.0.0.0.0", "end"});
    ASSERT_EQ(copied.exitCode, 0) << copied.err;
    EXPECT_EQ(Count(copied.out, "needle"), 6u) << copied.out;
    for (const std::string& hidden : kHiddenWords)
        EXPECT_EQ(Count(copied.out, hidden), 0u) << hidden << " in\n" << copied.out;

    // The HTML converter reads the same page elements.
    const fs::path html = scratch_ / "html";
    const ToolResult converted =
        RunTool(scratch_, {kPdfcore, "html", pdf_.string(), html.string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    std::string written;
    for (const auto& entry : fs::recursive_directory_iterator(html)) {
        if (entry.path().extension() == ".htm")
            written += Readable(ScratchFolder::Read(entry.path()));
    }
    ASSERT_FALSE(written.empty());
    EXPECT_NE(written.find("Quoted needle words"), std::string::npos) << written;
    for (const std::string& hidden : kHiddenWords)
        EXPECT_EQ(Count(written, hidden), 0u) << hidden;
}

TEST_P(OptionalContentInterop, PagesDrawAsPdftoppmDrawsThem) {
    for (const char* page : {"1", "2"}) {
        SCOPED_TRACE(page);
        const fs::path ours = scratch_ / (std::string("ours-") + page + ".png");
        const ToolResult rendered = RunTool(scratch_, {kPdfcore, "render", "--annotations",
                                                       pdf_.string(), page, "72", ours.string()});
        ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
        const std::string stem = (scratch_ / (std::string("poppler-") + page)).string();
        const ToolResult poppler = RunTool(scratch_, {"pdftoppm", "-png", "-singlefile", "-r", "72",
                                                      "-f", page, "-l", page, pdf_.string(), stem});
        ASSERT_EQ(poppler.exitCode, 0) << poppler.err;
        const PageScreenshot::Picture picture = PageScreenshot::ReadPng(ours);
        const PageScreenshot::Picture expected = PageScreenshot::ReadPng(stem + ".png");
        ASSERT_EQ(picture.width, expected.width);
        ASSERT_EQ(picture.height, expected.height);
        // Glyph edges part between renderers; hidden text, the red square, the red image and
        // the red Square annotation would each be far more.
        EXPECT_LT(PageScreenshot::DifferingShareOfWhole(picture, expected), 0.004);
        if (std::string(page) == "1") {
            // (x, y) in points from the top left: the hidden red square, the hidden image, the
            // hidden annotation; the shown blue square.
            const auto at = [&](int x, int y) { return picture.At(x, y); };
            EXPECT_EQ(at(122, 442), 0xFFFFFFu);
            EXPECT_EQ(at(380, 442), 0xFFFFFFu);
            EXPECT_EQ(at(500, 662), 0xFFFFFFu);
            EXPECT_EQ(at(250, 442), 0x0000FFu);
        }
    }
}

TEST_P(OptionalContentInterop, AFileWrittenBackHidesWhatItHid) {
    const fs::path rewritten = scratch_ / "rewritten.pdf";
    const ToolResult written =
        RunTool(scratch_, {kPdfcore, "rewrite", pdf_.string(), rewritten.string()});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    const ToolResult check = RunTool(scratch_, {"qpdf", "--check", rewritten.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const ToolResult poppler = RunTool(scratch_, {"pdftotext", rewritten.string(), "-"});
    ASSERT_EQ(poppler.exitCode, 0) << poppler.err;
    EXPECT_EQ(Count(poppler.out, "needle"), 8u) << poppler.out;
    for (const std::string& hidden : kHiddenWords)
        EXPECT_EQ(Count(poppler.out, hidden), 0u) << hidden;
    // The hidden content is still in the file, for readers that turn its layers on.
    const ToolResult all = RunTool(scratch_, {"qpdf", "--qdf", "--object-streams=disable",
                                              rewritten.string(), (scratch_ / "qdf.pdf").string()});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const std::string raw = ScratchFolder::Read(scratch_ / "qdf.pdf");
    EXPECT_NE(raw.find("(Margin needle note)"), std::string::npos);
    EXPECT_NE(raw.find("(Hidden page needle)"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BaseStates, OptionalContentInterop, ::testing::Values("on", "off"));

}  // namespace
