/*
 * Asks the update web service over SOAP for its version text and decides whether that text
 * announces a newer build. Settings::Read supplies the address, GetVersionInfo posts
 * RequestEnvelope with the SoapAction header, and ReadResult cuts the result out of the XML answer
 * and unescapes it. Compare then searches this text for small tags of its own and takes out the
 * download address, which it does not check: IsSafeDownloadAddress is a separate test, to be made
 * before the address is opened. A failed call gives an empty optional, and the functions share no
 * state beyond the arguments they are given.
 */
#include "app/shell/frame/update_check.h"

#include "app/shell/frame/association_dialog.h"
#include "common/registry/registry.h"
#include "engine/net/http/http_client.h"
#include "platform/utf8/utf8.h"

namespace UpdateCheck {

namespace {

constexpr char kDefaultEndpoint[] = "https://update.vorla-pdf.example/UpdateService/Service.asmx";
constexpr char kDefaultNamespace[] = "https://update.vorla-pdf.example/";

// An empty value in the registry counts as a missing one, so clearing a setting brings its default
// back.
std::string ReadSetting(const char16_t* name, const char* fallback) {
    std::u16string value;
    const std::u16string key = std::u16string(kShellSettingsKey) + u"\\Update Service";
    if (Registry::ReadString(HKEY_CURRENT_USER, key, name, value) && !value.empty()) {
        std::string text;
        Platform::Utf8::Encode(value, text);
        return text;
    }
    return fallback;
}

// The characters of XML text, with the five predefined entities and character references
// resolved.
std::string Unescape(std::string_view text) {
    // One pass from left to right: what a replacement produced is not looked at again, so
    // "&amp;lt;" becomes "&lt;" and not "<".
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        if (end == std::string_view::npos) {
            // Without a ";" further on there is no reference left to resolve, and the rest is kept
            // as it stands, "&" included.
            out += text.substr(i);
            break;
        }
        const std::string_view entity = text.substr(i + 1, end - i - 1);
        if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "amp")
            out += '&';
        else if (entity == "quot")
            out += '"';
        else if (entity == "apos")
            out += '\'';
        else if (!entity.empty() && entity[0] == '#') {
            const bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
            uint32_t code = 0;
            for (const char c : entity.substr(hex ? 2 : 1)) {
                const int digit = c >= '0' && c <= '9'          ? c - '0'
                                  : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                : -1;
                if (digit < 0 || code > 0x10FFFF)
                    break;
                code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
            }
            std::u16string unit;
            // UTF-16 needs a surrogate pair above U+FFFF: "&#x1F600;" gives code 0x1F600, less
            // 0x10000 is 0xF600, whose upper bits make 0xD83D and whose lower ten bits make
            // 0xDE00.
            if (code >= 0x10000) {
                unit += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
                unit += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                unit += static_cast<char16_t>(code);
            }
            // This counts on Encode appending, because out already holds the text before the
            // reference.
            Platform::Utf8::Encode(unit, out);
        } else {
            // An unknown name is copied whole, from "&" to ";".
            out += text.substr(i, end - i + 1);
        }
        i = end;
    }
    return out;
}

// The content of the first element of that local name (any prefix); nothing without one.
std::optional<std::string_view> ElementContent(std::string_view text, std::string_view name) {
    // Tags are visited in document order and at any depth, since only the tag itself is skipped
    // and not its content. Names are compared with their case.
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        std::size_t nameStart = at + 1;
        // The "/" among the stops makes the name of an end tag empty: "</soap:Body>" yields "",
        // which matches none of the names asked for here.
        std::size_t nameEnd = text.find_first_of(" \t\r\n/>", nameStart);
        if (nameEnd == std::string_view::npos)
            return std::nullopt;
        std::string_view tag = text.substr(nameStart, nameEnd - nameStart);
        if (const std::size_t colon = tag.find(':'); colon != std::string_view::npos)
            tag = tag.substr(colon + 1);
        const std::size_t close = text.find('>', nameEnd);
        if (close == std::string_view::npos)
            return std::nullopt;
        if (tag == name) {
            // An empty element such as "<Fault/>" is found but has no content, which a caller can
            // tell from nullopt.
            if (text[close - 1] == '/')
                return std::string_view();
            // The end tag is looked up with the prefix of the start tag, so "<soap:Body>" is
            // closed by "</soap:Body".
            const std::string qualified(text.substr(nameStart, nameEnd - nameStart));
            const std::size_t end = text.find("</" + qualified, close + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            return text.substr(close + 1, end - close - 1);
        }
        at = close;
    }
    return std::nullopt;
}

// The decimal number at the start of the text, as far as there are digits.
uint32_t LeadingNumber(std::u16string_view text) {
    uint32_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + static_cast<uint32_t>(c - u'0');
    }
    return value;
}

// The value after the first occurrence of the tag, up to the next "<"; nothing without the tag.
std::optional<std::u16string_view> TagValue(std::u16string_view result, std::u16string_view tag) {
    const std::size_t at = result.find(tag);
    if (at == std::u16string_view::npos)
        return std::nullopt;
    const std::size_t start = at + tag.size();
    // Stopping at any "<" lets "<main>1<minor>0" and "<main>1</main>" both give "1"; the last
    // value may run to the end of the text.
    const std::size_t end = result.find(u'<', start);
    return result.substr(
        start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
}

}  // namespace

Settings Settings::Read() {
    Settings settings;
    settings.endpoint = ReadSetting(u"Endpoint", kDefaultEndpoint);
    settings.xmlNamespace = ReadSetting(u"Namespace", kDefaultNamespace);
    settings.caFile = ReadSetting(u"CA File", "");
    return settings;
}

std::array<uint32_t, 4> SplitVersion(std::string_view version) {
    std::array<uint32_t, 4> numbers{0, 0, 0, 0};
    for (std::size_t index = 0; index < numbers.size() && !version.empty(); ++index) {
        const std::size_t dot = version.find('.');
        const std::string_view piece = version.substr(0, dot);
        uint32_t value = 0;
        for (const char c : piece) {
            if (c < '0' || c > '9')
                break;
            value = value * 10 + static_cast<uint32_t>(c - '0');
        }
        numbers[index] = value;
        // Without a further dot the text becomes empty and the loop ends: "0.1.0" leaves the
        // fourth number at its initial 0. A fifth piece is ignored.
        version = dot == std::string_view::npos ? std::string_view() : version.substr(dot + 1);
    }
    return numbers;
}

std::string RequestEnvelope(const Settings& settings) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
           "<soap:Body>\n<GetVersionInfo xmlns=\"" +
           settings.xmlNamespace +
           "\">\n<productID>1</productID>\n</GetVersionInfo>\n</soap:Body>\n</soap:Envelope>\n";
}

std::string SoapAction(const Settings& settings) {
    std::string action = settings.xmlNamespace;
    // The slash is added only where it is missing: "urn:x" gives "urn:x/GetVersionInfo", and a
    // namespace that ends in "/" gets no second one.
    if (!action.empty() && action.back() != '/')
        action += '/';
    return action + "GetVersionInfo";
}

std::optional<std::u16string> ReadResult(std::string_view answer) {
    const std::optional<std::string_view> body = ElementContent(answer, "Body");
    if (!body || ElementContent(*body, "Fault"))
        return std::nullopt;
    const std::optional<std::string_view> response =
        ElementContent(*body, "GetVersionInfoResponse");
    if (!response)
        return std::nullopt;
    const std::optional<std::string_view> result =
        ElementContent(*response, "GetVersionInfoResult");
    if (!result)
        return std::nullopt;
    // Unescaping comes last, because the "<" characters it brings out would otherwise be read as
    // elements. "&lt;main&gt;1" becomes "<main>1", the form that Compare searches.
    return Platform::Utf8::Decode(Unescape(*result));
}

std::optional<std::u16string> GetVersionInfo(const Settings& settings) {
    // The answer decides what the desktop opens: it must come from the service itself.
    if (settings.endpoint.rfind("https://", 0) != 0)
        return std::nullopt;
    Core::HttpClient::Request request;
    request.url = settings.endpoint;
    request.headers = {"Content-Type: text/xml; charset=utf-8",
                       "SOAPAction: \"" + SoapAction(settings) + "\""};
    request.body = RequestEnvelope(settings);
    request.httpsOnly = true;
    request.caFile = settings.caFile;
    request.timeoutMilliseconds = kTimeoutMilliseconds;
    long status = 0;
    std::string answer;
    // A fault sent with status 500 ends here with its body unread; one sent with status 200 is
    // left to ReadResult.
    if (!Core::HttpClient::Exchange(request, status, answer) || status != 200)
        return std::nullopt;
    return ReadResult(answer);
}

int Compare(std::u16string_view result, const std::array<uint32_t, 4>& own, std::u16string& url) {
    const std::optional<std::u16string_view> address = TagValue(result, u"<url>");
    // Set before any return, so the caller gets the address, or an empty string in place of an old
    // value, even when the outcome is 0.
    url = address ? std::u16string(*address) : std::u16string();
    const std::u16string_view tags[] = {u"<main>", u"<minor>", u"<build1>", u"<build2>"};
    for (std::size_t index = 0; index < 4; ++index) {
        const std::optional<std::u16string_view> value = TagValue(result, tags[index]);
        // A missing tag matches where this program's own number is 0 too.
        const uint32_t number = value ? LeadingNumber(*value) : 0;
        // The first three numbers must be equal, so a greater main number also gives 0. Only then
        // does build2 decide: against an own 41714, 41715 gives 1 and 41714 gives 0.
        if (index < 3) {
            if (number != own[index])
                return 0;
        } else {
            return number > own[index] ? 1 : 0;
        }
    }
    return 0;
}

bool IsSafeDownloadAddress(std::u16string_view url) {
    constexpr std::u16string_view scheme = u"https://";
    // This refuses the bare scheme with nothing behind it, and keeps url[i] below within the text.
    if (url.size() <= scheme.size())
        return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        // Schemes are case-insensitive, so ASCII capitals are folded before the comparison.
        char16_t c = url[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != scheme[i])
            return false;
    }
    // No blanks or control characters that a shell or an opener might split at.
    for (const char16_t c : url) {
        if (c <= u' ' || c == 0x7F)
            return false;
    }
    return true;
}

}  // namespace UpdateCheck
