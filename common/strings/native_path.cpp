#include "common/strings/native_path.h"

#include <utility>

#include "common/strings/utf8.h"

namespace StringHelpers {

std::filesystem::path ToNativePath(std::u16string_view path) {
    std::string bytes;
    Common::Utf8::Encode(path, bytes);
    return std::filesystem::path(std::move(bytes));
}

std::u16string FromNativePath(const std::filesystem::path& path) {
    return Common::Utf8::Decode(path.native());
}

}  // namespace StringHelpers
