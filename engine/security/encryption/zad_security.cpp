#include "engine/security/encryption/zad_security.h"

#include "engine/security/encryption/crypt_algorithm.h"

namespace Core {

std::u16string ZadSecurity::NewGuidText() {
    std::string bytes = CryptAlgorithm::RandomBytes(16);
    // Version 4 (random) and the standard variant, as a system GUID generator marks them.
    bytes[6] = static_cast<char>((static_cast<unsigned char>(bytes[6]) & 0x0F) | 0x40);
    bytes[8] = static_cast<char>((static_cast<unsigned char>(bytes[8]) & 0x3F) | 0x80);
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string text = u"{";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += u'-';
        }
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    text += u'}';
    return text;
}

CryptParams ZadSecurity::WithoutPrinting(CryptParams params, const std::u16string& ownerPassword) {
    if (params.GetOwnerPassword().empty()) {
        params.SetOwnerPassword(ownerPassword);
    }
    params.SetP(params.GetP() & ~(kPrintBit | kHighQualityPrintBit));
    return params;
}

ZadSecurityScope::ZadSecurityScope(CryptSystem& crypt, bool withoutPrinting)
    : crypt_(crypt), kept_(crypt.GetPendingSecurity()) {
    if (withoutPrinting) {
        crypt_.SetParams(
            ZadSecurity::WithoutPrinting(crypt_.GetParams(), ZadSecurity::NewGuidText()));
    }
}

ZadSecurityScope::~ZadSecurityScope() {
    crypt_.RestorePendingSecurity(std::move(kept_));
}

}  // namespace Core
