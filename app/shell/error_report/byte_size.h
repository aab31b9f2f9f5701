#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ErrorReport {

// A count of bytes, and the sizes of the documents attached to a report.
class ByteSize {
public:
    explicit ByteSize(uint64_t bytes = 0) : bytes_(bytes) {}

    // The sum of the files' current sizes; a file whose size cannot be read counts 0.
    static ByteSize Total(const std::vector<std::u16string>& paths);
    // The file's current size; 0 when it cannot be read.
    static ByteSize OfFile(const std::u16string& path);

    // Two decimals and the largest unit that is at least 1: "5.00 Mb", "1.50 Kb", "100.00 B".
    std::u16string ToText() const;

    uint64_t Bytes() const { return bytes_; }

private:
    uint64_t bytes_;
};

// The most that the documents of one report may add up to.
inline constexpr uint64_t kAttachmentLimit = 5242880;

}  // namespace ErrorReport
