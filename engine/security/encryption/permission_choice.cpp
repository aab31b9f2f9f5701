#include "engine/security/encryption/permission_choice.h"

namespace Core {

namespace {

constexpr uint32_t kPrint = 0x4;
constexpr uint32_t kModify = 0x8;
constexpr uint32_t kCopy = 0x10;
constexpr uint32_t kAnnotate = 0x20;
constexpr uint32_t kFillIn = 0x100;
constexpr uint32_t kExtract = 0x200;
constexpr uint32_t kAssemble = 0x400;
constexpr uint32_t kPrintHigh = 0x800;
// 0x40, 0x80 and every bit from 0x1000 up: what the reserved bits of P must hold.
constexpr uint32_t kNothingAllowed = 0xFFFFF0C0u;
constexpr int32_t kEverything = -1028;

}  // namespace

int32_t PermissionChoice::ToPermissions() const {
    if (!restricted)
        return kEverything;
    uint32_t p = kNothingAllowed;
    if (printing == 1)
        p |= kPrint;
    else if (printing == 2)
        p |= kPrint | kPrintHigh;
    switch (changes) {
        case 1:
            p |= kAssemble;
            break;
        case 2:
            p |= kFillIn;
            break;
        case 3:
            p |= kFillIn | kAnnotate;
            break;
        case 4:
            p |= kFillIn | kAnnotate | kModify;
            break;
        default:
            break;
    }
    if (copying)
        p |= kCopy | kExtract;
    if (screenReader)
        p |= kExtract;
    return static_cast<int32_t>(p);
}

PermissionChoice PermissionChoice::FromPermissions(int32_t permissions, PermissionChoice base) {
    const uint32_t p = static_cast<uint32_t>(permissions);
    PermissionChoice choice = base;
    const auto has = [p](uint32_t bits) { return (p & bits) == bits; };
    choice.printing = has(kPrintHigh | kPrint) ? 2 : has(kPrint) ? 1 : 0;
    if (has(kAssemble))
        choice.changes = 1;
    else if (has(kModify | kAnnotate | kFillIn))
        choice.changes = 4;
    else if (has(kFillIn | kAnnotate))
        choice.changes = 3;
    else if (has(kFillIn))
        choice.changes = 2;
    else
        choice.changes = 0;
    if (has(kCopy | kExtract))
        choice.copying = true;
    if (has(kExtract))
        choice.screenReader = true;
    return choice;
}

}  // namespace Core
