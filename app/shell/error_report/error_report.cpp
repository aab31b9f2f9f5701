/*
 * Gathers details of the machine for a problem report, writes them with the user's entries into a
 * SOAP request, and posts it to the bug service. Constructing a Report fills in the environment;
 * the e-mail, description and attachment are added to the same record later. Confirm only asks the
 * user and Send does not check the answer, so callers have to keep that order. Send builds the
 * envelope, exchanges it over HTTPS and passes the answer to ReadBugNumber, whose number decides
 * whether the report counts as delivered.
 */
#include "app/shell/error_report/error_report.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <cstring>

#include "app/shell/error_report/bug_report_info_dialog.h"
#include "app/shell/system_info/system_information.h"
#include "engine/net/http/http_client.h"
#include "platform/utf8/utf8.h"
#include "vorla_version.h"

namespace ErrorReport {

namespace {

// Used for the SOAPAction header and the element in the body. ReadBugNumber spells out the
// response names built on it, so a change here has to be made there too.
constexpr std::string_view kOperation = "AddNewBug_v2_1";

// Puts the content in as it is, so callers must escape text first. The 6 reserved characters are
// the two pairs of angle brackets, the slash and the line feed.
std::string Element(std::string_view name, const std::string& content) {
    std::string text;
    text.reserve(content.size() + 2 * name.size() + 6);
    text += '<';
    text += name;
    text += '>';
    text += content;
    text += "</";
    text += name;
    text += ">\n";
    return text;
}

std::string Text(const std::u16string& value) {
    return XmlText(value);
}

// libxml2 keeps the prefix apart from the name, so "soap:Body" matches "Body" whatever prefix the
// service chose.
bool IsElement(const xmlNode* node, const char* name) {
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Looks at direct children only and steps over the text nodes that blanks between elements
// produce.
const xmlNode* Child(const xmlNode* parent, const char* name) {
    for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (IsElement(child, name))
            return child;
    }
    return nullptr;
}

// A whole int32 in decimal, with blanks around it allowed.
std::optional<int32_t> ParseInt(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // from_chars accepts a minus sign but not a plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must have been used, so "42x" is refused, as is a number beyond the int32
    // range.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

// Three bytes become four characters of six bits each: "Man" gives "TWFu". No bytes give an empty
// string. The reserved size is exact, as a partial group is also padded to four.
std::string Base64(const uint8_t* bytes, size_t count) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((count + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        const uint32_t n =
            (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    // One byte is left over: its 8 bits fill two characters, the second padded with zero bits, so
    // "M" gives "TQ==". Two bytes fill three characters and take one '='.
    if (count - i == 1) {
        const uint32_t n = uint32_t{bytes[i]} << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (count - i == 2) {
        const uint32_t n = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

// Works in two passes: the first drops UTF-16 units that XML cannot carry, the second escapes the
// encoded UTF-8. Escaping single bytes works because the bytes of a multi-byte character are all
// 0x80 or above and never look like markup. "a<b" becomes "a&lt;b".
std::string XmlText(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    std::u16string kept;
    kept.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // XML 1.0 has no form for other control characters, lone surrogates or U+FFFE/U+FFFF.
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            continue;
        if (c == 0xFFFE || c == 0xFFFF)
            continue;
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A pair is kept whole and the index moves past its second half. D83D followed by 'A'
            // loses the D83D, and the 'A' is handled in the next round.
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                kept += c;
                kept += text[++i];
            }
            continue;
        }
        if (c >= 0xDC00 && c <= 0xDFFF)
            continue;
        kept += c;
    }
    std::string utf8;
    Platform::Utf8::Encode(kept, utf8);
    for (const char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // A parser turns a bare carriage return into a line feed.
            case '\r':
                out += "&#13;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

Report::Report() : info_(std::make_shared<Info>()) {
    CollectEnvironment();
}

void Report::CollectEnvironment() {
    Info& info = *info_;
    info.programVersion = Platform::Utf8::Decode(VORLA_VERSION_STRING);
    info.windowsVersion = SystemHelpers::GetOSDescription();
    info.officeVersions = SystemHelpers::GetInstalledOfficeVersions();
    info.internetExplorerVersion = SystemHelpers::GetInternetExplorerVersion();
    info.firefoxVersion = SystemHelpers::GetFirefoxVersion();
    info.defaultBrowser = SystemHelpers::GetDefaultBrowserName();
    info.processor = SystemHelpers::GetProcessorName();
    info.engineServerRunning = SystemHelpers::IsProcessRunning(u"printforge");
    info.availableMemoryMB = static_cast<int32_t>(SystemHelpers::GetAvailableMemoryMB());
    info.installationFolder = SystemHelpers::GetProgramFolder();
    info.freeDiskSpaceGB = static_cast<int32_t>(SystemHelpers::GetTempFreeSpaceGB());
}

// True only for Yes; Cancel and closing the window give false. Nothing is sent here.
bool Report::Confirm(wxWindow* parent) {
    BugReportInfoDialog dialog(*this, parent);
    return dialog.ShowModal() == wxID_OK;
}

void Report::SetAttachment(const uint8_t* bytes, size_t count) {
    info_->attachment.assign(bytes, bytes + count);
}

std::string Report::SoapAction(const std::string& xmlNamespace) {
    return xmlNamespace + std::string(kOperation);
}

// User and system text goes through Text to be escaped. Numbers, true or false and Base64 contain
// no markup characters and go in directly. The element names are what the service reads, so their
// spelling cannot be changed on this side alone.
std::string Report::RequestEnvelope(const std::string& xmlNamespace) const {
    const Info& info = *info_;
    std::string body;
    body += Element("title", Text(info.email));
    body += Element("description", Text(info.description));
    body += Element("projectName", Text(info.programVersion));
    body += Element("testerName", Text(info.reporterName));
    body += Element("windowsVersion", Text(info.windowsVersion));
    body += Element("msOffice", Text(info.officeVersions));
    body += Element("ieVersion", Text(info.internetExplorerVersion));
    body += Element("firefoxVersion", Text(info.firefoxVersion));
    body += Element("defaultBrowser", Text(info.defaultBrowser));
    body += Element("isPrintForgeStared", info.engineServerRunning ? "true" : "false");
    body += Element("cpu", Text(info.processor));
    body += Element("ram", std::to_string(info.availableMemoryMB));
    body += Element("installedPAth", Text(info.installationFolder));
    body += Element("availableSpace", std::to_string(info.freeDiskSpaceGB));
    body += Element("attachName", Text(info.attachmentName));
    body += Element("data", Base64(info.attachment.data(), info.attachment.size()));
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n<soap:Body>\n<" +
           std::string(kOperation) + " xmlns=\"" + Text(Platform::Utf8::Decode(xmlNamespace)) +
           "\">\n" + body + "</" + std::string(kOperation) + ">\n</soap:Body>\n</soap:Envelope>\n";
}

std::optional<int32_t> Report::ReadBugNumber(std::string_view answer) {
    // The shift binds first, so the limit is 1048576 bytes. It also keeps the size within the int
    // that xmlReadMemory takes.
    if (answer.empty() || answer.size() > 1 << 20)
        return std::nullopt;
    // No network and no entity expansion: the answer only names a number.
    xmlDoc* document =
        xmlReadMemory(answer.data(), static_cast<int>(answer.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document == nullptr)
        return std::nullopt;
    std::optional<int32_t> number;
    const xmlNode* envelope = xmlDocGetRootElement(document);
    const xmlNode* body = IsElement(envelope, "Envelope") ? Child(envelope, "Body") : nullptr;
    // Each level is checked before the next is read, so a fault or an answer of another shape
    // leaves the number empty.
    if (body != nullptr && Child(body, "Fault") == nullptr) {
        const xmlNode* response = Child(body, "AddNewBug_v2_1Response");
        const xmlNode* result =
            response != nullptr ? Child(response, "AddNewBug_v2_1Result") : nullptr;
        if (result != nullptr) {
            xmlChar* content = xmlNodeGetContent(result);
            if (content != nullptr) {
                // The number is parsed out before the text and then the document are freed;
                // libxml2 leaves freeing both to the caller.
                number = ParseInt(reinterpret_cast<const char*>(content));
                xmlFree(content);
            }
        }
    }
    xmlFreeDoc(document);
    return number;
}

bool Report::Send(int32_t& bugId) {
    return Send(bugId, ServiceSettings::Read());
}

bool Report::Send(int32_t& bugId, const ServiceSettings& settings) {
    // Set first, so that each early return leaves the caller with -1.
    bugId = -1;
    // The report carries the user's machine and documents' names: only to the service itself.
    if (settings.serviceAddress.rfind("https://", 0) != 0)
        return false;
    Core::HttpClient::Request request;
    request.url = settings.serviceAddress;
    request.headers = {"Content-Type: text/xml; charset=utf-8",
                       "SOAPAction: \"" + SoapAction(settings.xmlNamespace) + "\""};
    request.body = RequestEnvelope(settings.xmlNamespace);
    request.httpsOnly = true;
    request.caFile = settings.caFile;
    request.connectTimeout = settings.connectTimeoutSeconds;
    request.timeoutMilliseconds = settings.callTimeoutMilliseconds;
    long status = 0;
    std::string answer;
    // Any status but 200 is a failure, and its answer is not parsed.
    if (!Core::HttpClient::Exchange(request, status, answer) || status != 200)
        return false;
    if (const std::optional<int32_t> number = ReadBugNumber(answer))
        bugId = *number;
    // A service that answers -1 has not registered the report; any other number, 0 included,
    // counts as success.
    return bugId != -1;
}

}  // namespace ErrorReport
