#pragma once

// Test and benchmark support: the decoded content of each page of a PDF file as qpdf gives it,
// the page's streams joined.

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace ContentInterop {

// Empty when qpdf cannot read the file.
inline std::vector<std::string> PageContents(const Core::Testing::ScratchFolder& scratch,
                                             const std::string& pdf) {
    const auto pages = CodecInterop::RunTool(scratch, {"qpdf", "--show-pages", pdf});
    std::vector<std::string> contents;
    if (pages.exitCode != 0) {
        return contents;
    }
    std::istringstream lines(pages.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("page ", 0) == 0) {
            contents.emplace_back();
        } else if (line.rfind("    ", 0) == 0 && !contents.empty()) {
            const std::string object = line.substr(4, line.find(' ', 4) - 4);
            contents.back() += CodecInterop::RunTool(scratch, {"qpdf", "--show-object=" + object,
                                                               "--filtered-stream-data", pdf})
                                   .out;
        }
    }
    return contents;
}

}  // namespace ContentInterop
