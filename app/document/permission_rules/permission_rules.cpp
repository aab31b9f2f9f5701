/*
 * Decides from permission bits whether an operation kind is allowed, and supplies the text,
 * picture and name that go with it. One table row per kind answers all four questions.
 * EffectivePermissions produces the bits that Allows tests, while owner access is a separate
 * question that Allows does not consider.
 */
#include "app/document/permission_rules/permission_rules.h"

#include <iterator>

#include "engine/security/encryption/crypt_params.h"
#include "engine/security/encryption/crypt_system.h"

namespace {

constexpr uint32_t kPrint = 0x4, kModify = 0x8, kCopy = 0x10, kAnnotate = 0x20, kFill = 0x100,
                   kExtract = 0x200, kAssemble = 0x400, kHighPrint = 0x800;

// By kind: the bits that allow it (any of `any`, and all of `all`), the refusal's text and
// picture, and the kind's name.
struct KindRule {
    uint32_t any;
    uint32_t all;
    uint32_t text;
    uint32_t picture;
    std::string_view name;
};

// The kind is the index into this table, so rows must stand in the order of PermissionKind. The
// assertion below catches a missing or extra row, but not two rows swapped.
constexpr KindRule kRules[] = {
    {kHighPrint, 0, 3552, 3574, "HighQualityPrint"},
    {kPrint, 0, 3553, 3574, "Print"},
    {kAssemble | kModify, 0, 3554, 3585, "InsertPages"},
    {kAssemble | kModify, 0, 3555, 3588, "RotatePages"},
    {kAssemble | kModify, 0, 3556, 3581, "DeletePages"},
    {kModify, 0, 3557, 3587, "ReplacePages"},
    {kCopy | kExtract, 0, 3558, 3579, "Copy"},
    {kCopy | kExtract, kModify, 3559, 3580, "Cut"},
    {kModify, 0, 3560, 3586, "ModifyContents"},
    {kModify, 0, 3561, 3585, "Paste"},
    {kModify, 0, 3562, 3585, "InsertImage"},
    {kModify, 0, 3563, 3582, "ChangeFont"},
    {kModify, 0, 3564, 3576, "ModifyAttachments"},
    {kModify, 0, 3565, 3586, "ModifyProperties"},
    {kModify, 0, 3566, 3583, "BringToFront"},
    {kModify, 0, 3567, 3584, "SendToBack"},
    {kAnnotate, 0, 3568, 3575, "ModifyAnnotations"},
    {kCopy, 0, 3569, 3577, "ConvertToDoc"},
    {kCopy, 0, 3593, 3594, "ConvertToHtml"},
    {kCopy, 0, 3570, 3578, "ConvertToImage"},
    {kCopy, 0, 3595, 3596, "ConvertToXls"},
    {kModify, 0, 3560, 3586, "ModifyLinks"},
    {kAnnotate, 0, 3560, 3586, "ModifyStamps"},
    {kAnnotate, 0, 3560, 3586, "ModifyShapes"},
    {kCopy | kExtract, 0, 3558, 3579, "Snapshot"},
    {kAnnotate, 0, 3560, 3586, "PencilDrawing"},
    {kModify, 0, 3560, 3586, "ChangeImageResolution"},
    {kAnnotate | kFill, 0, 3571, 3591, "FillForms"},
    {kAnnotate | kModify, 0, 3572, 3592, "EditFormFields"},
};
static_assert(std::size(kRules) == PermissionKind::kCount);

}  // namespace

bool PermissionRules::Allows(uint32_t kind, uint32_t bits) {
    if (kind >= std::size(kRules))
        return true;
    const KindRule& rule = kRules[kind];
    // With `all` at 0 the second test always passes. Cut needs both halves: bits 0x10 pass the
    // first but lack 0x8, so it is refused, while 0x18 allows it.
    return (bits & rule.any) != 0 && (bits & rule.all) == rule.all;
}

uint32_t PermissionRules::RefusalText(uint32_t kind) {
    return kind < std::size(kRules) ? kRules[kind].text : 0;
}

uint32_t PermissionRules::RefusalPicture(uint32_t kind) {
    return kind < std::size(kRules) ? kRules[kind].picture : 0;
}

std::string_view PermissionRules::Name(uint32_t kind) {
    return kind < std::size(kRules) ? kRules[kind].name : std::string_view();
}

int32_t PermissionRules::EffectivePermissions(const Core::CryptSystem* security) {
    if (security == nullptr || !security->IsEncrypted())
        return kEverything;
    const Core::CryptParams params = security->GetParams();
    // P is signed; as unsigned, -1028 becomes 0xFFFFFBFC. That lacks 0x400, yet inserting pages
    // still passes through 0x8.
    uint32_t bits = static_cast<uint32_t>(params.GetP());
    if (params.GetR() >= 5)
        bits &= ~kExtract;
    return static_cast<int32_t>(bits);
}

bool PermissionRules::HasOwnerAccess(Core::CryptSystem* security) {
    // The null test must come first, and the password is tried only on an encrypted document.
    return security == nullptr || !security->IsEncrypted() || security->CheckOwnerPassword(u"");
}
