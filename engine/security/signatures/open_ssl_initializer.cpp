/*
 * Makes, loads, saves and compares digital IDs, leaving all cryptography to the function table
 * that CryptoLibrary returns. Certificates and keys cross that boundary as module objects or as
 * DER bytes, which the module hands back through TakeBytes and TakeText. Loading and importing end
 * in ReadSubject, which fills the ID's text fields from its certificate. The single instance holds
 * two folders: the settings folder goes into protecting and unprotecting keys, the data folder
 * names the certificate store. They must therefore be set before such calls and be the same when a
 * saved key is read again.
 */
#include "engine/security/signatures/open_ssl_initializer.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "common/strings/string_helpers.h"
#include "common/strings/windows_1252.h"
#include "engine/base/runtime/file.h"
#include "engine/security/signatures/crypto_library.h"

namespace Core {

namespace {

namespace fs = std::filesystem;

// Width of the decimal certificate length that opens a saved certificate file; SaveCertificateFile
// and LoadCertificateFile must agree on it.
constexpr size_t kLengthField = 11;
constexpr size_t kEntryLimit = 255;

// The writes go through a volatile pointer because a compiler may drop plain writes to memory that
// is about to be freed. The size stays as it was; only the content becomes zeros.
void Wipe(std::string& text) {
    volatile char* p = text.data();
    for (size_t k = 0; k < text.size(); ++k) {
        p[k] = 0;
    }
}

void Wipe(std::vector<uint8_t>& bytes) {
    volatile uint8_t* p = bytes.data();
    for (size_t k = 0; k < bytes.size(); ++k) {
        p[k] = 0;
    }
}

std::string Utf8(const std::u16string& text) {
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
    return std::string(bytes.begin(), bytes.end());
}

// The text as the narrow code page holds it ("_" for what it lacks), then as UTF-8.
std::string SubjectText(const std::u16string& text) {
    return Utf8(Common::Windows1252::Decode(Common::Windows1252::Encode(text, '_')));
}

// An empty file counts as a failure, so callers get at least one byte on success.
bool ReadWhole(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), {});
    return !bytes.empty();
}

// Empty means failure: no certificate, no module or nothing encoded. Callers test for that instead
// of a separate result.
std::vector<uint8_t> CertificateDer(X509* certificate) {
    std::vector<uint8_t> der;
    const VorlaCryptoFunctions* crypto = CryptoLibrary();
    if (certificate != nullptr && crypto != nullptr) {
        crypto->certificateDer(certificate, TakeBytes, &der);
    }
    return der;
}

std::vector<uint8_t> KeyDer(EVP_PKEY* key) {
    std::vector<uint8_t> der;
    const VorlaCryptoFunctions* crypto = CryptoLibrary();
    if (key != nullptr && crypto != nullptr) {
        crypto->keyDer(key, TakeBytes, &der);
    }
    return der;
}

std::u16string GetNameEntry(const VorlaCryptoFunctions& crypto, X509* certificate, int field) {
    std::string text;
    crypto.subjectField(certificate, field, TakeText, &text);
    if (text.size() > kEntryLimit) {
        // Cut at 255 bytes, not inside a character.
        size_t end = kEntryLimit;
        // UTF-8 continuation bytes have the form 10xxxxxx. If a three-byte character fills bytes
        // 254 to 256, byte 255 is a continuation, so the cut moves back to 254 and drops the whole
        // character.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
        text.resize(end);
    }
    return StringHelpers::FromUtf8(std::string_view(text));
}

std::string Folder(const fs::path& folder) {
    return folder.string();
}

// Objects of the module held until an ID takes them.
struct CertificateFree {
    // The table needs no null check: unique_ptr skips its deleter for a null pointer, and any
    // other pointer held came from the module, which must then be open.
    void operator()(X509* certificate) const { CryptoLibrary()->freeCertificate(certificate); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { CryptoLibrary()->freeKey(key); }
};
using CertificateHolder = std::unique_ptr<X509, CertificateFree>;
using KeyHolder = std::unique_ptr<EVP_PKEY, KeyFree>;

}  // namespace

// Made on the first call and shared by all callers, so the folders set on it apply to the whole
// process.
OpenSSLInitializer& OpenSSLInitializer::Instance() {
    static OpenSSLInitializer instance;
    return instance;
}

void OpenSSLInitializer::SetUserFolders(fs::path dataFolder, fs::path settingsFolder) {
    dataFolder_ = std::move(dataFolder);
    settingsFolder_ = std::move(settingsFolder);
}

// Gives the ID a new key and a certificate for it. The ID is changed only when the module made
// both, so a failure leaves it as it was.
bool OpenSSLInitializer::CreateSelfSignedCertificate(const Id& id) {
    const VorlaCryptoFunctions* crypto = CryptoLibrary();
    if (id == nullptr || crypto == nullptr) {
        return false;
    }
    // A 1024-bit RSA key can be broken: every key algorithm makes at least 2048 bits.
    const unsigned int bits = 2048;
    // A duration of 0 means none was chosen and gives one year.
    const long days = id->GetDuration() == 0 ? 365 : id->GetDuration();
    const std::array<std::string, kVorlaCryptoSubjectFields> texts = {
        SubjectText(id->GetName()), SubjectText(id->GetEmail()), SubjectText(id->GetOrganization()),
        SubjectText(id->GetOrganizationUnit()), SubjectText(id->GetCountry())};
    // These pointers borrow from texts, which must stay alive and unchanged until the module call
    // returns.
    std::array<const char*, kVorlaCryptoSubjectFields> fields{};
    for (size_t k = 0; k < texts.size(); ++k) {
        fields[k] = texts[k].c_str();
    }
    X509* certificate = nullptr;
    EVP_PKEY* key = nullptr;
    if (crypto->createSelfSigned(bits, days, fields.data(), &certificate, &key) != 1) {
        return false;
    }
    id->SetCertificate(certificate);
    id->SetPrivateKey(key);
    return true;
}

// Overwrites the ID's five subject fields with the certificate's values, each cut to 255 bytes of
// UTF-8. Without a certificate or module the ID stays unchanged.
void OpenSSLInitializer::ReadSubject(const Id& id) {
    const VorlaCryptoFunctions* crypto = CryptoLibrary();
    if (id == nullptr || id->GetCertificate() == nullptr || crypto == nullptr) {
        return;
    }
    X509* certificate = id->GetCertificate();
    id->SetName(GetNameEntry(*crypto, certificate, kVorlaCryptoCommonName));
    id->SetEmail(GetNameEntry(*crypto, certificate, kVorlaCryptoEmail));
    id->SetOrganization(GetNameEntry(*crypto, certificate, kVorlaCryptoOrganization));
    id->SetOrganizationUnit(GetNameEntry(*crypto, certificate, kVorlaCryptoOrganizationUnit));
    id->SetCountry(GetNameEntry(*crypto, certificate, kVorlaCryptoCountry));
}

// The file is an 11-character length, the certificate's DER of that length, then the protected key
// up to the end. The key's plain DER never reaches the file.
bool OpenSSLInitializer::SaveCertificateFile(const Id& id, const fs::path& path) {
    const VorlaCryptoFunctions* crypto = CryptoLibrary();
    if (id == nullptr || crypto == nullptr) {
        return false;
    }
    const std::vector<uint8_t> certificate = CertificateDer(id->GetCertificate());
    std::vector<uint8_t> key = KeyDer(id->GetPrivateKey());
    std::vector<uint8_t> protectedKey;
    const bool isProtected = !certificate.empty() && !key.empty() &&
                             crypto->protect(Folder(settingsFolder_).c_str(), key.data(),
                                             key.size(), TakeBytes, &protectedKey) == 1;
    // Wiped before the result is tested, so the plain key is cleared on the failing path too.
    Wipe(key);
    if (!isProtected) {
        return false;
    }
    char field[kLengthField + 1];
    // Left-aligned and padded with blanks: 1234 becomes "1234" and seven blanks. The buffer has
    // one more place for the terminating zero, which is not written to the file.
    std::snprintf(field, sizeof field, "%-11zu", certificate.size());
    File file;
    const bool written = file.Create(path) && file.Write(field, kLengthField) &&
                         file.Write(certificate.data(), certificate.size()) &&
                         file.Write(protectedKey.data(), protectedKey.size()) && file.Flush();
    file.Close();
    return written;
}

OpenSSLInitializer::Id OpenSSLInitializer::LoadCertificateFile(const fs::path& path) {
    const VorlaCryptoFunctions* crypto = CryptoLibrary();
    std::vector<uint8_t> bytes;
    // More than 11 bytes are required here, so the field can be indexed below and the subtraction
    // in the later length test cannot go under zero.
    if (crypto == nullptr || !ReadWhole(path, bytes) || bytes.size() <= kLengthField) {
        return nullptr;
    }
    // The length: leading blanks, then digits up to the first other character.
    size_t position = 0;
    while (position < kLengthField && bytes[position] == ' ') {
        ++position;
    }
    uint64_t length = 0;
    for (; position < kLengthField && bytes[position] >= '0' && bytes[position] <= '9';
         ++position) {
        length = length * 10 + (bytes[position] - '0');
        if (length > bytes.size()) {
            return nullptr;
        }
    }
    // A field without digits leaves the length at 0 and is refused. In a file of 1000 bytes, 989
    // is the largest length accepted, since 11 belong to the field.
    if (length == 0 || length > bytes.size() - kLengthField) {
        return nullptr;
    }
    CertificateHolder certificate(
        crypto->certificateFromDer(bytes.data() + kLengthField, static_cast<size_t>(length)));
    std::vector<uint8_t> block(bytes.begin() + static_cast<std::ptrdiff_t>(kLengthField + length),
                               bytes.end());
    // A key block that is not an envelope is taken as plain key DER and goes straight to
    // keyFromDer.
    if (crypto->isEnvelope(block.data(), block.size()) == 1) {
        std::vector<uint8_t> plain;
        if (crypto->unprotect(Folder(settingsFolder_).c_str(), block.data(), block.size(),
                              TakeBytes, &plain) != 1) {
            return nullptr;
        }
        // After the swap, block holds the plain key in either case, so one wipe after parsing
        // clears it.
        block.swap(plain);
        Wipe(plain);
    }
    KeyHolder key(crypto->keyFromDer(block.data(), block.size()));
    Wipe(block);
    // Tested only after the wipe. If just one of the two could be read, its holder frees it on
    // return.
    if (certificate == nullptr || key == nullptr) {
        return nullptr;
    }
    // Releasing hands both objects to the ID; the holders must not free them as well.
    auto id = std::make_shared<SignatureCertificate>(certificate.release(), key.release());
    ReadSubject(id);
    return id;
}

// The UTF-8 copy of the password is wiped whether or not the parse succeeds, while the ID keeps
// the password itself because ExportPKCS12 reads it from there.
OpenSSLInitializer::Id OpenSSLInitializer::ImportPKCS12(const fs::path& path,
                                                        const std::u16string& password) {
    const VorlaCryptoFunctions* crypto = CryptoLibrary();
    std::vector<uint8_t> bytes;
    if (crypto == nullptr || !ReadWhole(path, bytes)) {
        return nullptr;
    }
    std::string utf8 = Utf8(password);
    X509* certificate = nullptr;
    EVP_PKEY* key = nullptr;
    const bool parsed =
        crypto->importPkcs12(bytes.data(), bytes.size(), utf8.c_str(), &certificate, &key) == 1;
    Wipe(utf8);
    if (!parsed) {
        return nullptr;
    }
    auto id = std::make_shared<SignatureCertificate>(certificate, key);
    id->SetPassword(password);
    ReadSubject(id);
    return id;
}

// Writes certificate and key to the ID's own save path under its own password. An ID with an empty
// path fails in WriteMemoryToFile, after the encoding.
bool OpenSSLInitializer::ExportPKCS12(const Id& id) {
    const VorlaCryptoFunctions* crypto = CryptoLibrary();
    if (id == nullptr || id->GetCertificate() == nullptr || id->GetPrivateKey() == nullptr ||
        crypto == nullptr) {
        return false;
    }
    std::string password = Utf8(id->GetPassword());
    const std::string name = Utf8(id->GetName());
    std::vector<uint8_t> encoded;
    const bool made = crypto->exportPkcs12(password.c_str(), name.c_str(), id->GetCertificate(),
                                           id->GetPrivateKey(), TakeBytes, &encoded) == 1;
    Wipe(password);
    return made && WriteMemoryToFile(encoded, fs::path(id->GetSavePath()));
}

// An empty buffer still creates the file, with no bytes in it; an empty path is refused before
// anything is created.
bool OpenSSLInitializer::WriteMemoryToFile(const std::vector<uint8_t>& buffer,
                                           const fs::path& path) {
    if (path.empty()) {
        return false;
    }
    File file;
    const bool written = file.Create(path) &&
                         (buffer.empty() || file.Write(buffer.data(), buffer.size())) &&
                         file.Flush();
    file.Close();
    return written;
}

std::vector<uint8_t> OpenSSLInitializer::CreateCertContext(const Id& id) {
    return id != nullptr ? CertificateDer(id->GetCertificate()) : std::vector<uint8_t>();
}

bool OpenSSLInitializer::AddToSystemStore(const Id& id) {
    const std::vector<uint8_t> der = CreateCertContext(id);
    // The table is used without a null check because non-empty DER can only have come from an open
    // module.
    return !der.empty() &&
           CryptoLibrary()->storeAdd(Folder(dataFolder_).c_str(), der.data(), der.size()) == 1;
}

bool OpenSSLInitializer::IsInSystemStore(const Id& id) {
    const std::vector<uint8_t> der = CreateCertContext(id);
    return !der.empty() &&
           CryptoLibrary()->storeContains(Folder(dataFolder_).c_str(), der.data(), der.size()) == 1;
}

// Two IDs without certificates are not the same: a missing part on either side gives false.
bool OpenSSLInitializer::IsSameCertificate(const Id& first, const Id& second) {
    const VorlaCryptoFunctions* crypto = CryptoLibrary();
    return first != nullptr && second != nullptr && first->GetCertificate() != nullptr &&
           second->GetCertificate() != nullptr && crypto != nullptr &&
           crypto->sameCertificate(first->GetCertificate(), second->GetCertificate()) == 1;
}

OpenSSLInitializer::Id OpenSSLInitializer::CertificateFromSignature(
    const std::vector<uint8_t>& signature) {
    const VorlaCryptoFunctions* crypto = CryptoLibrary();
    X509* signer = nullptr;
    if (signature.empty() || crypto == nullptr ||
        crypto->signerCertificate(signature.data(), signature.size(), &signer) != 1) {
        return nullptr;
    }
    // The ID is built without a private key, so it describes the signer but SignBytes refuses to
    // sign with it.
    auto id = std::make_shared<SignatureCertificate>(signer, nullptr);
    ReadSubject(id);
    return id;
}

}  // namespace Core
