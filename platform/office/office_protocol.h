#pragma once

#include <string>
#include <vector>

namespace Platform {

// The lines the office layer and its bridge program exchange: one request or answer a line,
// fields separated by tabs, with backslash, tab and line feed inside a field escaped by a
// backslash. An answer is "ok" with its fields or "error" with a message.
std::string JoinOfficeFields(const std::vector<std::string>& fields);
std::vector<std::string> SplitOfficeFields(const std::string& line);

}  // namespace Platform
