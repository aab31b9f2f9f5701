#pragma once

#include <cstdint>
#include <string_view>

namespace Core {
class CryptSystem;
}

// The guarded operation kinds of a document, 0..28.
namespace PermissionKind {
enum : uint32_t {
    HighQualityPrint = 0,
    Print = 1,
    InsertPages = 2,
    RotatePages = 3,
    DeletePages = 4,
    ReplacePages = 5,
    Copy = 6,
    Cut = 7,
    ModifyContents = 8,
    Paste = 9,
    InsertImage = 10,
    ChangeFont = 11,
    ModifyAttachments = 12,
    ModifyProperties = 13,
    BringToFront = 14,
    SendToBack = 15,
    ModifyAnnotations = 16,
    ConvertToDoc = 17,
    ConvertToHtml = 18,
    ConvertToImage = 19,
    ConvertToXls = 20,
    ModifyLinks = 21,
    ModifyStamps = 22,
    ModifyShapes = 23,
    Snapshot = 24,
    PencilDrawing = 25,
    ChangeImageResolution = 26,
    FillForms = 27,
    EditFormFields = 28,
};
// The number of kinds; a kind from here on is always allowed.
constexpr uint32_t kCount = 29;
}  // namespace PermissionKind

// What each kind needs of the P value of a document's encryption, and what its refusal shows.
struct PermissionRules {
    // P when nothing restricts: every bit set except 0x1, 0x2 and 0x400.
    static constexpr int32_t kEverything = -1028;

    // Whether P allows the kind, owner access aside; a kind above 28 is allowed.
    static bool Allows(uint32_t kind, uint32_t bits);
    // The refusal's UI text id and PNG picture id; 0 above 28.
    static uint32_t RefusalText(uint32_t kind);
    static uint32_t RefusalPicture(uint32_t kind);
    // The kind's name ("ModifyContents"); empty above 28.
    static std::string_view Name(uint32_t kind);

    // The P that the kinds are judged by: kEverything for an unencrypted document. From
    // revision 5 on the accessibility bit is always set and means nothing, so it is dropped:
    // copying then follows the copy bit alone, or no such file could refuse it.
    static int32_t EffectivePermissions(const Core::CryptSystem* security);
    // Owner access: no encryption, or a remembered or empty owner password passes.
    static bool HasOwnerAccess(Core::CryptSystem* security);
};
