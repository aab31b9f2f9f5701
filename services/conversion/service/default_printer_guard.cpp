#include "services/conversion/service/default_printer_guard.h"

#include <cups/cups.h>

#include "common/logger/logger.h"
#include "platform/utf8/utf8.h"

namespace {

void Log(std::u16string_view text) {
    Logger::Instance().WriteLine(text);
}

}  // namespace

bool DefaultPrinterGuard::GetDefaultPrinter(std::string& name) {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    bool found = false;
    for (int i = 0; i < count; ++i) {
        if (dests[i].is_default && dests[i].instance == nullptr) {
            name = dests[i].name;
            found = true;
            break;
        }
    }
    cupsFreeDests(count, dests);
    return found;
}

bool DefaultPrinterGuard::SetDefaultPrinter(const std::string& name) {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const bool chosen = dests[i].instance == nullptr && name == dests[i].name;
        dests[i].is_default = chosen ? 1 : 0;
        found = found || chosen;
    }
    const bool written = found && cupsSetDests2(CUPS_HTTP_DEFAULT, count, dests) == 0;
    cupsFreeDests(count, dests);
    return written;
}

DefaultPrinterGuard::DefaultPrinterGuard(uint32_t sessionId, const std::string& virtualQueue)
    : sessionId_(sessionId) {
    Log(u"DefaultPrinterGuard::DefaultPrinterGuard() construction has started");
    std::string current;
    if (!GetDefaultPrinter(current)) {
        Log(u"GetDefaultPrinter has failed");
        return;
    }
    remembered_ = current;
    Log(u"Old default printer is " + Platform::Utf8::Decode(current));
    if (!SetDefaultPrinter(virtualQueue))
        Log(u"SetDefaultPrinter printer has failed.");
    Log(u"DefaultPrinterGuard::DefaultPrinterGuard() construction has been completed");
}

DefaultPrinterGuard::~DefaultPrinterGuard() {
    Log(u"DefaultPrinterGuard::~DefaultPrinterGuard() destruction has started");
    if (!remembered_.empty() && !SetDefaultPrinter(remembered_))
        Log(u"SetDefaultPrinter printer has failed.");
    Log(u"DefaultPrinterGuard::~DefaultPrinterGuard() destruction has been completed");
}
