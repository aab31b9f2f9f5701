#include "services/conversion/service/default_printer_guard.h"

#include <cups/cups.h>

#include <string_view>

#include "common/logger/logger.h"
#include "platform/utf8/utf8.h"

namespace {

void Log(std::u16string_view text) {
    Logger::Instance().WriteLine(text);
}

// The destinations as the user sees them; freed with the object.
class Destinations {
public:
    Destinations() : count_(cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_)) {}
    ~Destinations() { cupsFreeDests(count_, dests_); }
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;

    int Count() const noexcept { return count_; }
    cups_dest_t* Dests() const noexcept { return dests_; }
    // The default the user sees: the user's own, else the server's; null for none.
    const char* Effective() const {
        for (int i = 0; i < count_; ++i) {
            if (dests_[i].is_default && dests_[i].instance == nullptr)
                return dests_[i].name;
        }
        return nullptr;
    }

private:
    cups_dest_t* dests_ = nullptr;
    int count_;
};

}  // namespace

bool DefaultPrinterGuard::GetDefaultPrinter(std::string& name) {
    const Destinations dests;
    // The virtual printer is one of them whenever the service runs: none means no answer.
    if (dests.Count() == 0)
        return false;
    const char* effective = dests.Effective();
    // The server's default (or the environment's) is no choice of the user's: it stays
    // whatever the guard does.
    const char* server = cupsGetDefault2(CUPS_HTTP_DEFAULT);
    const bool own =
        effective != nullptr && (server == nullptr || std::string_view(server) != effective);
    name = own ? effective : "";
    return true;
}

bool DefaultPrinterGuard::SetDefaultPrinter(const std::string& name) {
    const Destinations dests;
    if (dests.Count() == 0)
        return false;
    bool found = name.empty();
    for (int i = 0; i < dests.Count(); ++i) {
        const bool chosen = dests.Dests()[i].instance == nullptr && name == dests.Dests()[i].name;
        dests.Dests()[i].is_default = chosen ? 1 : 0;
        found = found || chosen;
    }
    return found && cupsSetDests2(CUPS_HTTP_DEFAULT, dests.Count(), dests.Dests()) == 0;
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
    known_ = true;
    Log(u"Old default printer is " +
        (current.empty() ? std::u16string(u"(none)") : Platform::Utf8::Decode(current)));
    if (!SetDefaultPrinter(virtualQueue))
        Log(u"SetDefaultPrinter printer has failed.");
    Log(u"DefaultPrinterGuard::DefaultPrinterGuard() construction has been completed");
}

DefaultPrinterGuard::~DefaultPrinterGuard() {
    Log(u"DefaultPrinterGuard::~DefaultPrinterGuard() destruction has started");
    // A former default that went meanwhile leaves the user with none rather than with ours.
    if (known_ && !SetDefaultPrinter(remembered_) &&
        (remembered_.empty() || !SetDefaultPrinter("")))
        Log(u"SetDefaultPrinter printer has failed.");
    Log(u"DefaultPrinterGuard::~DefaultPrinterGuard() destruction has been completed");
}
