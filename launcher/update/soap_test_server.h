#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

// A loopback HTTP server for one request: it records what came and sends the prepared answer,
// or holds the connection without answering until the client gives up.
class SoapTestServer {
public:
    explicit SoapTestServer(std::string response, bool answer = true)
        : response_(std::move(response)), answer_(answer) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 1);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~SoapTestServer() {
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }

    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // What the client sent; read after the call returned.
    std::string Request() {
        thread_.join();
        thread_ = std::thread([] {});
        return request_;
    }

    // A SOAP reply carrying the text as GetVersionInfoResult.
    static std::string Reply(const std::string& escapedResult) {
        std::string body =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
            "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
            "<GetVersionInfoResponse xmlns=\"urn:test\"><GetVersionInfoResult>" +
            escapedResult +
            "</GetVersionInfoResult></GetVersionInfoResponse></soap:Body></soap:Envelope>";
        return Http(200, body);
    }
    static std::string Http(int status, const std::string& body) {
        return "HTTP/1.0 " + std::to_string(status) +
               " X\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }

private:
    void Serve() {
        int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0) {
            return;
        }
        char buffer[4096];
        size_t expected = std::string::npos;
        for (;;) {
            ssize_t got = read(connection, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            request_.append(buffer, static_cast<size_t>(got));
            size_t end = request_.find("\r\n\r\n");
            if (end != std::string::npos && expected == std::string::npos) {
                size_t at = request_.find("Content-Length: ");
                size_t length = at == std::string::npos ? 0 : std::stoul(request_.substr(at + 16));
                expected = end + 4 + length;
            }
            if (expected != std::string::npos && request_.size() >= expected) {
                break;
            }
        }
        if (answer_) {
            (void)!write(connection, response_.data(), response_.size());
        } else {
            // Silent: wait until the client closes its end.
            while (read(connection, buffer, sizeof buffer) > 0) {
            }
        }
        close(connection);
    }

    std::string response_;
    bool answer_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::string request_;
    std::thread thread_;
};
