#include "platform/printing/printer_list.h"

#include <cups/cups.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Platform {

namespace {

// The values of a "-supported" attribute of the destination, and its default.
void ReadOption(http_t* http, cups_dest_t& dest, cups_dinfo_t* info, const char* name,
                std::vector<std::string>& values, std::string& defaultValue) {
    if (ipp_attribute_t* attribute = cupsFindDestSupported(http, &dest, info, name)) {
        const int count = ippGetCount(attribute);
        for (int i = 0; i < count; ++i) {
            if (ippGetValueTag(attribute) == IPP_TAG_ENUM ||
                ippGetValueTag(attribute) == IPP_TAG_INTEGER) {
                const int value = ippGetInteger(attribute, i);
                const char* keyword = ippEnumString(name, value);
                values.emplace_back(keyword != nullptr ? keyword : std::to_string(value));
            } else if (const char* text = ippGetString(attribute, i, nullptr)) {
                values.emplace_back(text);
            }
        }
    }
    if (ipp_attribute_t* attribute = cupsFindDestDefault(http, &dest, info, name)) {
        if (ippGetValueTag(attribute) == IPP_TAG_ENUM ||
            ippGetValueTag(attribute) == IPP_TAG_INTEGER) {
            const int value = ippGetInteger(attribute, 0);
            const char* keyword = ippEnumString(name, value);
            defaultValue = keyword != nullptr ? keyword : std::to_string(value);
        } else if (const char* text = ippGetString(attribute, 0, nullptr)) {
            defaultValue = text;
        }
    }
}

void ReadCapabilities(cups_dest_t& dest, PrinterInfo& printer) {
    http_t* http = CUPS_HTTP_DEFAULT;
    cups_dinfo_t* info = cupsCopyDestInfo(http, &dest);
    if (info == nullptr)
        return;
    printer.reachable = true;
    const int count = cupsGetDestMediaCount(http, &dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i) {
        cups_size_t size;
        if (!cupsGetDestMediaByIndex(http, &dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            continue;
        PrinterPaper paper;
        paper.media = size.media;
        const char* shown =
            cupsLocalizeDestMedia(http, &dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
        paper.name = shown != nullptr ? shown : size.media;
        // CUPS measures in hundredths of a millimetre.
        paper.width = static_cast<int32_t>(std::lround(size.width / 10.0));
        paper.length = static_cast<int32_t>(std::lround(size.length / 10.0));
        if (paper.width > 0 && paper.length > 0)
            printer.papers.push_back(std::move(paper));
    }
    cups_size_t fallback;
    if (cupsGetDestMediaDefault(http, &dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &fallback))
        printer.defaultMedia = fallback.media;
    ReadOption(http, dest, info, CUPS_MEDIA_SOURCE, printer.sources, printer.defaultSource);
    for (const char* name : {CUPS_PRINT_COLOR_MODE, CUPS_SIDES, CUPS_PRINT_QUALITY}) {
        PrinterOption option;
        option.name = name;
        ReadOption(http, dest, info, name, option.values, option.defaultValue);
        // An option with one value offers no choice.
        if (option.values.size() > 1)
            printer.options.push_back(std::move(option));
    }
    cupsFreeDestInfo(info);
}

// What the scheduler says of the printer's state, such as why it was stopped: a list of
// destinations does not hold it.
std::string ReadStateMessage(const cups_dest_t& dest) {
    const char* uri = cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
    if (uri == nullptr)
        return {};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    std::string message;
    // The request is freed with its answer, or by the call when there is none.
    if (ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")) {
        if (ipp_attribute_t* attribute =
                ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            if (const char* text = ippGetString(attribute, 0, nullptr))
                message = text;
        ippDelete(response);
    }
    return message;
}

}  // namespace

std::vector<PrinterInfo> ListPrinters() {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<PrinterInfo> printers;
    for (int i = 0; i < count; ++i) {
        // Instances are settings of a queue, not printers of their own.
        if (dests[i].instance != nullptr)
            continue;
        cups_dest_t& dest = dests[i];
        PrinterInfo printer;
        printer.name = dest.name;
        const char* description = cupsGetOption("printer-info", dest.num_options, dest.options);
        printer.description =
            description != nullptr && *description != '\0' ? description : dest.name;
        printer.isDefault = dest.is_default != 0;
        if (const char* state = cupsGetOption("printer-state", dest.num_options, dest.options))
            printer.state = std::atoi(state);
        printer.stateMessage = ReadStateMessage(dest);
        ReadCapabilities(dest, printer);
        printers.push_back(std::move(printer));
    }
    cupsFreeDests(count, dests);
    std::stable_partition(printers.begin(), printers.end(),
                          [](const PrinterInfo& printer) { return printer.isDefault; });
    return printers;
}

}  // namespace Platform
