/*
 * Prepares settings and answers for the report tests and takes recorded requests apart. Settings()
 * points the program at a stub, and StoreSettings() puts the same addresses where
 * ServiceSettings::Read() looks. A raw request goes through Split() first; its body then goes to
 * Parts() for an upload or to ElementText() for an envelope, from where Unbase64() and JpegSize()
 * lead on to the attachment's bytes and picture size.
 */
#pragma once

// Test support: the problem-report service's stand-in over HTTPS on a loopback port (the update
// service's stub answers any path), and the reading of a multipart form as a server sees it.

#include <string>
#include <string_view>
#include <vector>

#include "app/shell/error_report/report_settings.h"
#include "app/shell/frame/test_update_stub.h"
#include "common/registry/registry.h"
#include "platform/utf8/utf8.h"

namespace ReportTesting {

// A SOAP answer of AddNewBug_v2_1 whose result is the text.
inline std::string Answer(const std::string& result) {
    // The result is inserted without escaping, so tests can pass blanks, letters or nothing to see
    // how the reader copes.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<soap:Body><AddNewBug_v2_1Response xmlns=\"https://bugs.test/\">"
           "<AddNewBug_v2_1Result>" +
           result + "</AddNewBug_v2_1Result></AddNewBug_v2_1Response></soap:Body></soap:Envelope>";
}

inline ErrorReport::ServiceSettings Settings(const UpdateTesting::UpdateStub& stub) {
    const std::string base = stub.Endpoint().substr(0, stub.Endpoint().find('/', 8));
    ErrorReport::ServiceSettings settings;
    settings.serviceAddress = base + "/service.asmx";
    settings.xmlNamespace = "https://bugs.test/";
    settings.uploadAddress = base + "/AttachManager.ashx";
    settings.caFile = stub.CaFile();
    settings.connectTimeoutSeconds = 5;
    // Short limits let the tests of a stalled service end within seconds.
    settings.callTimeoutMilliseconds = 1500;
    settings.lowSpeedSeconds = 2;
    settings.lowSpeedBytes = 1;
    return settings;
}

// Writes the service's addresses into the user's settings, where the program reads them as
// after a real installation.
inline void StoreSettings(const ErrorReport::ServiceSettings& settings) {
    // The value names below must match those in ServiceSettings::Read(). The limits are not
    // stored, so a program reading these settings runs with the default ones.
    const auto store = [](const char16_t* name, const std::string& value) {
        Registry::WriteString(HKEY_CURRENT_USER, ErrorReport::kSettingsKey, name,
                              Platform::Utf8::Decode(value));
    };
    store(u"Service", settings.serviceAddress);
    store(u"Namespace", settings.xmlNamespace);
    store(u"Upload", settings.uploadAddress);
    store(u"CA File", settings.caFile);
}

// A recorded request: its path, Content-Type, SOAPAction and body.
struct Request {
    std::string path;
    std::string contentType;
    std::string soapAction;
    std::string body;
};

inline Request Split(const std::string& raw) {
    Request request;
    size_t at = 0;
    const auto line = [&] {
        const size_t end = raw.find('\n', at);
        // Without a line break, end is npos and substr clips to the rest; the position then rests
        // at the end, and later fields come out empty.
        std::string text = raw.substr(at, end - at);
        at = end == std::string::npos ? raw.size() : end + 1;
        return text;
    };
    request.path = line();
    request.contentType = line();
    request.soapAction = line();
    // The fourth line is skipped; everything after it is the body, with its own line breaks kept.
    line();
    request.body = raw.substr(at);
    return request;
}

struct Part {
    std::string name;
    std::string fileName;
    std::string content;
};

// The parts of a multipart/form-data body (RFC 7578), in order.
inline std::vector<Part> Parts(const Request& request) {
    std::vector<Part> parts;
    const size_t key = request.contentType.find("boundary=");
    if (key == std::string::npos)
        return parts;
    std::string boundary = request.contentType.substr(key + 9);
    // A boundary may be quoted; only the text between the quotes is used in the body.
    if (!boundary.empty() && boundary.front() == '"')
        boundary = boundary.substr(1, boundary.find('"', 1) - 1);
    const std::string delimiter = "--" + boundary;
    const std::string& body = request.body;
    size_t at = body.find(delimiter);
    while (at != std::string::npos) {
        at += delimiter.size();
        // Two dashes after the delimiter mark the end of the form.
        if (body.compare(at, 2, "--") == 0)
            break;
        at += 2;  // CRLF
        const size_t headersEnd = body.find("\r\n\r\n", at);
        if (headersEnd == std::string::npos)
            break;
        const std::string headers = body.substr(at, headersEnd - at);
        // The line break before a delimiter belongs to the delimiter, so it is left out of the
        // content, while breaks inside the content stay.
        const size_t next = body.find("\r\n" + delimiter, headersEnd + 4);
        if (next == std::string::npos)
            break;
        Part part;
        part.content = body.substr(headersEnd + 4, next - headersEnd - 4);
        const auto quoted = [&](const std::string& field) {
            const size_t start = headers.find(field + "=\"");
            if (start == std::string::npos)
                return std::string();
            const size_t from = start + field.size() + 2;
            return headers.substr(from, headers.find('"', from) - from);
        };
        // The leading space keeps the search from matching the tail of "filename=".
        part.name = quoted(" name");
        part.fileName = quoted("filename");
        parts.push_back(std::move(part));
        // Skips only the line break, so the position is on the delimiter again, as the loop
        // expects.
        at = next + 2;
    }
    return parts;
}

inline std::string Unbase64(const std::string& text) {
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        int value = -1;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        // Padding and line breaks are not in the alphabet and are passed over.
        if (value < 0)
            continue;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        count += 6;
        // Each character adds six bits, and a byte leaves once eight are there. For "Zg==", 25 and
        // 32 give 1632 with 12 bits; shifted right by 4 that is 102, "f", and the four bits left
        // over are dropped.
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// The text of an element of the envelope.
inline std::string ElementText(const std::string& body, const std::string& name) {
    const size_t start = body.find("<" + name + ">");
    // The marker tells a missing element from an empty one. A start tag with attributes counts as
    // missing, and entities in the text stay escaped.
    if (start == std::string::npos)
        return "(none)";
    const size_t from = start + name.size() + 2;
    return body.substr(from, body.find("</" + name + ">", from) - from);
}

// Width and height of a baseline JPEG, from its start-of-frame segment.
inline std::pair<int, int> JpegSize(const std::string& jpeg) {
    // Starts after the two-byte start-of-image marker.
    for (size_t at = 2; at + 9 < jpeg.size();) {
        if (static_cast<unsigned char>(jpeg[at]) != 0xFF)
            return {0, 0};
        const unsigned char marker = static_cast<unsigned char>(jpeg[at + 1]);
        const size_t length = (static_cast<unsigned char>(jpeg[at + 2]) << 8) |
                              static_cast<unsigned char>(jpeg[at + 3]);
        // In a frame segment the sample precision is at offset 4, followed by height and then
        // width, high byte first: 01 2C is 300.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            const int height = (static_cast<unsigned char>(jpeg[at + 5]) << 8) |
                               static_cast<unsigned char>(jpeg[at + 6]);
            const int width = (static_cast<unsigned char>(jpeg[at + 7]) << 8) |
                              static_cast<unsigned char>(jpeg[at + 8]);
            return {width, height};
        }
        // The length counts its own two bytes but not the marker's two, so a segment at 2 with
        // length 16 is followed by one at 20.
        at += 2 + length;
    }
    return {0, 0};
}

}  // namespace ReportTesting
