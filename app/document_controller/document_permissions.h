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
    const std::shared_ptr<Core::CryptSystem>& GetSecurity() const noexcept { return security_; }

private:
    std::shared_ptr<Core::CryptSystem> security_;
    uint32_t permissionBits_ = 0xFFFFFFFFu;
    uint32_t operationMask_ = 0;
    uint32_t switches_ = 0;
};
