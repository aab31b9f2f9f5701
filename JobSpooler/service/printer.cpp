/*
 * Reads and changes a CUPS queue through IPP requests on the process's default CUPS connection.
 * The constructor derives the queue name and queries the queue once, so a missing queue gives an
 * exception and no object. No attributes are kept: GetInfo asks the server anew on each call, and
 * GetPortName takes the device URI from such an answer.
 */
#include "JobSpooler/service/printer.h"

#include <cups/cups.h>
#include <errno.h>

#include <algorithm>

#include "Common/errors/system_error.h"
#include "Common/strings/utf8.h"

namespace {

constexpr char16_t kSource[] = u"JobSpooler/Printer";

std::string PrinterUri(const std::string& queue) {
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.c_str());
    return uri;
}

// One value of an attribute as text.
std::string ValueText(ipp_attribute_t* attribute, int index) {
    switch (ippGetValueTag(attribute)) {
        case IPP_TAG_INTEGER:
        case IPP_TAG_ENUM:
            return std::to_string(ippGetInteger(attribute, index));
        case IPP_TAG_BOOLEAN:
            return ippGetBoolean(attribute, index) ? "true" : "false";
        default: {
            // ippGetString gives null for values that are not strings, such as ranges, and these
            // become empty text.
            const char* text = ippGetString(attribute, index, nullptr);
            return text != nullptr ? text : "";
        }
    }
}

// Get-Printer-Attributes of every attribute; null when the queue does not answer.
ipp_t* QueryAttributes(const std::string& queue) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(queue).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "all");
    // cupsDoRequest frees the request whatever the outcome, so only the response is left to
    // delete.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    // IPP's success codes used here run from 0 to this one, 2. ippDelete accepts null, so no
    // answer and a refusal share the branch.
    if (response == nullptr || ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(response);
        return nullptr;
    }
    // The caller owns the response and must delete it.
    return response;
}

}  // namespace

std::string Printer::QueueNameOf(const std::u16string& name) {
    std::string queue;
    Common::Utf8::Encode(name, queue);
    std::replace(queue.begin(), queue.end(), ' ', '_');
    return queue;
}

Printer::Printer(const std::u16string& name) : name_(name), queue_(QueueNameOf(name)) {
    ipp_t* response = QueryAttributes(queue_);
    if (response == nullptr)
        throw Common::SystemError(kSource, 49, ENOENT);
    ippDelete(response);
    open_ = true;
}

Printer::~Printer() = default;

bool Printer::GetInfo(Info& info) {
    if (!open_)
        return false;
    ipp_t* response = QueryAttributes(queue_);
    if (response == nullptr)
        return false;
    // Cleared only once an answer is there, so a failed query leaves the caller's map as it was.
    info.clear();
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute != nullptr;
         attribute = ippNextAttribute(response)) {
        const char* name = ippGetName(attribute);
        // Separators between groups have no name, and the operation group describes the answer,
        // not the printer.
        if (name == nullptr || ippGetGroupTag(attribute) != IPP_TAG_PRINTER)
            continue;
        std::string value;
        for (int i = 0; i < ippGetCount(attribute); ++i)
            value += (i > 0 ? "," : "") + ValueText(attribute, i);
        info[name] = value;
    }
    ippDelete(response);
    return true;
}

bool Printer::SetInfo(const Info& info) {
    if (!open_)
        return false;
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(queue_).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    for (const auto& [name, value] : info) {
        // The map holds plain text, so the name picks the tag: device-uri goes as a URI, any other
        // name as text.
        const ipp_tag_t tag = name == "device-uri" ? IPP_TAG_URI : IPP_TAG_TEXT;
        ippAddString(request, IPP_TAG_PRINTER, tag, name.c_str(), nullptr, value.c_str());
    }
    // Changing a queue is an administrative operation, which CUPS takes at /admin/.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/");
    const bool done =
        response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
    ippDelete(response);
    return done;
}

std::u16string Printer::GetPortName() {
    Info info;
    // GetInfo is virtual, so a derived class's answer decides the port too.
    if (!GetInfo(info))
        return {};
    auto found = info.find("device-uri");
    return found == info.end() ? std::u16string() : Common::Utf8::Decode(found->second);
}
