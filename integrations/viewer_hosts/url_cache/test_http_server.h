/*
 * Answers requests from a table of ready responses on one background thread, one connection after
 * another. The constructor listens and learns its port before the thread starts, so Url works at
 * once. Answer and the thread share the table under a mutex, and a path may be given a new
 * response at any time.
 */
#pragma once

// Test support: an HTTP server on 127.0.0.1 that answers each path with a fixed response, one
// request per connection, written from the protocol alone.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace HttpTesting {

class Server {
public:
    Server() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port stays 0, so the kernel picks a free one; getsockname below tells which.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~Server() {
        // The flag is set first, then the shutdown wakes a waiting accept with an error. The
        // listener is closed only after the join, so the thread never uses a closed descriptor.
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }

    // The whole response for a path (status line, headers, body).
    void Answer(const std::string& path, const std::string& status, const std::string& body,
                const std::string& headers = "") {
        std::lock_guard<std::mutex> lock(mutex_);
        // Extra headers must each end in "\r\n", as the blank line follows directly.
        responses_[path] = "HTTP/1.1 " + status +
                           "\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nConnection: close\r\n" + headers + "\r\n" + body;
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void Serve() {
        while (!stop_) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            std::string request;
            char buffer[4096];
            // The headers may arrive in pieces; reading stops at the blank line.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
            }
            // For "GET /a HTTP/1.1" start is 4 and the next space is at 6, which gives "/a".
            const size_t start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            std::string response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            {
                // Held for the copy only, so a slow send does not block Answer.
                std::lock_guard<std::mutex> lock(mutex_);
                if (const auto found = responses_.find(path); found != responses_.end())
                    response = found->second;
            }
            ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::map<std::string, std::string> responses_;
    std::thread thread_;
};

}  // namespace HttpTesting
