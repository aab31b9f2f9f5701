#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One message of the viewer pipe, in both directions: a reply flag byte, the 32-bit type, the
// 32-bit length of the data and the data, little-endian without padding. One message is one
// packet of at most kBufferSize bytes.
struct PipeCommand {
    enum Type : int32_t {
        OpenDocument = 11,
        ShowMaximized = 13,
        GetMainWindow = 14,
        Close = 17,
        AttachToHost = 18,
        Resize = 19,
    };
    static constexpr size_t kHeaderSize = 9;
    static constexpr size_t kBufferSize = 4096;

    uint8_t expectsReply = 0;
    int32_t type = 0;
    uint32_t size = 0;
    // The data bytes the message holds, at most `size` of them.
    std::vector<uint8_t> data;

    // A message of fewer than 9 bytes keeps type 0 and no data; bytes past the data are ignored.
    static PipeCommand Parse(const uint8_t* bytes, size_t count);
    // The bytes of a reply (reply flag 0) of the type with the data.
    static std::vector<uint8_t> MakeReply(int32_t type, const void* data, uint32_t size);
    std::vector<uint8_t> ToBytes() const;

    // Whether the message held all `size` data bytes it announced.
    bool IsComplete() const noexcept { return data.size() == size; }
};
