#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace FoxDocConvert {

// The browser's native messaging framing on a pair of file descriptors: each message is a
// 32-bit length in the machine's byte order and that many bytes of UTF-8 JSON.
class NativeMessageChannel {
public:
    // The browser refuses to send more than 1 MiB to a host, and so do we.
    static constexpr uint32_t kMaxMessageBytes = 1024 * 1024;

    enum class ReadStatus {
        Message,  // one whole message
        End,      // the browser closed the channel before a length
        Short,    // the channel ended inside a length or a message
        TooLong,  // a length over the limit; nothing after it can be trusted
    };

    NativeMessageChannel(int in, int out) : in_(in), out_(out) {}

    // Reads the next message into `message`.
    ReadStatus Read(std::string& message);
    // Writes one message; false when it is over the limit or the channel is gone.
    bool Write(const std::string& message);

    // The status of a message taken from `bytes` at `offset`, as Read would see it; for the
    // fuzz target and the tests of the framing alone.
    static ReadStatus Parse(const std::string& bytes, std::size_t& offset, std::string& message);

private:
    bool ReadExactly(char* buffer, std::size_t size, std::size_t& got);

    int in_;
    int out_;
};

}  // namespace FoxDocConvert
