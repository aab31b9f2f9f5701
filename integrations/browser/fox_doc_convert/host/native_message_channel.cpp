/*
 * Moves length-prefixed messages over two file descriptors and keeps partial reads and writes away
 * from its callers. Read takes the length first, checks it and then takes the body, while Write
 * sends both as one buffer. Parse applies the same rules to bytes in memory, with an offset in
 * place of the stream position. The descriptors are used but never closed here.
 */
#include "integrations/browser/fox_doc_convert/host/native_message_channel.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace FoxDocConvert {

// A pipe may deliver fewer bytes than asked for, hence the loop. got tells the caller how much
// came before a failure.
bool NativeMessageChannel::ReadExactly(char* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    while (got < size) {
        const ssize_t n = ::read(in_, buffer + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

NativeMessageChannel::ReadStatus NativeMessageChannel::Read(std::string& message) {
    message.clear();
    uint32_t length = 0;
    std::size_t got = 0;
    if (!ReadExactly(reinterpret_cast<char*>(&length), sizeof length, got))
        return got == 0 ? ReadStatus::End : ReadStatus::Short;
    // Checked before the resize, so a length such as 0xFFFFFFFF allocates nothing. The body stays
    // unread, so the next Read would take body bytes for a length.
    if (length > kMaxMessageBytes)
        return ReadStatus::TooLong;
    message.resize(length);
    if (!ReadExactly(message.data(), length, got)) {
        message.clear();
        return ReadStatus::Short;
    }
    return ReadStatus::Message;
}

bool NativeMessageChannel::Write(const std::string& message) {
    // Refused before anything is sent, so the stream stays usable; a failure in the loop below may
    // leave half a frame behind.
    if (message.size() > kMaxMessageBytes)
        return false;
    const auto length = static_cast<uint32_t>(message.size());
    std::string frame(sizeof length, '\0');
    std::memcpy(frame.data(), &length, sizeof length);
    frame += message;
    std::size_t sent = 0;
    while (sent < frame.size()) {
        const ssize_t n = ::write(out_, frame.data() + sent, frame.size() - sent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

NativeMessageChannel::ReadStatus NativeMessageChannel::Parse(const std::string& bytes,
                                                             std::size_t& offset,
                                                             std::string& message) {
    message.clear();
    if (offset >= bytes.size())
        return ReadStatus::End;
    uint32_t length = 0;
    if (bytes.size() - offset < sizeof length) {
        // Moving to the end makes the next call answer End, as a drained pipe would.
        offset = bytes.size();
        return ReadStatus::Short;
    }
    std::memcpy(&length, bytes.data() + offset, sizeof length);
    offset += sizeof length;
    if (length > kMaxMessageBytes)
        return ReadStatus::TooLong;
    if (bytes.size() - offset < length) {
        offset = bytes.size();
        return ReadStatus::Short;
    }
    message.assign(bytes, offset, length);
    offset += length;
    return ReadStatus::Message;
}

}  // namespace FoxDocConvert
