#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

// One ordinary instance of the program per user: whoever holds the exclusive lock on
// "instance.lock" in the runtime folder is it (the kernel drops the lock with the process), and
// it listens on the stream socket "instance.sock" beside it (0600). A later start sends its
// request there: the absolute path of its file and its startup-notification id, each as a
// 32-bit little-endian length and UTF-8 bytes, and gets one status byte back. Requests from
// another user (SO_PEERCRED) are refused unread.
namespace Platform {

class InstanceLock {
public:
    // Takes the lock when it is free. Without a runtime folder the start counts as the first.
    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Whether another instance holds the lock.
    bool AnotherInstanceRuns() const noexcept { return another_; }

private:
    int fd_ = -1;
    bool another_ = false;
};

struct InstanceRequest {
    std::string path;       // UTF-8, absolute; empty when the start named no file.
    std::string startupId;  // The desktop's startup-notification id, may be empty.
};

// The first instance's listener; requests reach `handler` on the listener's own thread.
class InstanceServer {
public:
    using Handler = std::function<void(const InstanceRequest&)>;

    // Binds the socket (a stale one is removed first) and starts listening. Listening() is
    // false when that failed.
    explicit InstanceServer(Handler handler);
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    bool Listening() const noexcept { return socket_ >= 0; }
    static std::filesystem::path SocketPath();

private:
    void Serve();
    void ServeOne(int connection);

    Handler handler_;
    int socket_ = -1;
    int stop_ = -1;
    std::thread thread_;
};

// Sends a request to the first instance, trying again for up to `patience` while it starts.
// True once it confirmed the request.
bool SendToFirstInstance(const InstanceRequest& request,
                         std::chrono::milliseconds patience = std::chrono::seconds(5));

}  // namespace Platform
