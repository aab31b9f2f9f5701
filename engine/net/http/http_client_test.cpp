#include "engine/net/http/http_client.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace Core {
namespace {

// The shared objects mapped into this process.
std::string MappedFiles() {
    std::ifstream maps("/proc/self/maps");
    return std::string(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>());
}

TEST(HttpClient, TheHttpLibraryIsLoadedOnlyWithTheFirstRequest) {
    EXPECT_FALSE(HttpClient::IsLoaded());
    EXPECT_EQ(MappedFiles().find("libcurl"), std::string::npos);
    // Nothing listens on port 1: the transfer fails, but the module is open from now on.
    HttpClient::Request request;
    request.url = "http://127.0.0.1:1/";
    request.connectTimeout = 5;
    long status = -1;
    EXPECT_FALSE(HttpClient::Send(request, status));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(HttpClient::IsLoaded());
    const std::string mapped = MappedFiles();
    EXPECT_NE(mapped.find("libvorla_http.so"), std::string::npos);
    EXPECT_NE(mapped.find("libcurl"), std::string::npos);
}

TEST(HttpClient, OnlyHttpAndHttpsAreReached) {
    HttpClient::Request request;
    request.url = "file:///etc/hostname";
    long status = -1;
    EXPECT_FALSE(HttpClient::Send(request, status));
}

TEST(HttpClient, UrlComponentsArePercentEncodedButForTheUnreservedBytes) {
    struct Case {
        std::string value;
        std::string escaped;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c=d/e?f", "a%20b%26c%3Dd%2Fe%3Ff"},
        {"100%", "100%25"},
        {std::string("\xC3\xA9\x00\xFF", 4), "%C3%A9%00%FF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeUrlComponent(c.value), c.escaped) << c.value;
    }
}

}  // namespace
}  // namespace Core
