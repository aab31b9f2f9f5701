#include "platform/printing/printer_list.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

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

// A paper size of the queue's printer description: the name it shows, its keyword's standard
// media name (empty when it has none) and its size in hundredths of a millimetre.
struct DescribedSize {
    std::string text;
    std::string standardName;
    int width = 0;
    int length = 0;
};

int HundredthsOfMm(float points) {
    return static_cast<int>(std::lround(points * 2540.0 / 72.0));
}

// Fetching a queue's description makes libcups ask for this host's name through
// gethostbyname, whose answer is one buffer for the whole process: lists made on several threads
// at once take turns for it.
std::mutex& DescriptionFetch() {
    static std::mutex mutex;
    return mutex;
}

// The papers the queue's printer description names, in the user's language where it has it;
// none for a queue without one (a raw or a driverless queue).
std::vector<DescribedSize> ReadDescribedSizes(http_t* http, const char* queue) {
    std::vector<DescribedSize> sizes;
// The description is read for its names alone, which the destination's media list lacks.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    std::unique_lock fetch(DescriptionFetch());
    const char* file = cupsGetPPD2(http, queue);
    if (file == nullptr)
        return sizes;
    const std::string copy = file;
    fetch.unlock();
    ppd_file_t* ppd = ppdOpenFile(copy.c_str());
    ::unlink(copy.c_str());
    if (ppd == nullptr)
        return sizes;
    ppdLocalize(ppd);
    if (ppd_option_t* option = ppdFindOption(ppd, "PageSize")) {
        for (int i = 0; i < option->num_choices; ++i) {
            const ppd_choice_t& choice = option->choices[i];
            const ppd_size_t* size = ppdPageSize(ppd, choice.choice);
            if (size == nullptr || size->width <= 0 || size->length <= 0)
                continue;
            DescribedSize described;
            described.text = choice.text[0] != '\0' ? choice.text : choice.choice;
            if (const pwg_media_t* media = pwgMediaForPPD(choice.choice))
                described.standardName = media->pwg;
            described.width = HundredthsOfMm(size->width);
            described.length = HundredthsOfMm(size->length);
            sizes.push_back(std::move(described));
        }
    }
    ppdClose(ppd);
#pragma GCC diagnostic pop
    return sizes;
}

// The name the description gives a medium: the size whose keyword stands for that medium, else
// the first of its size (the scheduler names a size it has no standard name for after its
// measures, "custom_182.74x256.47mm_..."); empty when the description has none.
std::string DescribedName(const std::vector<DescribedSize>& sizes, const cups_size_t& size) {
    std::string media = size.media;
    constexpr std::string_view kBorderless = "_borderless";
    if (media.size() > kBorderless.size() &&
        media.compare(media.size() - kBorderless.size(), kBorderless.size(), kBorderless) == 0)
        media.resize(media.size() - kBorderless.size());
    for (const DescribedSize& described : sizes)
        if (!described.standardName.empty() && described.standardName == media)
            return described.text;
    // The scheduler's measures are the description's, rounded once.
    for (const DescribedSize& described : sizes)
        if (std::abs(described.width - size.width) <= 1 &&
            std::abs(described.length - size.length) <= 1)
            return described.text;
    return {};
}

struct ConnectionCloser {
    void operator()(http_t* http) const { httpClose(http); }
};

void ReadCapabilities(cups_dest_t& dest, PrinterInfo& printer) {
    // A connection of its own: the media names are put into words only over one, never over
    // the default connection.
    const std::unique_ptr<http_t, ConnectionCloser> connection(httpConnect2(
        cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr));
    http_t* http = connection ? connection.get() : CUPS_HTTP_DEFAULT;
    cups_dinfo_t* info = cupsCopyDestInfo(http, &dest);
    if (info == nullptr)
        return;
    printer.reachable = true;
    const std::vector<DescribedSize> described = ReadDescribedSizes(http, dest.name);
    cups_size_t fallback;
    if (cupsGetDestMediaDefault(http, &dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &fallback))
        printer.defaultMedia = fallback.media;
    const int count = cupsGetDestMediaCount(http, &dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i) {
        cups_size_t size;
        if (!cupsGetDestMediaByIndex(http, &dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            continue;
        PrinterPaper paper;
        paper.media = size.media;
        // CUPS measures in hundredths of a millimetre.
        paper.width = static_cast<int32_t>(std::lround(size.width / 10.0));
        paper.length = static_cast<int32_t>(std::lround(size.length / 10.0));
        if (paper.width <= 0 || paper.length <= 0)
            continue;
        // A medium offered with and without borders, or in several types or trays, is one paper.
        const auto listed = std::find_if(
            printer.papers.begin(), printer.papers.end(), [&paper](const PrinterPaper& other) {
                return other.width == paper.width && other.length == paper.length;
            });
        if (listed != printer.papers.end()) {
            // The one the printer takes when none is asked for stands for them all.
            if (paper.media == printer.defaultMedia)
                listed->media = paper.media;
            continue;
        }
        paper.name = DescribedName(described, size);
        if (paper.name.empty()) {
            const char* shown =
                cupsLocalizeDestMedia(http, &dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
            paper.name = shown != nullptr ? shown : size.media;
        }
        printer.papers.push_back(std::move(paper));
    }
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
