#pragma once

// Test support: the main program's end of the viewer pipe, written from the record layout
// alone, for the hosts' tests.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/viewer_pipe/test_pipe_messages.h"
#include "integrations/viewer_hosts/channel/viewer_channel.h"
#include "platform/pipe_socket/pipe_server_socket.h"

namespace ViewerTesting {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// Waits for the condition, polling; false when the time ran out.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = 10s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The main program's end of the pipe, written from the record layout alone: it records every
// message that arrives and answers each with what the scenario says (nothing: no reply).
class FakeServer {
public:
    using Answer = std::function<std::optional<Bytes>(const Bytes& request)>;

    explicit FakeServer(Answer answer, bool listen = true)
        : answer_(std::move(answer)), listen_(listen) {}
    ~FakeServer() {
        socket_.Wake();
        if (thread_.joinable())
            thread_.join();
    }

    // The channel's starter: keeps the tail and serves the pipe it names.
    ViewerChannel::Starter Starter() {
        return [this](const std::u16string& tail) {
            std::lock_guard<std::mutex> lock(mutex_);
            tail_ = tail;
            if (listen_ && tail.size() > 48) {
                const std::string name(tail.begin() + 48, tail.end());
                if (!socket_.Listen(Platform::PipeSocketPath(name)))
                    return false;
                thread_ = std::thread([this] { Serve(); });
            }
            return true;
        };
    }

    std::u16string Tail() {
        std::lock_guard<std::mutex> lock(mutex_);
        return tail_;
    }
    std::vector<Bytes> Received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    bool WaitForMessages(size_t count) {
        return WaitUntil([&] { return Received().size() >= count; });
    }
    bool ClientClosed() const { return closed_.load(); }

private:
    void Serve() {
        if (socket_.Accept() != Platform::PipeServerSocket::Event::kMessage)
            return;
        Bytes message;
        for (;;) {
            const auto event = socket_.Receive(message, 4096);
            if (event == Platform::PipeServerSocket::Event::kClosed) {
                closed_ = true;
                return;
            }
            if (event != Platform::PipeServerSocket::Event::kMessage)
                return;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                received_.push_back(message);
            }
            if (const std::optional<Bytes> reply = answer_(message))
                socket_.Send(reply->data(), reply->size());
        }
    }

    Answer answer_;
    const bool listen_;
    Platform::PipeServerSocket socket_;
    std::thread thread_;
    std::mutex mutex_;
    std::u16string tail_;
    std::vector<Bytes> received_;
    std::atomic<bool> closed_{false};
};

inline int32_t TypeOf(const Bytes& message) {
    return message.size() >= 5 ? static_cast<int32_t>(message[1] | message[2] << 8 |
                                                      message[3] << 16 | message[4] << 24)
                               : -1;
}

// A server as the main program is: the window 0x1234, attached, opened, shown.
inline std::optional<Bytes> Willing(const Bytes& request) {
    switch (TypeOf(request)) {
        case 14:
            return PipeTesting::IntReply(14, 0x1234);
        case 18:
            return PipeTesting::Request(0, 18, {1}, 1);
        case 11:
            return PipeTesting::IntReply(11, 0);
        case 13:
            return PipeTesting::IntReply(13, 0);
        default:
            return std::nullopt;
    }
}

}  // namespace ViewerTesting
