/*
 * Measures files and writes byte counts as short text. Total adds up OfFile for each path, reading
 * the sizes from disk at every call, so nothing is remembered between calls.
 */
#include "app/shell/error_report/byte_size.h"

#include <cstdio>
#include <filesystem>

#include "common/strings/native_path.h"

namespace ErrorReport {

ByteSize ByteSize::OfFile(const std::u16string& path) {
    std::error_code error;
    // With an error code the call does not throw; on failure it returns the largest uintmax_t,
    // which must not reach a total.
    const uintmax_t size = std::filesystem::file_size(StringHelpers::ToNativePath(path), error);
    return ByteSize(error ? 0 : static_cast<uint64_t>(size));
}

ByteSize ByteSize::Total(const std::vector<std::u16string>& paths) {
    uint64_t total = 0;
    for (const std::u16string& path : paths)
        total += OfFile(path).Bytes();
    return ByteSize(total);
}

std::u16string ByteSize::ToText() const {
    double value = static_cast<double>(bytes_);
    const char* unit = "B";
    // The unit is chosen before rounding, so 1073741823 bytes stay in Mb and read "1024.00 Mb".
    if (bytes_ / 1073741824 != 0) {
        value = static_cast<double>(bytes_) / 1073741824.0;
        unit = "Gb";
    } else if (bytes_ / 1048576 != 0) {
        value = static_cast<double>(bytes_) / 1048576.0;
        unit = "Mb";
    } else if (bytes_ >= 1024) {
        value = static_cast<double>(bytes_) / 1024.0;
        unit = "Kb";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %s", value, unit);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace ErrorReport
