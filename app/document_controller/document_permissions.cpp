/*
 * Decides whether an operation is allowed by looking its kind up in a rule table and testing the
 * rule against the permission bits taken from the file's security handler. SetSecurity must run
 * first: a guard without a handler allows everything. IsAllowed then passes owner access, asks
 * BitsAllow and, on a refusal, may call the reporter, whose answer can silence that kind. The
 * switches belong to one guard, but the reporter is shared by all guards.
 */
#include "app/document_controller/document_permissions.h"

#include <wx/app.h>

#include <iterator>

#include "app/document_controller/permission_dialog.h"
#include "app/localization/localization.h"

#include "security/crypt_params.h"
#include "security/crypt_system.h"

namespace {

// Bit 10 of /P: extraction for accessibility.
constexpr uint32_t kAccessibilityBit = 512;

}  // namespace

void DocumentPermissions::SetSecurity(std::shared_ptr<Core::CryptSystem> security) {
    security_ = std::move(security);
    // Set back first, so that an unencrypted file does not inherit the bits of an earlier
    // encrypted one.
    permissionBits_ = 0xFFFFFFFFu;
    if (security_ && security_->IsEncrypted()) {
        const Core::CryptParams params = security_->GetParams();
        permissionBits_ = static_cast<uint32_t>(params.GetP());
        // From revision 5 on the accessibility bit is always set and means nothing: copying
        // then follows the copy bit alone, or no such file could refuse it.
        if (params.GetR() >= 5)
            permissionBits_ &= ~kAccessibilityBit;
    }
    // Both masks are zero until this runs. A further call also brings back the reports the user
    // had silenced.
    operationMask_ = 0xFFFFFFFFu;
    switches_ = 0xFFFFFFFFu;
}

namespace {

// By kind: the bits that allow it (any of `any`, and all of `all`), and the refusal's text.
struct KindRule {
    uint32_t any;
    uint32_t all;
    uint32_t text;
};

constexpr uint32_t kPrint = 4, kModify = 8, kCopy = 16, kAnnotate = 32, kFill = 256, kExtract = 512,
                   kAssemble = 1024, kHighPrint = 2048;

// The index is the operation kind, so the order of the rows matters and a new kind belongs at the
// end.
constexpr KindRule kRules[] = {
    {kHighPrint, 0, 3552},
    {kPrint, 0, 3553},
    {kAssemble | kModify, 0, 3554},
    {kAssemble | kModify, 0, 3555},
    {kAssemble | kModify, 0, 3556},
    {kModify, 0, 3557},
    {kCopy | kExtract, 0, 3558},
    {kCopy | kExtract, kModify, 3559},
    {kModify, 0, 3560},
    {kModify, 0, 3561},
    {kModify, 0, 3562},
    {kModify, 0, 3563},
    {kModify, 0, 3564},
    {kModify, 0, 3565},
    {kModify, 0, 3566},
    {kModify, 0, 3567},
    {kAnnotate, 0, 3568},
    {kCopy, 0, 3569},
    {kCopy, 0, 3593},
    {kCopy, 0, 3570},
    {kCopy, 0, 3595},
    {kModify, 0, 3560},
    {kAnnotate, 0, 3560},
    {kAnnotate, 0, 3560},
    {kCopy | kExtract, 0, 3558},
    {kAnnotate, 0, 3560},
    {kModify, 0, 3560},
    {kAnnotate | kFill, 0, 3571},
    {kAnnotate | kModify, 0, 3572},
};

bool ShowPermissionDialog(uint32_t textId);
DocumentPermissions::Reporter reporter = ShowPermissionDialog;

bool ShowPermissionDialog(uint32_t textId) {
    PermissionDialog dialog(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr,
                            Localization::LoadText(textId));
    dialog.ShowModal();
    return dialog.IsSilenceChosen();
}

}  // namespace

void DocumentPermissions::SetReporter(Reporter replacement) {
    reporter = replacement != nullptr ? replacement : ShowPermissionDialog;
}

uint32_t DocumentPermissions::RefusalText(uint32_t kind) {
    return kind < std::size(kRules) ? kRules[kind].text : 0;
}

bool DocumentPermissions::BitsAllow(uint32_t kind, uint32_t bits) {
    if (kind >= std::size(kRules)) {
        return true;
    }
    const KindRule& rule = kRules[kind];
    // Kind 7 with bits 16 passes the first test but lacks 8 and is refused; 16 | 8 passes both. A
    // rule with no bits in its any field would never allow its kind.
    return (bits & rule.any) != 0 && (bits & rule.all) == rule.all;
}

bool DocumentPermissions::IsAllowed(uint32_t kind, bool report) {
    if (security_ == nullptr || !security_->IsEncrypted() || security_->CheckOwnerPassword(u"")) {
        return true;
    }
    if (BitsAllow(kind, permissionBits_)) {
        return true;
    }
    // The reporter comes last, so no dialog appears for a silent query or a silenced kind.
    // IsOperationOn also keeps the shift below 32.
    if (report && IsOperationOn(kind) && reporter(RefusalText(kind))) {
        switches_ &= ~(1u << kind);
    }
    return false;
}
