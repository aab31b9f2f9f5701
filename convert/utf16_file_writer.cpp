/*
 * Writes UTF-16 little-endian through one stream; callers count in code units, the stream in
 * bytes.
 */
#include "convert/utf16_file_writer.h"

#include <bit>
#include <string>
#include <system_error>

namespace Converter {

Utf16FileWriter::Utf16FileWriter(const std::filesystem::path& path) {
    // Set before opening, so that a failed open throws from the constructor.
    stream_.exceptions(std::ios::badbit | std::ios::failbit);
    stream_.open(path, std::ios::binary | std::ios::trunc | std::ios::out);
    Write(u"\uFEFF");
}

void Utf16FileWriter::Write(std::u16string_view text) {
    if constexpr (std::endian::native == std::endian::little) {
        // The code units are already in the file's byte order.
        stream_.write(reinterpret_cast<const char*>(text.data()),
                      static_cast<std::streamsize>(text.size() * 2));
        return;
    }
    std::string bytes(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        // Low byte first: U+FEFF becomes the bytes FF FE.
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int64_t Utf16FileWriter::Tell() {
    // Right after construction the stream is at byte 2, so this gives 1.
    return static_cast<int64_t>(stream_.tellp()) / 2;
}

void Utf16FileWriter::Seek(int64_t position) {
    stream_.seekp(static_cast<std::streamoff>(position * 2));
}

void Utf16FileWriter::Close() {
    stream_.flush();
    stream_.close();
}

void RemovePartialFile(const std::filesystem::path& path) noexcept {
    std::error_code error;
    // symlink_status does not follow links, so a symbolic link at the path is left alone. The
    // error_code overloads report failures without throwing.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)))
        std::filesystem::remove(path, error);
}

}  // namespace Converter
