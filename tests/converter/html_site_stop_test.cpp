// pdfcore html stopped on page 2 of the microtype manual of the TeX documentation: what the job
// made is removed, a folder that was there keeps its own files, or what was written is kept.
// Only pdfcore runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/converter/html_site_reading.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;
using namespace HtmlSiteReading;

TEST(HtmlSiteStop, AStopOnPageTwoKeepsOrRemovesWhatWasWritten) {
    ASSERT_TRUE(fs::exists(kManual));
    ScratchFolder scratch;
    // Discarded: a folder the job made goes, a folder that was there stays with its own files.
    const fs::path made = scratch / "made/site";
    ToolResult run = Html(scratch, {kManual.string(), made.string(), "--cancel-at", "2"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "discarded\n");
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::is_directory(scratch / "made"));
    const fs::path existing = scratch / "existing";
    fs::create_directories(existing);
    scratch.Write("existing/notes.txt", "mine");
    run = Html(scratch, {kManual.string(), existing.string(), "--cancel-at", "2", "--keep", "no"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "discarded\n");
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(existing))
        left.push_back(entry.path());
    EXPECT_EQ(left, (std::vector<fs::path>{existing / "notes.txt"}));

    // Kept: the style sheet, the list of all 37 pages, the page done and the one stopped in.
    const fs::path kept = scratch / "kept";
    run = Html(scratch, {kManual.string(), kept.string(), "--cancel-at", "2", "--keep", "yes"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Links(Text(kept / "pg_index.htm")).size(), 37u);
    EXPECT_TRUE(fs::is_regular_file(kept / "style.css"));
    EXPECT_TRUE(fs::is_regular_file(kept / "pg_0001.htm"));
    EXPECT_FALSE(fs::exists(kept / "pg_0003.htm"));
}

}  // namespace
