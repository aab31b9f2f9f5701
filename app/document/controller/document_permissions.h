#pragma once

#include <bitset>
#include <cstdint>
#include <memory>

#include "app/document/permission_rules/permission_rules.h"

namespace Core {
class CryptSystem;
}

// The permission guard of one document: may the user perform an operation of a given kind? Owner
// access allows everything; otherwise the P value of the encryption decides, and a refusal tells
// the user in a notice that can be turned off per kind.
class DocumentPermissions {
public:
    // P when nothing is attached: every bit set except 0x1, 0x2 and 0x400.
    static constexpr int32_t kDefaultPermissions = PermissionRules::kEverything;

    DocumentPermissions();

    // Takes the document's security handler (empty or unencrypted: no restriction) and its P,
    // and turns every kind's notice on again.
    void Attach(std::shared_ptr<Core::CryptSystem> security);
    // Whether a document is attached and the kind is offered: command update functions enable a
    // kind's commands only then.
    bool IsEnabled(uint32_t kind) const { return attached_ && IsOffered(kind); }
    // The kind's notice flag: cleared once the user asks not to be told again.
    bool IsOffered(uint32_t kind) const { return kind < 32 && notices_.test(kind); }
    int32_t GetPermissions() const noexcept { return permissions_; }

    // The verdict for the kind (0..28; above is allowed): always true with owner access (the
    // empty owner password), else by P. A refusal with `report` goes to ReportDenied; the
    // notice never changes the verdict.
    bool IsAllowed(uint32_t kind, bool report);
    // Shows the kind's notice unless the user turned it off; a tick in its box turns it off.
    void ReportDenied(uint32_t kind);

    // The text (UI text id) and the picture (PNG resource) of the kind's notice; 0 above 28.
    static uint32_t RefusalText(uint32_t kind) { return PermissionRules::RefusalText(kind); }
    static uint32_t RefusalPicture(uint32_t kind) { return PermissionRules::RefusalPicture(kind); }
    // Whether P allows the kind, owner access aside.
    static bool BitsAllow(uint32_t kind, uint32_t bits) {
        return PermissionRules::Allows(kind, bits);
    }

    // What shows the notice; the program's dialog unless replaced (tests). Answers whether the
    // user chose to be silent about the kind from now on.
    using Reporter = bool (*)(uint32_t textId);
    static void SetReporter(Reporter reporter);
    const std::shared_ptr<Core::CryptSystem>& GetSecurity() const noexcept { return security_; }

private:
    std::shared_ptr<Core::CryptSystem> security_;
    int32_t permissions_ = kDefaultPermissions;
    std::bitset<32> notices_;
    bool attached_ = false;
};
