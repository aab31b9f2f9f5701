/*
 * Runs the form-posting calls of PDFCore against a real socket on the loopback interface and
 * checks the bytes that arrive. Each test writes a file into the scratch home, starts a server
 * whose thread takes one connection, posts to its address and then reads the recorded request.
 * Reading joins the thread, so the post has to come first. Failure cases use a port nobody listens
 * on, a text that is no URL and a file URL, and expect false.
 */
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "engine/document/startup/pdf_core.h"
#include "engine/document/startup/test_home.h"

namespace Core {
namespace {

using ::testing::HasSubstr;
using Testing::ScratchHome;

// A one-request HTTP server on the loopback interface that records what it was sent.
class OneRequestServer {
public:
    // Port 0 in the zeroed address lets the kernel pick a free port, which getsockname reads back.
    // The socket already listens when the thread starts, so a client can connect before accept has
    // been reached.
    OneRequestServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no loopback listener";
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // The shutdown wakes an accept that is still blocked, as when a test ends without a request;
    // without it the join would wait forever. The descriptor is closed after the join because the
    // thread uses it until then.
    ~OneRequestServer() {
        ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/submit"; }
    // Waits for the request to be served and answers it.
    const std::string& Request() {
        // The join is what makes reading request_ from the test's thread correct, as no lock
        // guards it. A second call finds the thread already joined and returns the same text.
        if (thread_.joinable())
            thread_.join();
        return request_;
    }

private:
    void Serve() {
        int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0)
            return;
        char buffer[4096];
        // npos stands for a length not known yet, so the loop keeps reading until the blank line
        // after the headers has arrived.
        size_t wanted = std::string::npos;
        while (request_.size() < wanted) {
            ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request_.append(buffer, static_cast<size_t>(got));
            size_t end = request_.find("\r\n\r\n");
            if (end != std::string::npos && wanted == std::string::npos) {
                size_t length = 0;
                size_t field = request_.find("Content-Length: ");
                // A match beyond the headers belongs to the body and is ignored. The 16 is the
                // length of "Content-Length: ", and stoul stops at the line end after the digits.
                if (field != std::string::npos && field < end)
                    length = std::stoul(request_.substr(field + 16));
                // With the blank line found at 300 and a body of 66 bytes, 300 + 4 + 66 = 370
                // bytes are awaited, however the data is split over reads.
                wanted = end + 4 + length;
            }
        }
        const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        (void)!::send(connection, reply, sizeof reply - 1, MSG_NOSIGNAL);
        ::close(connection);
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::string request_;
};

class PostFormData : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PDFCore::Initialize(nullptr, "1", u"Vorla PDF")); }
    void TearDown() override { PDFCore::Shutdown(); }

    ScratchHome home_;
};

TEST_F(PostFormData, PostsTheFileWithTheFdfHeaders) {
    const std::string fdf = "%FDF-1.2\n1 0 obj<</FDF<</Fields[]>>>>endobj\ntrailer<</Root 1 0 R>>";
    const auto file = home_.Scratch().Write("form.fdf", fdf);
    OneRequestServer server;
    EXPECT_TRUE(PDFCore::PostFormData(server.Url(), file));
    const std::string& request = server.Request();
    EXPECT_THAT(request, ::testing::StartsWith("POST /submit HTTP/1.1\r\n"));
    const char* headers[] = {
        "Content-Type: application/vnd.fdf\r\n",
        "User-Agent: Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US)AppleWebKit/523.15 (KHTML, "
        "like Gecko) Version/3.0 Safari/523.15\r\n",
        "Connection: Keep-Alive\r\n",
        "Cache-Control: no-cache\r\n",
    };
    size_t previous = 0;
    // The headers must come in the order of the array. A missing one sets previous to npos, so
    // those after it are reported as out of order too.
    for (const char* header : headers) {
        size_t at = request.find(header);
        EXPECT_NE(at, std::string::npos) << header;
        EXPECT_GT(at, previous) << "out of order: " << header;
        previous = at;
    }
    EXPECT_THAT(request, HasSubstr("Content-Length: " + std::to_string(fdf.size()) + "\r\n"));
    // Nothing may follow the file's bytes: the body starts right after the blank line and ends the
    // request.
    EXPECT_THAT(request, ::testing::EndsWith("\r\n\r\n" + fdf));
}

TEST_F(PostFormData, PostFileSendsTheGivenContentType) {
    const std::string pdf = "%PDF-1.4\n%%EOF\n";
    const auto file = home_.Scratch().Write("copy.pdf", pdf);
    OneRequestServer server;
    EXPECT_TRUE(PDFCore::PostFile(server.Url(), file, "application/pdf"));
    const std::string& request = server.Request();
    EXPECT_THAT(request, HasSubstr("\r\nContent-Type: application/pdf\r\n"));
    EXPECT_THAT(request, ::testing::Not(HasSubstr("vnd.fdf")));
    EXPECT_THAT(request, HasSubstr("Cache-Control: no-cache\r\n"));
    EXPECT_THAT(request, ::testing::EndsWith("\r\n\r\n" + pdf));
    // Only HTTP and HTTPS are reached.
    EXPECT_FALSE(PDFCore::PostFile("file://" + file.string(), file, "application/pdf"));
}

TEST_F(PostFormData, AFileThatCannotBeOpenedPostsAnEmptyBody) {
    OneRequestServer server;
    // A missing file is no transfer error: the request is still sent and answered, so the call
    // gives true.
    EXPECT_TRUE(PDFCore::PostFormData(server.Url(), home_.Scratch() / "missing.fdf"));
    EXPECT_THAT(server.Request(), HasSubstr("Content-Length: 0\r\n"));
}

TEST_F(PostFormData, TransferErrorsAnswerFalse) {
    const auto file = home_.Scratch().Write("form.fdf", "%FDF-1.2");
    // A bound port without a listener refuses the connection.
    int bound = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The socket stays open until the post has failed, which keeps another process from taking the
    // port and listening on it.
    ASSERT_EQ(::bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(bound, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    EXPECT_FALSE(PDFCore::PostFormData(refused + "/submit", file));
    ::close(bound);

    EXPECT_FALSE(PDFCore::PostFormData("not a url", file));
    // Documents name the URL: other protocols are never reached.
    EXPECT_FALSE(PDFCore::PostFormData("file://" + file.string(), file));
}

}  // namespace
}  // namespace Core
