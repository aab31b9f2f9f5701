#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/viewer_pipe/pipe_command.h"

class PipeWindow;

// Turns one request of the viewer pipe into its action on the main window and at most one reply.
// The server answers by the type alone; the reply flag of the request is not consulted.
class CommandsManager {
public:
    explicit CommandsManager(PipeWindow& window) : window_(window) {}

    // Runs the request; true with the reply's bytes when there is one to send.
    bool Execute(const PipeCommand& request, std::vector<uint8_t>& reply);

    // The actions of types 11 and 13 with their results as HRESULTs; false when given up.
    bool OpenDocument(const std::u16string& path, int32_t& result);
    bool ShowMaximized(int32_t& result);

    // 0 and below pass unchanged; a positive value is a system error code, which becomes
    // 0x80070000 with its low 16 bits.
    static int32_t ToHResult(int32_t value);

    static constexpr int32_t kFail = static_cast<int32_t>(0x80004005);

private:
    PipeWindow& window_;
};
