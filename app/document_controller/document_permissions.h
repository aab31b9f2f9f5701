#pragma once

#include <cstdint>
#include <memory>

namespace Core {
class CryptSystem;
}

// The permission guard of one document: the engine file's security handler, its permission
// bits and the per-operation switches (operation kinds 1 print ... 28 form design).
class DocumentPermissions {
public:
    // Takes the handler (empty for an unencrypted file) and its permission bits, and turns
    // every operation switch on.
    void SetSecurity(std::shared_ptr<Core::CryptSystem> security);
    // The kind's bit of the operation mask; every bit is set once a document is loaded.
    bool IsEnabled(uint32_t kind) const { return kind < 32 && (operationMask_ >> kind & 1u) != 0; }
    bool IsOperationOn(uint32_t kind) const { return kind < 32 && (switches_ >> kind & 1u) != 0; }
    uint32_t GetPermissionBits() const noexcept { return permissionBits_; }

    // Whether the operation kind (0 high-quality print ... 28 form design) is permitted: always
    // with owner access (the empty owner password), else by the permission bits; a kind above
    // 28 is allowed. A refusal with `report` shows the permission dialog while the kind's
    // report flag is set; ticking its box there clears the flag, so later refusals are silent.
    bool IsAllowed(uint32_t kind, bool report);
    // The text (UI text id) shown when the kind is refused; 0 for a kind without one.
    static uint32_t RefusalText(uint32_t kind);
    // Whether the permission bits allow the kind, owner access aside.
    static bool BitsAllow(uint32_t kind, uint32_t bits);
    // What the refusal dialog shows it with; the program's dialog unless replaced (tests).
    // Answers whether the user chose to be silent about the kind from now on.
    using Reporter = bool (*)(uint32_t textId);
    static void SetReporter(Reporter reporter);
    const std::shared_ptr<Core::CryptSystem>& GetSecurity() const noexcept { return security_; }

private:
    std::shared_ptr<Core::CryptSystem> security_;
    uint32_t permissionBits_ = 0xFFFFFFFFu;
    uint32_t operationMask_ = 0;
    uint32_t switches_ = 0;
};
