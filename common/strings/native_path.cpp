/*
 * Converts paths through the shared UTF-8 codec, whose bytes the native path holds as they are, so
 * the locale plays no part.
 */
#include "common/strings/native_path.h"

#include <utility>

#include "platform/utf8/utf8.h"

namespace StringHelpers {

std::filesystem::path ToNativePath(std::u16string_view path) {
    std::string bytes;
    Platform::Utf8::Encode(path, bytes);
    return std::filesystem::path(std::move(bytes));
}

std::u16string FromNativePath(const std::filesystem::path& path) {
    return Platform::Utf8::Decode(path.native());
}

}  // namespace StringHelpers
