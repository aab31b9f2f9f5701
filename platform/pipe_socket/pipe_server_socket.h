#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Platform {

// The socket file a pipe name stands for: "\\.\pipe\" followed by one name is that name in the
// folder "pipes" of the runtime folder (made 0700), an absolute path is the path itself. Empty
// for anything else: no name, a relative path, a name with a slash or "." or "..", a runtime
// folder that cannot be had.
std::filesystem::path PipeSocketPath(const std::string& pipeName);

// A viewer host's end: a packet socket connected to the pipe's socket file, -1 when nobody
// listens there (or the caller may not reach it). A path longer than a socket address holds
// is reached through its folder.
int ConnectPipeSocket(const std::filesystem::path& path);

// One pipe instance serving one client: a Unix packet socket (one send is one message, one
// receive one message) made 0600 before it listens, that takes the first client of the user's
// own (SO_PEERCRED) and lets every other user's go unserved, then stops listening. Any wait can
// be cut short from another thread with Wake.
class PipeServerSocket {
public:
    enum class Event { kMessage, kClosed, kWoken, kFailed };

    PipeServerSocket();
    ~PipeServerSocket();
    PipeServerSocket(const PipeServerSocket&) = delete;
    PipeServerSocket& operator=(const PipeServerSocket&) = delete;

    // Binds the socket file (a stale socket of the user's own is replaced) and listens; false
    // with the reason in GetError.
    bool Listen(const std::filesystem::path& path);
    // Waits for the client. kMessage when it is connected; the socket file is gone then, and
    // nobody else can connect.
    Event Accept();
    // Waits for one message of at most `capacity` bytes (a longer one is cut); kClosed when the
    // client closed its end.
    Event Receive(std::vector<uint8_t>& message, size_t capacity);
    // Sends the message whole; false when it could not.
    bool Send(const uint8_t* data, size_t size);
    // Ends the current or the next wait with kWoken; safe from any thread.
    void Wake();
    // Closes the client and the listening socket, removing the socket file.
    void Close();

    const std::string& GetError() const noexcept { return error_; }

private:
    // Waits for the descriptor to be readable, or for the wake-up.
    Event WaitFor(int fd);
    void Fail(const std::string& what);

    int listener_ = -1;
    int client_ = -1;
    int wake_ = -1;
    std::filesystem::path path_;
    std::string error_;
};

}  // namespace Platform
