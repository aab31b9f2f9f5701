#include "platform/printing/printer_list.h"

#include <cups/cups.h>

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

void ReadPapers(cups_dest_t& dest, PrinterInfo& printer) {
    http_t* http = CUPS_HTTP_DEFAULT;
    if (cups_dinfo_t* info = cupsCopyDestInfo(http, &dest)) {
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
        cupsFreeDestInfo(info);
    }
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
        PrinterInfo printer;
        printer.name = dests[i].name;
        printer.isDefault = dests[i].is_default != 0;
        ReadPapers(dests[i], printer);
        printers.push_back(std::move(printer));
    }
    cupsFreeDests(count, dests);
    std::stable_partition(printers.begin(), printers.end(),
                          [](const PrinterInfo& printer) { return printer.isDefault; });
    return printers;
}

}  // namespace Platform
