#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Loads a whole text file and decodes it by its byte-order mark: UTF-8, UTF-16 little- or
// big-endian; a file without a mark as UTF-8 when it is well-formed UTF-8, else as
// Windows-1252.
class TextFileReader {
public:
    explicit TextFileReader(std::u16string path);

    // Loads the file's bytes. False for an empty path or a file that does not open; a missing
    // file, or one whose size cannot be read, loads as no bytes and gives true.
    bool Read();

    // Clears `text`, loads the file and decodes it. False only when Read fails.
    bool ReadText(std::u16string& text);

    // The bytes of the last Read.
    const std::vector<uint8_t>& GetBytes() const noexcept { return bytes_; }

private:
    std::u16string path_;
    std::vector<uint8_t> bytes_;
};
