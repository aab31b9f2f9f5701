// pdfcore html on a file whose pages carry a running head as a pagination artifact: the head
// stands once on every page file, where pdftotext reads it once on every page of the file, and
// the files the command lists are the folder's files, each once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/header_artifact_pages.h"
#include "tests/support/occurrences.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::Occurrences;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
constexpr int kPages = 4;

// The ASCII of a UTF-16 page file: every other byte, anything beyond ASCII as "?".
std::string Ascii(const fs::path& path) {
    const std::string bytes = ScratchFolder::Read(path);
    std::string ascii;
    for (size_t at = 0; at + 1 < bytes.size(); at += 2)
        ascii += bytes[at + 1] == 0 ? bytes[at] : '?';
    return ascii;
}

TEST(HtmlHeadersInterop, TheHeadStandsOnceOnEveryPageAsPdftotextReadsIt) {
    ScratchFolder scratch;
    const fs::path pdf = scratch / "headed.pdf";
    std::ofstream(pdf, std::ios::binary) << HeaderArtifactPages::Write(kPages, "Masthead");
    const fs::path site = scratch / "site";
    const ToolResult converted = RunTool(scratch, {kPdfcore, "html", pdf.string(), site.string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    for (int page = 1; page <= kPages; ++page) {
        const ToolResult text = RunTool(scratch, {"pdftotext", "-f", std::to_string(page), "-l",
                                                  std::to_string(page), pdf.string(), "-"});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        ASSERT_EQ(Occurrences(text.out, "Masthead"), 1u) << "pdftotext, page " << page;
        ASSERT_EQ(Occurrences(text.out, "Body of page"), 1u) << "pdftotext, page " << page;

        const std::string name = "pg_000" + std::to_string(page) + ".htm";
        const std::string ascii = Ascii(site / name);
        EXPECT_EQ(Occurrences(ascii, "Masthead"), 1u) << name;
        EXPECT_EQ(Occurrences(ascii, "page"), 1u) << name << " keeps its own body";
    }

    std::vector<std::string> listed;
    std::istringstream lines(converted.out);
    for (std::string line; std::getline(lines, line);)
        listed.push_back(line);
    std::vector<std::string> present;
    for (const fs::directory_entry& entry : fs::directory_iterator(site))
        present.push_back(entry.path().string());
    std::sort(listed.begin(), listed.end());
    std::sort(present.begin(), present.end());
    EXPECT_EQ(listed, present);
}

}  // namespace
