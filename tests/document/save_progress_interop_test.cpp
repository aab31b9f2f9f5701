// `pdfcore save --progress`, `--cancel-at` and `--optimize` on a Ghostscript file packed into
// object streams by qpdf: the stages in their order, a stopped save that leaves its target as it
// was, and an optimised save without the document's metadata as pdfinfo reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

constexpr const char* kPostScript = R"(%!PS
/Helvetica findfont 20 scalefont setfont
72 700 moveto (alpha page) show showpage
72 700 moveto (bravo page) show showpage
72 700 moveto (charlie page) show showpage
)";

// GoogleTest builds a new fixture for each test, so each one packs its own source file and no
// output of one test is seen by the next.
class SaveProgressInterop : public ::testing::Test {
protected:
    // Works in two steps because the packing is qpdf's: Ghostscript writes gs.pdf, then qpdf
    // rewrites it as packed.pdf, the file the tests save. A fatal assertion here keeps the test
    // body from running, so a body can rely on source_ existing.
    void SetUp() override {
        const fs::path gs = scratch_ / "gs.pdf";
        ToolResult made = RunTool(scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                                             "-sDEVICE=pdfwrite", "-sOutputFile=" + gs.string(),
                                             scratch_.Write("pages.ps", kPostScript).string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        source_ = scratch_ / "packed.pdf";
        made =
            RunTool(scratch_, {"qpdf", "--object-streams=generate", gs.string(), source_.string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }

    // Splits on newlines and drops them, but keeps trailing spaces, which the stage texts below
    // end with. A final newline adds no empty entry, and empty text gives an empty list.
    std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    ScratchFolder scratch_;
    fs::path source_;
};

TEST_F(SaveProgressInterop, ProgressListsTheStagesInOrder) {
    const fs::path target = scratch_ / "saved.pdf";
    const ToolResult saved =
        RunTool(scratch_, {kPdfcore, "save", "--progress", source_.string(), target.string()});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    // The order of this list is the order being tested. Each text keeps its trailing space, so
    // what is left of a line after the prefix is just the number and its sign, as in "40%".
    const std::vector<std::string> stages = {"Pages saving... ",
                                             "Attachments saving... ",
                                             "Document structure saving... ",
                                             "File structure saving... ",
                                             "Header saving... ",
                                             "Objects saving... ",
                                             "Cross-reference table saving... ",
                                             "Document saved "};
    // Index of the stage matched last. The search for the next line starts here, so a stage may
    // repeat or be passed over but not come back: after "Objects saving... " (index 5), a "Pages
    // saving... " line runs the search to 8 and fails.
    size_t next = 0;
    std::string previous;
    int previousPercent = -1;
    const std::vector<std::string> lines = Lines(saved.out);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        // Each line is a stage's text and a whole percent; the stage only moves on.
        size_t stage = next;
        while (stage < stages.size() && !line.starts_with(stages[stage])) {
            ++stage;
        }
        ASSERT_LT(stage, stages.size()) << "out of order: " << line << "\n" << saved.out;
        next = stage;
        const std::string rest = line.substr(stages[stage].size());
        // The closing stage has no percent, so it must leave the loop before std::stoi, which
        // throws on an empty string.
        if (stage + 1 == stages.size()) {
            EXPECT_EQ(rest, "");
            continue;
        }
        ASSERT_TRUE(rest.ends_with("%")) << line;
        // std::stoi stops at the first character that is no digit, so "40%" gives 40.
        const int percent = std::stoi(rest);
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
        // Nothing is printed twice.
        EXPECT_FALSE(line == previous && percent == previousPercent) << line;
        previous = line;
        previousPercent = percent;
    }
    // The loop accepts a listing that skips stages or ends early; these two checks make sure that
    // the save ran to its end and that the objects stage reached 100%.
    EXPECT_EQ(lines.back(), "Document saved ");
    EXPECT_NE(saved.out.find("Objects saving... 100%"), std::string::npos);
    const ToolResult check = RunTool(scratch_, {"qpdf", "--check", target.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out;
}

TEST_F(SaveProgressInterop, CancelledSaveLeavesTheTargetAsItWas) {
    // The target alone in its folder, where a save makes its temporary file.
    fs::create_directories(scratch_ / "out");
    const fs::path target = scratch_ / "out" / "target.pdf";
    // The target starts as a valid PDF, so the comparison below shows that an existing file
    // survives, not merely that none was created.
    fs::copy_file(source_, target);
    const std::string before = ScratchFolder::Read(target);
    const ToolResult stopped = RunTool(
        scratch_, {kPdfcore, "save", "--cancel-at", "6", source_.string(), target.string()});
    EXPECT_EQ(stopped.exitCode, 1);
    // Exit code 1 also stands for other failures, such as an input that does not open, so the
    // status in the message is checked too.
    EXPECT_NE(stopped.err.find("(status 3)"), std::string::npos) << stopped.err;
    EXPECT_EQ(ScratchFolder::Read(target), before);
    // No temporary file is left beside it.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch_ / "out")) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order. Comparing the whole list shows both that the target
    // is still there and that nothing else is.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>{"target.pdf"});
}

TEST_F(SaveProgressInterop, OptimisedSaveLeavesTheDocumentMetadataOut) {
    const fs::path plain = scratch_ / "plain.pdf";
    const fs::path optimised = scratch_ / "optimised.pdf";
    ASSERT_EQ(RunTool(scratch_, {kPdfcore, "save", source_.string(), plain.string()}).exitCode, 0);
    ASSERT_EQ(RunTool(scratch_, {kPdfcore, "save", "--optimize=document", source_.string(),
                                 optimised.string()})
                  .exitCode,
              0);
    // The plain save is the control: it shows that the source has XMP metadata and that an
    // ordinary save keeps it, so its absence below comes from the option.
    EXPECT_NE(RunTool(scratch_, {"pdfinfo", "-meta", plain.string()}).out.find("xmpmeta"),
              std::string::npos);
    // Empty output would also come from a file pdfinfo cannot open, which is why qpdf checks the
    // same file next.
    EXPECT_EQ(RunTool(scratch_, {"pdfinfo", "-meta", optimised.string()}).out, "");
    EXPECT_EQ(RunTool(scratch_, {"qpdf", "--check", optimised.string()}).exitCode, 0);
    // An unknown kind is refused before anything is written.
    const ToolResult refused = RunTool(scratch_, {kPdfcore, "save", "--optimize=colour",
                                                  source_.string(), (scratch_ / "x.pdf").string()});
    // Exit code 2 marks refused arguments, as against 1 for the cancelled save.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_FALSE(fs::exists(scratch_ / "x.pdf"));
}

}  // namespace
