/*
 * Makes, stores and loads digital IDs, each a certificate that may come with a private key, shared
 * through SignatureCertificate. An ID gets its certificate by self-signing, from a certificate
 * file with a protected key, from a PKCS #12 file or out of an existing signature, the last
 * without a key. Creation writes the ID's text fields into the certificate's subject, while
 * loading reads them back through ReadSubject. SetUserFolders should come before certificate files
 * or the user's certificate store are used, as those take their folders from it. Failures are
 * reported as false, null or an empty vector.
 */
#include "signatures/open_ssl_initializer.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/pkcs7.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

#include "Common/strings/string_helpers.h"
#include "Common/strings/windows_1252.h"
#include "base/file.h"
#include "platform/user_certificate_store/user_certificate_store.h"
#include "platform/user_data_protector/user_data_protector.h"

namespace Core {

namespace {

namespace fs = std::filesystem;

// A certificate file starts with the certificate's length as decimal text in a field of this many
// characters.
constexpr size_t kLengthField = 11;
constexpr size_t kEntryLimit = 255;

template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* object) const { Free(object); }
};
using X509Ptr = std::unique_ptr<X509, Freer<X509, X509_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using BioPtr = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;
using Pkcs12Ptr = std::unique_ptr<PKCS12, Freer<PKCS12, PKCS12_free>>;
using Pkcs7Ptr = std::unique_ptr<PKCS7, Freer<PKCS7, PKCS7_free>>;

// Writes through a volatile pointer must be carried out, so the compiler cannot drop them although
// the text is not read again.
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

bool ReadWhole(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), {});
    // An empty file counts as unreadable, so callers get at least one byte.
    return !bytes.empty();
}

std::vector<uint8_t> CertificateDer(X509* certificate) {
    std::vector<uint8_t> der;
    // The first call, with a null target, only measures; the second writes. It also advances the
    // pointer it is given, hence the separate cursor. A null or unencodable certificate gives an
    // empty vector.
    const int length = certificate != nullptr ? i2d_X509(certificate, nullptr) : -1;
    if (length > 0) {
        der.resize(static_cast<size_t>(length));
        uint8_t* cursor = der.data();
        i2d_X509(certificate, &cursor);
    }
    return der;
}

// Measures and then writes, like CertificateDer. The result is the private key in the clear, so
// whoever calls this has to wipe it.
std::vector<uint8_t> KeyDer(EVP_PKEY* key) {
    std::vector<uint8_t> der;
    const int length = key != nullptr ? i2d_PrivateKey(key, nullptr) : -1;
    if (length > 0) {
        der.resize(static_cast<size_t>(length));
        uint8_t* cursor = der.data();
        i2d_PrivateKey(key, &cursor);
    }
    return der;
}

bool AddNameEntry(X509_NAME* name, int nid, const std::u16string& text, bool first) {
    // E-mail addresses are IA5String, the rest UTF8String: PrintableString holds neither "@"
    // nor accented letters.
    const std::string bytes = SubjectText(text);
    const int type = nid == NID_pkcs9_emailAddress ? V_ASN1_IA5STRING : V_ASN1_UTF8STRING;
    // Each entry after the first goes to position 1, joining the entry there: the common name
    // stays alone, the others form one multi-valued second name part.
    return X509_NAME_add_entry_by_NID(
               name, nid, type, reinterpret_cast<const unsigned char*>(bytes.c_str()),
               static_cast<int>(bytes.size()), first ? -1 : 1, first ? 0 : 1) == 1;
}

std::u16string GetNameEntry(X509_NAME* name, int nid) {
    // Starting from -1 finds the first entry of the kind; further ones are ignored, and a missing
    // one gives an empty text.
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0) {
        return {};
    }
    ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char* utf8 = nullptr;
    // Converts from whatever string type the certificate uses into a newly allocated buffer, which
    // is freed once copied.
    const int length = ASN1_STRING_to_UTF8(&utf8, data);
    if (length < 0) {
        return {};
    }
    std::string text(reinterpret_cast<char*>(utf8), static_cast<size_t>(length));
    OPENSSL_free(utf8);
    if (text.size() > kEntryLimit) {
        // Cut at 255 bytes, not inside a character.
        size_t end = kEntryLimit;
        // Tests the first byte to be cut off. If a two-byte character sits at 254 and 255, byte
        // 255 is a continuation byte, so the end moves to 254 and the whole character goes.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
        text.resize(end);
    }
    return StringHelpers::FromUtf8(std::string_view(text));
}

}  // namespace

OpenSSLInitializer& OpenSSLInitializer::Instance() {
    static OpenSSLInitializer instance;
    return instance;
}

OpenSSLInitializer::OpenSSLInitializer() {
    // Leaves out the machine's OpenSSL configuration file, so its settings do not take effect
    // here.
    OPENSSL_init_crypto(
        OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS,
        nullptr);
    // Loading a provider by hand turns off OpenSSL's automatic fallback to the default one, so it
    // has to be loaded explicitly beside the legacy one. The legacy provider has the old ciphers,
    // such as RC2, found in many PKCS #12 files.
    defaultProvider_ = OSSL_PROVIDER_load(nullptr, "default");
    legacyProvider_ = OSSL_PROVIDER_load(nullptr, "legacy");
}

OpenSSLInitializer::~OpenSSLInitializer() {
    // A provider that failed to load is null and is skipped.
    if (legacyProvider_ != nullptr) {
        OSSL_PROVIDER_unload(legacyProvider_);
    }
    if (defaultProvider_ != nullptr) {
        OSSL_PROVIDER_unload(defaultProvider_);
    }
}

// The data folder serves the certificate store, the settings folder the protection of saved keys.
void OpenSSLInitializer::SetUserFolders(fs::path dataFolder, fs::path settingsFolder) {
    dataFolder_ = std::move(dataFolder);
    settingsFolder_ = std::move(settingsFolder);
}

// Builds key and certificate in local holders and hands them to the ID only when every step has
// worked, so a failure leaves the ID as it was.
bool OpenSSLInitializer::CreateSelfSignedCertificate(const Id& id) {
    if (id == nullptr) {
        return false;
    }
    const unsigned int bits = id->GetKeyAlgorithm() != 0 ? 2048 : 1024;
    KeyPtr key(EVP_RSA_gen(bits));
    X509Ptr certificate(X509_new());
    if (key == nullptr || certificate == nullptr) {
        ERR_clear_error();
        return false;
    }
    // A duration of 0 stands for one year.
    const long days = id->GetDuration() == 0 ? 365 : id->GetDuration();
    // Points into the certificate, which keeps owning it, so the entries added below change the
    // certificate directly.
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    // The chain stops at the first failure, and its order matters: the subject must be complete
    // before it is copied as the issuer, and signing comes last because it covers all the other
    // fields. Version 2 means X.509 v3, as the count starts at 0.
    const bool made =
        X509_set_version(certificate.get(), 2) == 1 &&
        ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 0) == 1 &&
        X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0) != nullptr &&
        // Whole days and seconds apart: no product of days and 86400 to overflow.
        ASN1_TIME_adj(X509_getm_notAfter(certificate.get()), std::time(nullptr),
                      static_cast<int>(std::min<long>(days, 3650000)), 0) != nullptr &&
        X509_set_pubkey(certificate.get(), key.get()) == 1 &&
        AddNameEntry(subject, NID_commonName, id->GetName(), true) &&
        AddNameEntry(subject, NID_pkcs9_emailAddress, id->GetEmail(), false) &&
        AddNameEntry(subject, NID_organizationName, id->GetOrganization(), false) &&
        AddNameEntry(subject, NID_organizationalUnitName, id->GetOrganizationUnit(), false) &&
        AddNameEntry(subject, NID_countryName, id->GetCountry(), false) &&
        X509_set_issuer_name(certificate.get(), subject) == 1 &&
        X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0;
    if (!made) {
        ERR_clear_error();
        return false;
    }
    // The ID owns both from here on; the holders give them up so that they are not freed twice.
    id->SetCertificate(certificate.release());
    id->SetPrivateKey(key.release());
    return true;
}

// Overwrites all five text fields, so an entry the certificate lacks leaves its field empty.
// Without a certificate the fields stay untouched.
void OpenSSLInitializer::ReadSubject(const Id& id) {
    if (id == nullptr || id->GetCertificate() == nullptr) {
        return;
    }
    X509_NAME* subject = X509_get_subject_name(id->GetCertificate());
    id->SetName(GetNameEntry(subject, NID_commonName));
    id->SetEmail(GetNameEntry(subject, NID_pkcs9_emailAddress));
    id->SetOrganization(GetNameEntry(subject, NID_organizationName));
    id->SetOrganizationUnit(GetNameEntry(subject, NID_organizationalUnitName));
    id->SetCountry(GetNameEntry(subject, NID_countryName));
}

// Writes the length field, the certificate as DER and then the protected key up to the end of the
// file. The file is created only once the key has been protected, so a failure before that leaves
// an existing file alone.
bool OpenSSLInitializer::SaveCertificateFile(const Id& id, const fs::path& path) {
    if (id == nullptr) {
        return false;
    }
    const std::vector<uint8_t> certificate = CertificateDer(id->GetCertificate());
    std::vector<uint8_t> key = KeyDer(id->GetPrivateKey());
    if (certificate.empty() || key.empty()) {
        // The key may have been encoded even though the certificate was not.
        Wipe(key);
        return false;
    }
    const std::optional<std::vector<uint8_t>> protectedKey =
        Platform::UserDataProtector(settingsFolder_).Protect(key);
    Wipe(key);
    if (!protectedKey) {
        return false;
    }
    // One more than the field for the closing zero of snprintf, which is not written to the file.
    // A certificate of 812 bytes gives "812" and eight blanks.
    char field[kLengthField + 1];
    std::snprintf(field, sizeof field, "%-11zu", certificate.size());
    File file;
    const bool written = file.Create(path) && file.Write(field, kLengthField) &&
                         file.Write(certificate.data(), certificate.size()) &&
                         file.Write(protectedKey->data(), protectedKey->size()) && file.Flush();
    file.Close();
    return written;
}

// Reads what SaveCertificateFile writes. The result is null unless both the certificate and the
// key can be decoded.
OpenSSLInitializer::Id OpenSSLInitializer::LoadCertificateFile(const fs::path& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWhole(path, bytes) || bytes.size() <= kLengthField) {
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
        // Checked after each digit, so the number cannot grow far enough to overflow.
        if (length > bytes.size()) {
            return nullptr;
        }
    }
    // The certificate must fit behind the field: in a file of 900 bytes the length may be 889 at
    // most.
    if (length == 0 || length > bytes.size() - kLengthField) {
        return nullptr;
    }
    const uint8_t* cursor = bytes.data() + kLengthField;
    X509Ptr certificate(d2i_X509(nullptr, &cursor, static_cast<long>(length)));
    std::vector<uint8_t> block(bytes.begin() + static_cast<std::ptrdiff_t>(kLengthField + length),
                               bytes.end());
    // A block that is not an envelope is decoded as the key itself.
    if (Platform::UserDataProtector::IsEnvelope(block)) {
        std::optional<std::vector<uint8_t>> plain =
            Platform::UserDataProtector(settingsFolder_).Unprotect(block);
        if (!plain) {
            ERR_clear_error();
            return nullptr;
        }
        block = std::move(*plain);
    }
    const uint8_t* keyCursor = block.data();
    // The decoder works out the kind of key from the data. An empty block skips it and ends in the
    // null result below.
    KeyPtr key(block.empty()
                   ? nullptr
                   : d2i_AutoPrivateKey(nullptr, &keyCursor, static_cast<long>(block.size())));
    // By now the block may hold the key in the clear, so it is wiped before any of the returns
    // below.
    Wipe(block);
    ERR_clear_error();
    if (certificate == nullptr || key == nullptr) {
        return nullptr;
    }
    auto id = std::make_shared<SignatureCertificate>(certificate.release(), key.release());
    ReadSubject(id);
    return id;
}

OpenSSLInitializer::Id OpenSSLInitializer::ImportPKCS12(const fs::path& path,
                                                        const std::u16string& password) {
    std::vector<uint8_t> bytes;
    if (!ReadWhole(path, bytes)) {
        return nullptr;
    }
    const uint8_t* cursor = bytes.data();
    Pkcs12Ptr p12(d2i_PKCS12(nullptr, &cursor, static_cast<long>(bytes.size())));
    if (p12 == nullptr) {
        ERR_clear_error();
        return nullptr;
    }
    std::string utf8 = Utf8(password);
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    // The null argument says that further certificates in the file are not wanted. The password
    // copy is wiped right after, whether or not the parse worked.
    const bool parsed = PKCS12_parse(p12.get(), utf8.c_str(), &key, &certificate, nullptr) == 1;
    Wipe(utf8);
    // The holders take over before the check, so if only one of the two was found it is still
    // freed.
    KeyPtr keyHolder(key);
    X509Ptr certificateHolder(certificate);
    ERR_clear_error();
    if (!parsed || key == nullptr || certificate == nullptr) {
        return nullptr;
    }
    auto id =
        std::make_shared<SignatureCertificate>(certificateHolder.release(), keyHolder.release());
    // Kept because ExportPKCS12 encrypts with the ID's own password.
    id->SetPassword(password);
    ReadSubject(id);
    return id;
}

bool OpenSSLInitializer::ExportPKCS12(const Id& id) {
    if (id == nullptr || id->GetCertificate() == nullptr || id->GetPrivateKey() == nullptr) {
        return false;
    }
    std::string password = Utf8(id->GetPassword());
    const std::string name = Utf8(id->GetName());
    // The zeros select OpenSSL's default ciphers and iteration counts; the ID's name becomes the
    // friendly name of the entry.
    Pkcs12Ptr p12(PKCS12_create(password.c_str(), name.c_str(), id->GetPrivateKey(),
                                id->GetCertificate(), nullptr, 0, 0, 0, 0, 0));
    Wipe(password);
    // Encoding goes to memory first, so the target file is not created when it fails.
    BioPtr memory(BIO_new(BIO_s_mem()));
    const bool encoded =
        p12 != nullptr && memory != nullptr && i2d_PKCS12_bio(memory.get(), p12.get()) == 1;
    ERR_clear_error();
    return encoded && WriteMemoryToFile(memory.get(), fs::path(id->GetSavePath()));
}

bool OpenSSLInitializer::WriteMemoryToFile(BIO* buffer, const fs::path& path) {
    char* data = nullptr;
    // Gives a pointer into the buffer, not a copy, so the BIO must live until the write is done.
    const long size = buffer != nullptr ? BIO_get_mem_data(buffer, &data) : -1;
    if (size < 0 || path.empty()) {
        return false;
    }
    File file;
    const bool written = file.Create(path) &&
                         (size == 0 || file.Write(data, static_cast<size_t>(size))) && file.Flush();
    file.Close();
    return written;
}

std::vector<uint8_t> OpenSSLInitializer::CreateCertContext(const Id& id) {
    return id != nullptr ? CertificateDer(id->GetCertificate()) : std::vector<uint8_t>();
}

bool OpenSSLInitializer::AddToSystemStore(const Id& id) {
    const std::vector<uint8_t> der = CreateCertContext(id);
    // An ID without a certificate gives no DER bytes, and the store is then not touched.
    return !der.empty() && Platform::UserCertificateStore(dataFolder_).Add(der);
}

bool OpenSSLInitializer::IsInSystemStore(const Id& id) {
    const std::vector<uint8_t> der = CreateCertContext(id);
    return !der.empty() && Platform::UserCertificateStore(dataFolder_).ContainsIdentical(der);
}

bool OpenSSLInitializer::IsSameCertificate(const Id& first, const Id& second) {
    return first != nullptr && second != nullptr && first->GetCertificate() != nullptr &&
           second->GetCertificate() != nullptr &&
           X509_cmp(first->GetCertificate(), second->GetCertificate()) == 0;
}

// Returns null when the bytes hold no signed PKCS #7 structure or no signer. If the signer's
// certificate is not among those enclosed, the ID is still returned, but without a certificate, so
// callers must check for one.
OpenSSLInitializer::Id OpenSSLInitializer::CertificateFromSignature(
    const std::vector<uint8_t>& signature) {
    if (signature.empty()) {
        return nullptr;
    }
    const uint8_t* cursor = signature.data();
    Pkcs7Ptr pkcs7(d2i_PKCS7(nullptr, &cursor, static_cast<long>(signature.size())));
    if (pkcs7 == nullptr || PKCS7_type_is_signed(pkcs7.get()) == 0 || pkcs7->d.sign == nullptr) {
        ERR_clear_error();
        return nullptr;
    }
    STACK_OF(PKCS7_SIGNER_INFO)* signers = PKCS7_get_signer_info(pkcs7.get());
    if (signers == nullptr || sk_PKCS7_SIGNER_INFO_num(signers) == 0) {
        ERR_clear_error();
        return nullptr;
    }
    // Only the first signer is looked at. It names its certificate by issuer and serial number,
    // which is then looked up among the enclosed ones.
    PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(signers, 0);
    X509* found = nullptr;
    if (signer->issuer_and_serial != nullptr && pkcs7->d.sign->cert != nullptr) {
        found =
            X509_find_by_issuer_and_serial(pkcs7->d.sign->cert, signer->issuer_and_serial->issuer,
                                           signer->issuer_and_serial->serial);
    }
    ERR_clear_error();
    // The certificate found belongs to the PKCS #7 structure, which is freed on return, so the ID
    // gets its own copy.
    X509Ptr copy(found != nullptr ? X509_dup(found) : nullptr);
    auto id = std::make_shared<SignatureCertificate>(copy.release(), nullptr);
    ReadSubject(id);
    return id;
}

}  // namespace Core
