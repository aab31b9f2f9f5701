#include "launcher/update/update_client.h"

#include <curl/curl.h>
#include <expat.h>

#include <cstring>
#include <memory>

#include "common/logger/logger.h"
#include "common/registry/registry.h"
#include "common/strings/string_helpers.h"
#include "common/strings/xml_text.h"
#include "platform/utf8/utf8.h"

namespace {

// A reply larger than this is no version record.
constexpr size_t kMaxReply = 1 << 20;

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t bytes = size * count;
    if (body->size() + bytes > kMaxReply) {
        return 0;  // Ends the transfer with an error.
    }
    body->append(data, bytes);
    return bytes;
}

// The parse state: the text of GetVersionInfoResult, and whether a fault came.
struct ReplyReader {
    XML_Parser parser = nullptr;
    int depthInResult = 0;
    bool sawResult = false;
    bool sawFault = false;
    std::string text;
};

// Element names come as "namespace|local" (or "local" without a namespace).
std::string_view LocalName(const XML_Char* name) {
    std::string_view full(name);
    size_t bar = full.rfind('|');
    return bar == std::string_view::npos ? full : full.substr(bar + 1);
}

void XMLCALL StartElement(void* user, const XML_Char* name, const XML_Char**) {
    auto* reader = static_cast<ReplyReader*>(user);
    std::string_view local = LocalName(name);
    if (reader->depthInResult > 0) {
        ++reader->depthInResult;
    } else if (local == "GetVersionInfoResult" && !reader->sawResult) {
        reader->depthInResult = 1;
        reader->sawResult = true;
    } else if (local == "Fault") {
        reader->sawFault = true;
    }
}

void XMLCALL EndElement(void* user, const XML_Char*) {
    auto* reader = static_cast<ReplyReader*>(user);
    if (reader->depthInResult > 0) {
        --reader->depthInResult;
    }
}

void XMLCALL CharacterData(void* user, const XML_Char* data, int length) {
    auto* reader = static_cast<ReplyReader*>(user);
    if (reader->depthInResult > 0) {
        reader->text.append(data, static_cast<size_t>(length));
    }
}

// Entity declarations could make a small reply expand without bound: a reply has none.
void XMLCALL RefuseEntities(void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                            const XML_Char*, const XML_Char*, const XML_Char*) {
    XML_StopParser(static_cast<ReplyReader*>(user)->parser, XML_FALSE);
}

}  // namespace

UpdateClient::UpdateClient(std::string server, std::string serviceNamespace)
    : server_(std::move(server)), namespace_(std::move(serviceNamespace)) {
    while (!server_.empty() && server_.back() == '/') {
        server_.pop_back();
    }
    if (namespace_.empty()) {
        namespace_ = kDefaultNamespace;
    }
}

UpdateClient UpdateClient::FromSettings() {
    std::u16string server;
    std::u16string ns;
    Registry::ReadString(HKEY_CURRENT_USER, kSettingsKey, kServerValue, server);
    Registry::ReadString(HKEY_CURRENT_USER, kSettingsKey, kNamespaceValue, ns);
    std::string narrowServer;
    std::string narrowNs;
    Platform::Utf8::Encode(server, narrowServer);
    Platform::Utf8::Encode(ns, narrowNs);
    return UpdateClient(std::move(narrowServer), std::move(narrowNs));
}

std::string UpdateClient::Endpoint() const {
    return server_ + "/Service.asmx";
}

std::string UpdateClient::RequestBody(int32_t productId) const {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\">"
           "<soap:Body><GetVersionInfo xmlns=\"" +
           StringHelpers::XmlEscaped(namespace_) + "\"><productID xsi:type=\"xsd:int\">" +
           std::to_string(productId) + "</productID></GetVersionInfo></soap:Body></soap:Envelope>";
}

std::optional<std::u16string> UpdateClient::ReadResult(const std::string& body) {
    ReplyReader reader;
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreateNS(nullptr, '|'), XML_ParserFree);
    if (!parser) {
        return std::nullopt;
    }
    reader.parser = parser.get();
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), StartElement, EndElement);
    XML_SetCharacterDataHandler(parser.get(), CharacterData);
    XML_SetEntityDeclHandler(parser.get(), RefuseEntities);
    if (XML_Parse(parser.get(), body.data(), static_cast<int>(body.size()), XML_TRUE) !=
        XML_STATUS_OK) {
        return std::nullopt;
    }
    if (reader.sawFault || !reader.sawResult) {
        return std::nullopt;
    }
    return Platform::Utf8::Decode(reader.text);
}

std::optional<std::u16string> UpdateClient::GetVersionInfo(int32_t productId) const {
    if (!HasServer()) {
        return std::nullopt;
    }
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) {
        return std::nullopt;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        return std::nullopt;
    }
    const std::string endpoint = Endpoint();
    const std::string body = RequestBody(productId);
    const std::string action = "SOAPAction: \"" + namespace_ + "GetVersionInfo\"";
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
    headers = curl_slist_append(headers, action.c_str());
    // No "Expect: 100-continue" round trip: the body goes with the request.
    headers = curl_slist_append(headers, "Expect:");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers,
                                                                           curl_slist_free_all);
    std::string reply;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, endpoint.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "VCSoapClient");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
    // Sending and receiving: the call fails when nothing moves for the time-out.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, (kTimeoutMs + 999) / 1000);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);
    CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        Logger::Instance().WriteLine(u"Update check failed: " +
                                     StringHelpers::ToWide(curl_easy_strerror(code)));
        return std::nullopt;
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300) {
        Logger::Instance().WriteLine(u"Update check failed: HTTP status " +
                                     StringHelpers::ToWide(std::to_string(status)));
        return std::nullopt;
    }
    return ReadResult(reply);
}
