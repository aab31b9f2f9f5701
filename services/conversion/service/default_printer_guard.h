#pragma once

#include <cstdint>
#include <string>

// Makes the virtual printer the user's default printer while it lives, and gives the former
// default back when it goes. The defaults are the user's own CUPS destinations (lpoptions): a
// user without a default of their own has the server's (lpadmin -d), or none, and has that
// again when the guard goes. Must run as the user.
class DefaultPrinterGuard {
public:
    DefaultPrinterGuard(uint32_t sessionId, const std::string& virtualQueue);
    ~DefaultPrinterGuard();
    DefaultPrinterGuard(const DefaultPrinterGuard&) = delete;
    DefaultPrinterGuard& operator=(const DefaultPrinterGuard&) = delete;

    uint32_t SessionId() const noexcept { return sessionId_; }
    // The user's own former default; empty when the user had none.
    const std::string& Remembered() const noexcept { return remembered_; }

    // The user's own default destination, empty when the user has none (or one that names no
    // destination any more); false when the destinations cannot be read.
    static bool GetDefaultPrinter(std::string& name);
    // Makes the destination the user's own default, or, with an empty name, leaves the user
    // without one; false when the destination is not there or the choice cannot be written.
    static bool SetDefaultPrinter(const std::string& name);

private:
    std::string remembered_;
    // Whether the former default could be read, so that there is something to give back.
    bool known_ = false;
    uint32_t sessionId_;
};
