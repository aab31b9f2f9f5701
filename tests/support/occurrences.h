#pragma once

// Test support: how often a part occurs in a text (a log's lines, a tool's output).

#include <cstddef>
#include <string>

namespace Core::Testing {

// Occurrences that overlap count each: "aa" is twice in "aaa".
inline std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace Core::Testing
