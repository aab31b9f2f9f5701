/*
 * Converts pipe messages between raw bytes and fields. Parse reads the header at offsets 0, 1 and
 * 5 and takes the data from 9; MakeReply fills a command and lets ToBytes write that same layout,
 * so a change to one side must be made to the other.
 */
#include "app/shell/viewer_pipe/pipe_command.h"

#include <algorithm>

namespace {

uint32_t Read32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

PipeCommand PipeCommand::Parse(const uint8_t* bytes, size_t count) {
    PipeCommand command;
    if (bytes == nullptr || count < kHeaderSize)
        return command;
    command.expectsReply = bytes[0];
    command.type = static_cast<int32_t>(Read32(bytes + 1));
    command.size = Read32(bytes + 5);
    // The announced size is cut to what arrived: 100 announced with 20 present stores 20 bytes,
    // while `size` stays 100 and IsComplete turns false. The length test above keeps the
    // subtraction from wrapping.
    const size_t available = std::min<size_t>(command.size, count - kHeaderSize);
    command.data.assign(bytes + kHeaderSize, bytes + kHeaderSize + available);
    return command;
}

std::vector<uint8_t> PipeCommand::MakeReply(int32_t type, const void* data, uint32_t size) {
    PipeCommand reply;
    reply.type = type;
    reply.size = size;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (bytes != nullptr)
        reply.data.assign(bytes, bytes + size);
    return reply.ToBytes();
}

std::vector<uint8_t> PipeCommand::ToBytes() const {
    std::vector<uint8_t> out;
    out.reserve(kHeaderSize + data.size());
    out.push_back(expectsReply);
    Put32(out, static_cast<uint32_t>(type));
    Put32(out, size);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}
