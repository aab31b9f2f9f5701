#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// File names on this system are UTF-8 bytes; the suite's wide paths are UTF-16.
namespace StringHelpers {

// The file-system path of a UTF-16 path; a surrogate without its partner becomes U+FFFD.
std::filesystem::path ToNativePath(std::u16string_view path);

// The UTF-16 form of a file-system path; bytes that are not UTF-8 become U+FFFD.
std::u16string FromNativePath(const std::filesystem::path& path);

}  // namespace StringHelpers
