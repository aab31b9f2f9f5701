#pragma once

// Test support: sites that pdfcore html writes, read back: their UTF-16 files as text and the
// links of the page list; the microtype manual of the TeX documentation as the document.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace HtmlSiteReading {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

inline const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
inline const fs::path kManual = "/usr/share/doc/texlive-doc/latex/microtype/microtype.pdf";

// The UTF-16 file's text as UTF-8, after the byte order mark it must start with.
inline std::string Text(const fs::path& path) {
    const std::string bytes = ScratchFolder::Read(path);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << path;
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const unsigned unit = static_cast<unsigned char>(bytes[i]) |
                              static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (unit < 0x80) {
            text.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            text.push_back(static_cast<char>(0xC0 | unit >> 6));
            text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            // Surrogates are kept as they are: the tests read only ASCII text.
            text.push_back(static_cast<char>(0xE0 | unit >> 12));
            text.push_back(static_cast<char>(0x80 | (unit >> 6 & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return text;
}

inline ToolResult Html(const ScratchFolder& scratch, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {kPdfcore, "html"});
    return RunTool(scratch, arguments);
}

// The pages the page list links.
inline std::vector<std::string> Links(const std::string& pageList) {
    static const std::regex kLink("href=\"([^\"]+)\"");
    std::vector<std::string> links;
    for (auto it = std::sregex_iterator(pageList.begin(), pageList.end(), kLink);
         it != std::sregex_iterator(); ++it)
        links.push_back((*it)[1]);
    return links;
}

}  // namespace HtmlSiteReading
