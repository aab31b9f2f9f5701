/*
 * Reads a whole file into bytes_ and decodes it to UTF-16. ReadText calls Read first, then picks a
 * decoder from the first two or three bytes and hands it what follows the mark, so the mark is
 * never part of the text. bytes_ keeps the raw content, mark included, until the next Read
 * replaces it.
 */
#include "common/strings/text_file_reader.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/strings/native_path.h"
#include "common/strings/string_helpers.h"
#include "platform/utf8/utf8.h"

namespace {

namespace fs = std::filesystem;

std::u16string DecodeUtf16LittleEndian(const uint8_t* bytes, std::size_t size) {
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The second byte of each pair is the high half: AC 20 gives 0x20AC. An odd last byte is
        // left out because size / 2 rounds down.
        text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return text;
}

}  // namespace

TextFileReader::TextFileReader(std::u16string path) : path_(std::move(path)) {}

bool TextFileReader::Read() {
    bytes_.clear();
    if (path_.empty()) {
        return false;
    }
    const fs::path path = StringHelpers::ToNativePath(path_);
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    // The error is tested as well as the size, because a failed file_size returns the largest
    // uintmax_t, which must not reach resize.
    if (error || size == 0) {
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return false;
    }
    bytes_.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes_.data()), static_cast<std::streamsize>(size));
    // Only bad() counts as a failure: meeting the end early sets the eof and fail bits, and those
    // bytes are still wanted.
    if (in.bad()) {
        bytes_.clear();
        return false;
    }
    // The file may have shrunk since its size was taken: keep what is there.
    bytes_.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

bool TextFileReader::ReadText(std::u16string& text) {
    text.clear();
    if (!Read()) {
        return false;
    }
    const uint8_t* data = bytes_.data();
    const std::size_t size = bytes_.size();
    if (size == 0) {
        return true;
    }
    // Each size test guards the indexing after it, so a file of just EF BB matches no mark and is
    // decoded as unmarked text.
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        text = StringHelpers::FromUtf8(std::span<const uint8_t>(data + 3, size - 3));
    } else if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        text = DecodeUtf16LittleEndian(data + 2, size - 2);
    } else if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
        text = StringHelpers::FromUtf16BigEndian(
            std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
    } else {
        // Without a mark the system's code page decides, and here that is UTF-8: a text that is
        // well-formed UTF-8 reads as such, any other as Windows-1252. Both stop at the first
        // zero byte.
        std::string_view bytes(reinterpret_cast<const char*>(data), size);
        // Without a zero byte find gives npos, and substr then keeps the whole view.
        bytes = bytes.substr(0, bytes.find('\0'));
        if (Platform::Utf8::IsWellFormed(bytes))
            text = Platform::Utf8::Decode(bytes);
        else
            text = StringHelpers::ToWide(bytes);
    }
    return true;
}
