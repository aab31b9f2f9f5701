#pragma once

// Test support: the words `pdftotext -bbox` finds in a PDF file, with their boxes.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace CodecInterop {

// A word and its box on the page as shown, y growing down from the top.
struct PdftotextWord {
    std::string text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
    double Height() const { return yMax - yMin; }
};

// The words of one page (from 1), or of every page when `page` is 0, in pdftotext's order.
inline std::vector<PdftotextWord> PdftotextWords(const Core::Testing::ScratchFolder& scratch,
                                                 const std::filesystem::path& pdf, int page = 0) {
    std::vector<std::string> command = {"pdftotext", "-bbox"};
    if (page > 0)
        command.insert(command.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
    command.insert(command.end(), {pdf.string(), "-"});
    const ToolResult result = RunTool(scratch, command);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    static const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>");
    std::vector<PdftotextWord> words;
    for (std::sregex_iterator it(result.out.begin(), result.out.end(), word), end; it != end; ++it)
        words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                         std::stod((*it)[4])});
    return words;
}

}  // namespace CodecInterop
