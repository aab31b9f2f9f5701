/*
 * Carries out one parsed viewer request on the main window and builds the bytes of its answer.
 * Execute tests completeness first, then picks the action by type; numeric results travel back as
 * four little-endian bytes. When the window gives up a waiting call its optional is empty, and
 * false passes up so that no reply goes out. No state is kept from one request to the next.
 */
#include "app/shell/viewer_pipe/commands_manager.h"

#include <cstring>

#include "app/shell/viewer_pipe/pipe_window.h"

namespace {

// The caller must make sure that four bytes exist from `at`. The bytes are widened to unsigned
// before shifting, so a top byte of 0x80 or more cannot overflow a signed int: 05 40 00 80 reads
// as 0x80004005.
int32_t ReadInt(const std::vector<uint8_t>& data, size_t at) {
    return static_cast<int32_t>(uint32_t{data[at]} | uint32_t{data[at + 1]} << 8 |
                                uint32_t{data[at + 2]} << 16 | uint32_t{data[at + 3]} << 24);
}

std::vector<uint8_t> IntReply(int32_t type, int32_t value) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    return PipeCommand::MakeReply(type, bytes, 4);
}

// The UTF-16LE path up to its NUL; false when no NUL ends it within the data.
bool PathOf(const std::vector<uint8_t>& data, std::u16string& path) {
    path.clear();
    // An odd last byte is never read: five bytes give units at offsets 0 and 2 only.
    for (size_t at = 0; at + 1 < data.size(); at += 2) {
        const char16_t unit = static_cast<char16_t>(data[at] | data[at + 1] << 8);
        if (unit == u'\0')
            return true;
        path.push_back(unit);
    }
    return false;
}

}  // namespace

int32_t CommandsManager::ToHResult(int32_t value) {
    // Error 5 becomes 0x80070005, negative as a signed value; kFail is already negative and passes
    // through.
    if (value <= 0)
        return value;
    return static_cast<int32_t>(0x80070000u | (static_cast<uint32_t>(value) & 0xFFFFu));
}

bool CommandsManager::OpenDocument(const std::u16string& path, int32_t& result) {
    const std::optional<int32_t> opened = window_.OpenDocument(path);
    if (!opened)
        return false;
    result = ToHResult(*opened);
    return true;
}

bool CommandsManager::ShowMaximized(int32_t& result) {
    const std::optional<int32_t> shown = window_.ShowMaximized();
    if (!shown)
        return false;
    result = ToHResult(*shown);
    return true;
}

bool CommandsManager::Execute(const PipeCommand& request, std::vector<uint8_t>& reply) {
    reply.clear();
    // A request that announced more data than it brought is not acted on; an open still hears
    // that it failed.
    if (!request.IsComplete()) {
        if (request.type == PipeCommand::OpenDocument) {
            reply = IntReply(request.type, kFail);
            return true;
        }
        return false;
    }
    switch (request.type) {
        case PipeCommand::OpenDocument: {
            std::u16string path;
            int32_t result = kFail;
            // A path without its NUL never reaches the window, so the result stays kFail and is
            // sent as the reply. Only an open that was given up ends without one.
            if (PathOf(request.data, path) && !OpenDocument(path, result))
                return false;
            reply = IntReply(request.type, result);
            return true;
        }
        case PipeCommand::ShowMaximized: {
            int32_t result = 0;
            if (!ShowMaximized(result))
                return false;
            reply = IntReply(request.type, result);
            return true;
        }
        case PipeCommand::GetMainWindow: {
            const std::optional<uint32_t> window = window_.GetMainWindow();
            if (!window)
                return false;
            reply = IntReply(request.type, static_cast<int32_t>(*window));
            return true;
        }
        case PipeCommand::Close:
            window_.Close();
            // The window does not wait for its closing, so this 0 says only that the request was
            // passed on.
            reply = IntReply(request.type, 0);
            return true;
        case PipeCommand::AttachToHost: {
            if (request.data.size() < 4)
                return false;
            if (!window_.AttachToHost(static_cast<uint32_t>(ReadInt(request.data, 0))))
                return false;
            const uint8_t one = 1;
            reply = PipeCommand::MakeReply(request.type, &one, 1);
            return true;
        }
        case PipeCommand::Resize:
            if (request.data.size() >= 8)
                window_.Resize(ReadInt(request.data, 0), ReadInt(request.data, 4));
            // A resize has no reply, whether it was applied or its data was too short for both
            // numbers.
            return false;
        default:
            return false;
    }
}
