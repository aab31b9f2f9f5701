#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace Platform {

// The page of the first section of a 2003 WordprocessingML file that gives a page size: the
// attributes of its page size ("w", "h") and margins ("left", "right", "top", "bottom"), in
// twentieths of a point as the file writes them. Nothing when the file has no such section or
// cannot be read.
struct WordSectionPage {
    std::map<std::string, std::string> size;
    std::map<std::string, std::string> margins;
};

std::optional<WordSectionPage> ReadWordSectionPage(const std::filesystem::path& file);

}  // namespace Platform
