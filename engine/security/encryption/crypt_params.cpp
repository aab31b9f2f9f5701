/*
 * Translates between revisions and algorithm types, and overwrites secrets with zeros. The
 * translation is no round trip: revision 5 reads as AES-256, but setting AES-256 gives revision 6.
 */
#include "engine/security/encryption/crypt_params.h"

namespace Core {

CryptAlgorithmType CryptParams::GetAlgorithmType() const {
    switch (r_) {
        case 2:
            return kCryptRc4BitCount40;
        case 3:
            return kCryptRc4BitCountFrom40To128;
        case 4:
            return cfm_ == "V2" ? kCryptRc4BitCountFrom40To128 : kCryptAesBitCount128;
        case 5:
        case 6:
            return kCryptAesBitCount256;
        default:
            throw UnsupportedCryptRevision(r_);
    }
}

void CryptParams::SetAlgorithmType(int32_t type) {
    // New AES-256 security is revision 6: the single SHA-256 of revision 5 lets passwords be
    // guessed fast.
    if (type >= 0 && type <= 3) {
        // The other types lie two below their revision, so type 2 gives 4.
        r_ = type == kCryptAesBitCount256 ? 6 : type + 2;
    }
}

void CryptParams::WipePasswords() {
    // Wiping must precede clear, which only resets the length and may leave the characters in
    // memory.
    WipeSecret(userPassword_);
    WipeSecret(ownerPassword_);
    userPassword_.clear();
    ownerPassword_.clear();
}

void WipeSecret(std::string& secret) {
    volatile char* p = secret.data();
    for (size_t k = 0; k < secret.size(); ++k) {
        p[k] = 0;
    }
}

void WipeSecret(std::u16string& secret) {
    volatile char16_t* p = secret.data();
    for (size_t k = 0; k < secret.size(); ++k) {
        p[k] = 0;
    }
}

}  // namespace Core
