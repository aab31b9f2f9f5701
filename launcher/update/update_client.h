#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The client of the update service: one SOAP 1.1 call, "GetVersionInfo", over HTTP or HTTPS.
class UpdateClient {
public:
    // The settings key and its two values: the service's base address ("http://host:port") and
    // the namespace of its operations.
    static constexpr const char16_t* kSettingsKey = u"Software\\Vorla PDF\\Settings";
    static constexpr const char16_t* kServerValue = u"UpdateServer";
    static constexpr const char16_t* kNamespaceValue = u"UpdateNamespace";
    static constexpr const char* kDefaultNamespace = "http://tempuri.org/";
    static constexpr long kTimeoutMs = 2000;

    UpdateClient(std::string server, std::string serviceNamespace);

    // The client of the stored settings; the server is empty when none is set.
    static UpdateClient FromSettings();

    bool HasServer() const { return !server_.empty(); }
    // The server followed by "/Service.asmx".
    std::string Endpoint() const;

    // The reply's GetVersionInfoResult text; nothing when the call fails in any way (no
    // connection, a time-out, an HTTP error, a fault, a reply that does not parse).
    std::optional<std::u16string> GetVersionInfo(int32_t productId) const;

    // The request body, and the reading of a reply body (exposed for tests).
    std::string RequestBody(int32_t productId) const;
    static std::optional<std::u16string> ReadResult(const std::string& body);

private:
    std::string server_;
    std::string namespace_;
};
