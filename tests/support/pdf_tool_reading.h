#pragma once

// Test support: what pdfinfo and pdftotext tell of a PDF file, in the forms tests compare.

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace CodecInterop {

// The number of pages pdfinfo reads in `pdf`, or -1 where it reads none.
inline int PdfinfoPageCount(const Core::Testing::ScratchFolder& scratch,
                            const std::filesystem::path& pdf) {
    const ToolResult info = RunTool(scratch, {"pdfinfo", pdf.string()});
    std::smatch pages;
    if (!std::regex_search(info.out, pages, std::regex("Pages: +([0-9]+)")))
        return -1;
    return std::stoi(pages[1].str());
}

// The non-blank lines of `text`, each with its runs of white space made one space, so that
// lines compare by their words whatever spacing a tool put between them.
inline std::vector<std::string> CollapsedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string joined;
        for (std::string word; words >> word;)
            joined += (joined.empty() ? "" : " ") + word;
        if (!joined.empty())
            lines.push_back(joined);
    }
    return lines;
}

}  // namespace CodecInterop
