#pragma once

#include <cstdint>
#include <string>

// Makes the virtual printer the user's default printer while it lives, and gives the former
// default back when it goes. The defaults are the user's own CUPS destinations (lpoptions).
// Must run as the user.
class DefaultPrinterGuard {
public:
    DefaultPrinterGuard(uint32_t sessionId, const std::string& virtualQueue);
    ~DefaultPrinterGuard();
    DefaultPrinterGuard(const DefaultPrinterGuard&) = delete;
    DefaultPrinterGuard& operator=(const DefaultPrinterGuard&) = delete;

    uint32_t SessionId() const noexcept { return sessionId_; }
    const std::string& Remembered() const noexcept { return remembered_; }

    // The user's default destination; false when there is none.
    static bool GetDefaultPrinter(std::string& name);
    // Makes the destination the user's default; false when it is not there.
    static bool SetDefaultPrinter(const std::string& name);

private:
    std::string remembered_;
    uint32_t sessionId_;
};
