#pragma once

#include <string>

#include "engine/security/encryption/crypt_system.h"

#include "engine/security/encryption/crypt_params.h"

namespace Core {

// The security of a ".zad" document: a PDF that opens as before but cannot be printed. The
// owner password that guards it, when the document has none, is a new GUID nobody is told.
class ZadSecurity {
public:
    // P bits 3 (print) and 12 (high-quality print), counted from 1.
    static constexpr int32_t kPrintBit = 4;
    static constexpr int32_t kHighQualityPrintBit = 2048;

    // A new random GUID in its registry form: 38 characters, braces, upper-case hex in groups
    // of 8, 4, 4, 4 and 12.
    static std::u16string NewGuidText();
    // The parameters with both print bits cleared and, when the owner password is empty,
    // `ownerPassword` as the owner password.
    static CryptParams WithoutPrinting(CryptParams params, const std::u16string& ownerPassword);
};

// The document's security made that of a ".zad" file for the life of the object (when
// `withoutPrinting`: a document that may not be printed anyway keeps its own), and the security
// that waited for the next save put back afterwards, so the open document is unchanged.
class ZadSecurityScope {
public:
    ZadSecurityScope(CryptSystem& crypt, bool withoutPrinting);
    ~ZadSecurityScope();
    ZadSecurityScope(const ZadSecurityScope&) = delete;
    ZadSecurityScope& operator=(const ZadSecurityScope&) = delete;

private:
    CryptSystem& crypt_;
    CryptSystem::PendingSecurity kept_;
};

}  // namespace Core
