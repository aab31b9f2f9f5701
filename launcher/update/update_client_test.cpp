#include "launcher/update/update_client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "launcher/update/soap_test_server.h"

namespace {

TEST(UpdateClientTest, TheRequestIsASoapPostOverHttp10) {
    SoapTestServer server(SoapTestServer::Reply("&lt;main&gt;1&lt;minor&gt;1"));
    UpdateClient client(server.Address() + "/", "urn:vorla-update/");
    auto result = client.GetVersionInfo(1);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, u"<main>1<minor>1");
    const std::string request = server.Request();
    EXPECT_EQ(request.rfind("POST /Service.asmx HTTP/1.0\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("\r\nUser-Agent: VCSoapClient\r\n"), std::string::npos);
    EXPECT_NE(request.find("\r\nContent-Type: text/xml; charset=utf-8\r\n"), std::string::npos);
    EXPECT_NE(request.find("\r\nSOAPAction: \"urn:vorla-update/GetVersionInfo\"\r\n"),
              std::string::npos);
    EXPECT_NE(request.find("<GetVersionInfo xmlns=\"urn:vorla-update/\"><productID "
                           "xsi:type=\"xsd:int\">1</productID></GetVersionInfo>"),
              std::string::npos)
        << request;
    for (const char* prefix : {"xmlns:soap=", "xmlns:xsi=", "xmlns:xsd=", "xmlns:soapenc="}) {
        EXPECT_NE(request.find(prefix), std::string::npos) << prefix;
    }
}

TEST(UpdateClientTest, FailuresGiveNoResult) {
    struct Case {
        const char* name;
        std::string response;
    };
    const Case cases[] = {
        {"server error", SoapTestServer::Http(500, "<x/>")},
        {"fault",
         SoapTestServer::Http(200,
                              "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/"
                              "envelope/\"><soap:Body><soap:Fault><faultstring>no</faultstring>"
                              "</soap:Fault></soap:Body></soap:Envelope>")},
        {"no result", SoapTestServer::Http(200, "<a><b/></a>")},
        {"not xml", SoapTestServer::Http(200, "<a><GetVersionInfoResult>1")},
        {"entities", SoapTestServer::Http(200,
                                          "<!DOCTYPE a [<!ENTITY e \"xxxxxxxx\">]><a>"
                                          "<GetVersionInfoResult>&e;</GetVersionInfoResult></a>")},
    };
    for (const Case& c : cases) {
        SoapTestServer server(c.response);
        UpdateClient client(server.Address(), "urn:test/");
        EXPECT_FALSE(client.GetVersionInfo(1).has_value()) << c.name;
    }
}

TEST(UpdateClientTest, AClosedPortFailsAtOnce) {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    UpdateClient client("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)), "");
    EXPECT_FALSE(client.GetVersionInfo(1).has_value());
}

TEST(UpdateClientTest, AServerThatNeverAnswersIsGivenUpAfterTheTimeOut) {
    SoapTestServer server("", false);
    UpdateClient client(server.Address(), "urn:test/");
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.GetVersionInfo(1).has_value());
    // Bounded, not timed: the call must end on its own.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(UpdateClientTest, NoServerSetMeansNoCall) {
    UpdateClient client("", "");
    EXPECT_FALSE(client.HasServer());
    EXPECT_FALSE(client.GetVersionInfo(1).has_value());
}

}  // namespace
