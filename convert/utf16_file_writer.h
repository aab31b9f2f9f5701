#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace Converter {

// The converters' text files: UTF-16 little-endian after U+FEFF, each code unit two bytes, low
// byte first, no line-end translation. A failed open or write throws std::ios_base::failure.
class Utf16FileWriter {
public:
    // Creates the file, replacing one that is there, and writes the byte order mark.
    explicit Utf16FileWriter(const std::filesystem::path& path);

    void Write(std::u16string_view text);
    // In code units from the start of the file, the byte order mark included.
    int64_t Tell();
    void Seek(int64_t position);
    // Flushes and closes; throws when the last bytes cannot be written.
    void Close();

private:
    std::ofstream stream_;
};

// Removes what a failed writer left at the path: a file only, never a folder; a missing file
// or a failed removal is no error.
void RemovePartialFile(const std::filesystem::path& path) noexcept;

}  // namespace Converter
