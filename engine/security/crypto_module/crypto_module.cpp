/*
 * Creates, encodes and reads X.509 certificates and private keys, makes and checks detached PKCS#7
 * signatures, and hands data protection and the certificate store on to Platform classes. Callers
 * reach it through one table of function pointers, which VorlaCrypto returns after the library has
 * been set up. Results of variable length go to a sink callback whose bytes last only for that
 * call, so the sink must copy what it keeps. Certificates and keys are returned as raw pointers
 * that the caller owns and gives back through the table's free functions. Failure shows in a
 * return value, a null pointer or a sink that isn't called.
 */
#include "engine/security/crypto_module/crypto_module.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/pkcs7.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/user_certificate_store/user_certificate_store.h"
#include "platform/user_data_protector/user_data_protector.h"

namespace {

// Turns a library free function into a stateless deleter, so a holder is no larger than a pointer
// and each early return releases what it owns. BIO_free_all is used for BIOs because it frees a
// whole chain.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* object) const { Free(object); }
};
using X509Ptr = std::unique_ptr<X509, Freer<X509, X509_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using BioPtr = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;
using Pkcs12Ptr = std::unique_ptr<PKCS12, Freer<PKCS12, PKCS12_free>>;
using Pkcs7Ptr = std::unique_ptr<PKCS7, Freer<PKCS7, PKCS7_free>>;
using StorePtr = std::unique_ptr<X509_STORE, Freer<X509_STORE, X509_STORE_free>>;
using NamePtr = std::unique_ptr<X509_NAME, Freer<X509_NAME, X509_NAME_free>>;

// The position is the field number callers use: 0 common name, 1 e-mail, 2 organization, 3
// organizational unit, 4 country. SubjectField and kSubjectOrder both index by it, so a reordering
// must be carried through to them and to the callers.
constexpr int kSubjectNids[kVorlaCryptoSubjectFields] = {
    NID_commonName, NID_pkcs9_emailAddress, NID_organizationName, NID_organizationalUnitName,
    NID_countryName};

void Wipe(std::vector<uint8_t>& bytes) {
    // Writing through volatile keeps the compiler from dropping stores to memory that is about to
    // be freed.
    volatile uint8_t* p = bytes.data();
    for (size_t k = 0; k < bytes.size(); ++k) {
        p[k] = 0;
    }
}

// The library, initialised once for the process; the providers go at exit, so that nothing
// of the library is left behind.
class Library {
public:
    Library() {
        // The configuration file is not loaded, so the machine's OpenSSL settings don't change
        // what happens here.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_ADD_ALL_CIPHERS |
                                OPENSSL_INIT_ADD_ALL_DIGESTS,
                            nullptr);
        // Loading any provider by hand turns off the automatic loading of the default one, so it
        // has to be named as well. The legacy provider supplies old ciphers such as RC2, found in
        // older PKCS#12 files; if it can't be loaded the pointer stays null and setup goes on.
        defaultProvider_ = OSSL_PROVIDER_load(nullptr, "default");
        legacyProvider_ = OSSL_PROVIDER_load(nullptr, "legacy");
    }
    ~Library() {
        if (legacyProvider_ != nullptr) {
            OSSL_PROVIDER_unload(legacyProvider_);
        }
        if (defaultProvider_ != nullptr) {
            OSSL_PROVIDER_unload(defaultProvider_);
        }
    }
    // A copy would unload the same providers twice.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

private:
    OSSL_PROVIDER* defaultProvider_ = nullptr;
    OSSL_PROVIDER* legacyProvider_ = nullptr;
};

// A DER encoding of the library's i2d form, handed to the sink whole; the bytes are wiped
// after (keys pass here).
template <class T>
int EncodeTo(T* object, int (*encode)(const T*, unsigned char**), VorlaCryptoSink sink,
             void* user) {
    // The first call, with no buffer, only measures; a null object counts as a failure of length
    // -1.
    const int length = object != nullptr ? encode(object, nullptr) : -1;
    if (length <= 0) {
        ERR_clear_error();
        return 0;
    }
    std::vector<uint8_t> der(static_cast<size_t>(length));
    // The encoder moves the pointer it is given past what it wrote, so a separate cursor is used
    // and der.data() still marks the start.
    uint8_t* cursor = der.data();
    const bool encoded = encode(object, &cursor) == length;
    if (encoded) {
        sink(der.data(), der.size(), user);
    }
    // Comes after the sink and before the vector frees its memory, and also runs when the second
    // encoding failed.
    Wipe(der);
    ERR_clear_error();
    return encoded ? 1 : 0;
}

// A country given as its two-letter code.
bool IsCountryCode(std::string_view text) {
    // The casts matter: isalpha is undefined for a negative char, which a byte of an accented
    // letter can be. "DE" passes, "D1" and "DEU" don't.
    return text.size() == 2 && std::isalpha(static_cast<unsigned char>(text[0])) != 0 &&
           std::isalpha(static_cast<unsigned char>(text[1])) != 0;
}

// Appends the attribute as a name part of its own; an empty text adds nothing, since an
// attribute of no characters is not a valid name part (an empty country least of all).
bool AddNameEntry(X509_NAME* name, int nid, const char* text) {
    // A null text is treated like an empty one and counts as success.
    const std::string_view bytes = text != nullptr ? text : "";
    if (bytes.empty())
        return true;
    // E-mail addresses are IA5String, a country code PrintableString as the standard asks,
    // the rest UTF8String: PrintableString holds neither "@" nor accented letters.
    int type = V_ASN1_UTF8STRING;
    // These types label the bytes without converting them, so the text must already be UTF-8. A
    // country written out, such as "Germany", is not a code and keeps UTF8String.
    if (nid == NID_pkcs9_emailAddress)
        type = V_ASN1_IA5STRING;
    else if (nid == NID_countryName && IsCountryCode(bytes))
        type = V_ASN1_PRINTABLESTRING;
    // Location -1 appends at the end, and set 0 starts a new name part instead of joining the
    // previous one.
    return X509_NAME_add_entry_by_NID(name, nid, type,
                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()), -1, 0) == 1;
}

// The subject's parts in the order the name shows them: common name, country, organizational
// unit, organization, e-mail address (fields by index).
constexpr int kSubjectOrder[kVorlaCryptoSubjectFields] = {0, 4, 3, 2, 1};

void FreeCertificate(X509* certificate) {
    X509_free(certificate);
}

void FreeKey(EVP_PKEY* key) {
    EVP_PKEY_free(key);
}

// Makes an RSA key and a certificate signed with it. On success the caller owns both; on failure
// neither output is written and the holders free what was made.
int CreateSelfSigned(unsigned int bits, long days, const char* const* fields, X509** made,
                     EVP_PKEY** madeKey) {
    KeyPtr key(EVP_RSA_gen(bits));
    X509Ptr certificate(X509_new());
    if (key == nullptr || certificate == nullptr || fields == nullptr) {
        ERR_clear_error();
        return 0;
    }
    // Points into the certificate, so the entries added below change it directly and the name
    // isn't freed separately.
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    // Version 2 stands for X.509 v3, as the count starts at 0. Each step runs only if those before
    // it succeeded. The clamp turns negative days into 0 and makes the cast to int lossless.
    bool ok = X509_set_version(certificate.get(), 2) == 1 &&
              ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 0) == 1 &&
              X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0) != nullptr &&
              // Whole days and seconds apart: no product of days and 86400 to overflow.
              ASN1_TIME_adj(X509_getm_notAfter(certificate.get()), std::time(nullptr),
                            static_cast<int>(std::clamp<long>(days, 0, 3650000)), 0) != nullptr &&
              X509_set_pubkey(certificate.get(), key.get()) == 1;
    // One index picks both the attribute and its text: the second round has field 4, so fields[4]
    // is added as the country. The array must therefore have an entry, possibly null, for every
    // field.
    for (const int field : kSubjectOrder) {
        ok = ok && AddNameEntry(subject, kSubjectNids[field], fields[field]);
    }
    // Issuer and subject being equal is what makes it self-signed. Signing must stay last, since
    // the signature covers everything set before; X509_sign returns the signature's length, hence
    // the test against 0.
    ok = ok && X509_set_issuer_name(certificate.get(), subject) == 1 &&
         X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0;
    ERR_clear_error();
    if (!ok) {
        return 0;
    }
    *made = certificate.release();
    *madeKey = key.release();
    return 1;
}

// Sends one subject field as UTF-8, whichever string type the certificate stores it in. A field
// number out of range or an absent attribute leaves the sink uncalled, which tells it from an
// empty value, sent with length 0.
void SubjectField(X509* certificate, int field, VorlaCryptoSink sink, void* user) {
    if (certificate == nullptr || field < 0 || field >= kVorlaCryptoSubjectFields) {
        return;
    }
    X509_NAME* name = X509_get_subject_name(certificate);
    // Starting from -1 searches from the beginning, so the first entry counts when an attribute
    // occurs more than once.
    const int index = X509_NAME_get_index_by_NID(name, kSubjectNids[field], -1);
    if (index < 0) {
        return;
    }
    ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char* utf8 = nullptr;
    // The conversion allocates the text, which is why it is released with OPENSSL_free; the entry
    // and its data still belong to the certificate.
    const int length = ASN1_STRING_to_UTF8(&utf8, data);
    if (length >= 0) {
        sink(utf8, static_cast<size_t>(length), user);
        OPENSSL_free(utf8);
    }
    ERR_clear_error();
}

int SubjectLine(X509* certificate, VorlaCryptoSink sink, void* user) {
    BioPtr memory(certificate != nullptr ? BIO_new(BIO_s_mem()) : nullptr);
    // A copy goes through the encoding, which orders the parts of a multi-valued name as every
    // reader of the file sees them.
    NamePtr name(memory != nullptr ? X509_NAME_dup(X509_get_subject_name(certificate)) : nullptr);
    // Prints on one line in the form "CN = Test, C = DE". Clearing the ESC_MSB flag leaves letters
    // such as "é" as UTF-8 bytes instead of "\C3\A9".
    if (name == nullptr || X509_NAME_print_ex(memory.get(), name.get(), 0,
                                              XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB) < 0) {
        ERR_clear_error();
        return 0;
    }
    char* data = nullptr;
    // The pointer leads into the BIO's own buffer, which has no terminating zero, so the size goes
    // along and the sink runs while the BIO is alive.
    const long size = BIO_get_mem_data(memory.get(), &data);
    sink(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(std::max<long>(size, 0)),
         user);
    return 1;
}

// The time is filled in as UTC, not local time. Without a certificate it isn't touched.
int NotAfter(X509* certificate, struct tm* time) {
    const bool read =
        certificate != nullptr && ASN1_TIME_to_tm(X509_get0_notAfter(certificate), time) == 1;
    ERR_clear_error();
    return read ? 1 : 0;
}

// Two null pointers don't count as the same certificate.
int SameCertificate(X509* first, X509* second) {
    return first != nullptr && second != nullptr && X509_cmp(first, second) == 0 ? 1 : 0;
}

int CertificateDer(X509* certificate, VorlaCryptoSink sink, void* user) {
    return EncodeTo<X509>(certificate, i2d_X509, sink, user);
}

int KeyDer(EVP_PKEY* key, VorlaCryptoSink sink, void* user) {
    return EncodeTo<EVP_PKEY>(key, i2d_PrivateKey, sink, user);
}

X509* CertificateFromDer(const uint8_t* data, size_t size) {
    // Decoding moves the cursor, not the caller's pointer. Null or empty input gives null without
    // asking the library; the caller owns the result.
    const uint8_t* cursor = data;
    X509* certificate = data == nullptr || size == 0
                            ? nullptr
                            : d2i_X509(nullptr, &cursor, static_cast<long>(size));
    ERR_clear_error();
    return certificate;
}

// The encoding KeyDer writes doesn't come with a key type, so the decoder works it out from the
// structure.
EVP_PKEY* KeyFromDer(const uint8_t* data, size_t size) {
    const uint8_t* cursor = data;
    EVP_PKEY* key = data == nullptr || size == 0
                        ? nullptr
                        : d2i_AutoPrivateKey(nullptr, &cursor, static_cast<long>(size));
    ERR_clear_error();
    return key;
}

int ImportPkcs12(const uint8_t* data, size_t size, const char* password, X509** certificate,
                 EVP_PKEY** key) {
    const uint8_t* cursor = data;
    Pkcs12Ptr p12(data == nullptr || size == 0
                      ? nullptr
                      : d2i_PKCS12(nullptr, &cursor, static_cast<long>(size)));
    EVP_PKEY* foundKey = nullptr;
    X509* found = nullptr;
    // The last argument declines any further certificates in the file; only the key and its own
    // certificate are fetched.
    const bool parsed =
        p12 != nullptr && PKCS12_parse(p12.get(), password, &foundKey, &found, nullptr) == 1;
    // Ownership is taken before the check, so a file holding just one of the two doesn't leak it.
    // Both are needed for success, and the outputs are written only then.
    KeyPtr keyHolder(foundKey);
    X509Ptr certificateHolder(found);
    ERR_clear_error();
    if (!parsed || foundKey == nullptr || found == nullptr) {
        return 0;
    }
    *certificate = certificateHolder.release();
    *key = keyHolder.release();
    return 1;
}

int ExportPkcs12(const char* password, const char* name, X509* certificate, EVP_PKEY* key,
                 VorlaCryptoSink sink, void* user) {
    if (certificate == nullptr || key == nullptr) {
        return 0;
    }
    // The zeros leave the ciphers, iteration counts and key usage to the library's defaults, and
    // the null adds no further certificates.
    Pkcs12Ptr p12(PKCS12_create(password, name, key, certificate, nullptr, 0, 0, 0, 0, 0));
    BioPtr memory(BIO_new(BIO_s_mem()));
    const bool encoded =
        p12 != nullptr && memory != nullptr && i2d_PKCS12_bio(memory.get(), p12.get()) == 1;
    ERR_clear_error();
    if (!encoded) {
        return 0;
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(memory.get(), &data);
    if (size < 0) {
        return 0;
    }
    sink(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(size), user);
    return 1;
}

// Has three outcomes: 0 when this isn't a signed PKCS#7 structure with a signer, 1 with a
// certificate the caller owns, and 1 with null when the signer's certificate wasn't found or
// copied.
int SignerCertificate(const uint8_t* signature, size_t size, X509** certificate) {
    const uint8_t* cursor = signature;
    Pkcs7Ptr pkcs7(signature == nullptr || size == 0
                       ? nullptr
                       : d2i_PKCS7(nullptr, &cursor, static_cast<long>(size)));
    // The type is tested first because d is a union, in which d.sign has a meaning only for signed
    // data.
    if (pkcs7 == nullptr || PKCS7_type_is_signed(pkcs7.get()) == 0 || pkcs7->d.sign == nullptr) {
        ERR_clear_error();
        return 0;
    }
    STACK_OF(PKCS7_SIGNER_INFO)* signers = PKCS7_get_signer_info(pkcs7.get());
    if (signers == nullptr || sk_PKCS7_SIGNER_INFO_num(signers) == 0) {
        ERR_clear_error();
        return 0;
    }
    // Only the first signer is looked at. It names its certificate by issuer and serial number,
    // which are matched against the certificates carried along.
    PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(signers, 0);
    X509* found = nullptr;
    if (signer->issuer_and_serial != nullptr && pkcs7->d.sign->cert != nullptr) {
        // The match still belongs to pkcs7 and goes with it, hence the copy made for the caller.
        found =
            X509_find_by_issuer_and_serial(pkcs7->d.sign->cert, signer->issuer_and_serial->issuer,
                                           signer->issuer_and_serial->serial);
    }
    *certificate = found != nullptr ? X509_dup(found) : nullptr;
    ERR_clear_error();
    return 1;
}

// A read-only BIO over two spans of memory, one after the other: the byte ranges of a file are
// signed and verified where they lie, without a copy of them joined.
struct Spans {
    // The text is not owned. part runs from 0 to 2, where 2 means all is read, and offset counts
    // within the current part. Reading moves both and nothing rewinds them, so each pass needs a
    // fresh Spans.
    std::string_view parts[2];
    size_t part = 0;
    size_t offset = 0;
};

int SpansRead(BIO* bio, char* out, size_t wanted, size_t* read) {
    auto* spans = static_cast<Spans*>(BIO_get_data(bio));
    *read = 0;
    // One read may cross from one part to the next. With "abc" and "de", a request for 4 takes 3
    // bytes, steps to part 1 and takes 1 more; the next request gets the last byte.
    while (wanted > 0 && spans->part < 2) {
        const std::string_view part = spans->parts[spans->part];
        const size_t count = std::min(wanted, part.size() - spans->offset);
        std::copy_n(part.data() + spans->offset, count, out);
        out += count;
        wanted -= count;
        *read += count;
        spans->offset += count;
        // An empty part satisfies this at once with a count of 0, so it is skipped and the loop
        // can't stall on it.
        if (spans->offset == part.size()) {
            ++spans->part;
            spans->offset = 0;
        }
    }
    // Returning 0 with nothing read is how the end of the data is reported.
    return *read > 0 ? 1 : 0;
}

long SpansControl(BIO* bio, int command, long /*number*/, void* /*pointer*/) {
    const auto* spans = static_cast<const Spans*>(BIO_get_data(bio));
    switch (command) {
        case BIO_CTRL_EOF:
            return spans->part >= 2 ? 1 : 0;
        // Nothing is buffered here, so a flush succeeds without doing anything.
        case BIO_CTRL_FLUSH:
            return 1;
        default:
            return 0;
    }
}

BIO_METHOD* SpansMethod() {
    // Made once, since each call of BIO_get_new_index uses up a type number; the static's
    // initialisation is thread-safe. A failure is kept too, so later calls return null again.
    static BIO_METHOD* method = [] {
        BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "spans");
        if (made != nullptr) {
            BIO_meth_set_read_ex(made, SpansRead);
            BIO_meth_set_ctrl(made, SpansControl);
        }
        return made;
    }();
    return method;
}

// A BIO reading `spans` (which outlive it); null when none can be made.
BioPtr NewSpansBio(Spans& spans) {
    BIO_METHOD* method = SpansMethod();
    BioPtr bio(method == nullptr ? nullptr : BIO_new(method));
    if (bio != nullptr) {
        BIO_set_data(bio.get(), &spans);
        // The library refuses to read from a BIO that isn't marked as initialised.
        BIO_set_init(bio.get(), 1);
    }
    return bio;
}

int Sign(X509* certificate, EVP_PKEY* key, const char* first, size_t firstSize, const char* second,
         size_t secondSize, VorlaCryptoSink sink, void* user) {
    if (certificate == nullptr || key == nullptr) {
        return kVorlaCryptoNotSigned;
    }
    // Declared before the BIO that points to it, so it is destroyed after it; Verify keeps the
    // same order.
    Spans spans{{std::string_view(first, firstSize), std::string_view(second, secondSize)}};
    BioPtr data = NewSpansBio(spans);
    // PKCS7_DETACHED keeps the content out of the signature, and PKCS7_BINARY stops line ends from
    // being converted, so exactly the bytes of the two ranges are signed.
    Pkcs7Ptr pkcs7(data == nullptr ? nullptr
                                   : PKCS7_sign(certificate, key, nullptr, data.get(),
                                                PKCS7_DETACHED | PKCS7_BINARY));
    if (pkcs7 == nullptr) {
        ERR_clear_error();
        return kVorlaCryptoNotSigned;
    }
    unsigned char* der = nullptr;
    // With der null the library allocates the buffer itself, hence OPENSSL_free below. Failing
    // here is reported apart from failing to sign.
    const int length = i2d_PKCS7(pkcs7.get(), &der);
    if (length <= 0 || der == nullptr) {
        ERR_clear_error();
        return kVorlaCryptoNotEncoded;
    }
    sink(der, static_cast<size_t>(length), user);
    OPENSSL_free(der);
    return kVorlaCryptoSigned;
}

// Checks the signature against both ranges, which must be passed in the order Sign had them. A 1
// speaks for the bytes, not for who signed them.
int Verify(const uint8_t* signature, size_t size, const char* first, size_t firstSize,
           const char* second, size_t secondSize) {
    if (signature == nullptr || size == 0) {
        return 0;
    }
    const uint8_t* cursor = signature;
    Pkcs7Ptr pkcs7(d2i_PKCS7(nullptr, &cursor, static_cast<long>(size)));
    if (pkcs7 == nullptr || PKCS7_type_is_signed(pkcs7.get()) == 0) {
        ERR_clear_error();
        return 0;
    }
    Spans spans{{std::string_view(first, firstSize), std::string_view(second, secondSize)}};
    BioPtr data = NewSpansBio(spans);
    StorePtr store(X509_STORE_new());
    if (data == nullptr || store == nullptr) {
        ERR_clear_error();
        return 0;
    }
    // Whether the signer is trusted is asked of the user's store apart.
    const int verified = PKCS7_verify(pkcs7.get(), nullptr, store.get(), data.get(), nullptr,
                                      PKCS7_NOVERIFY | PKCS7_BINARY);
    ERR_clear_error();
    return verified == 1 ? 1 : 0;
}

// The digest buffer must have room for 32 bytes.
int Sha256(const uint8_t* data, size_t size, uint8_t* digest) {
    return SHA256(data, size, digest) != nullptr ? 1 : 0;
}

std::filesystem::path Folder(const char* folder) {
    // A path can't be built from a null pointer, so null becomes the empty path.
    return folder != nullptr ? std::filesystem::path(folder) : std::filesystem::path();
}

int Protect(const char* settingsFolder, const uint8_t* data, size_t size, VorlaCryptoSink sink,
            void* user) {
    std::vector<uint8_t> plain(data, data + size);
    const std::optional<std::vector<uint8_t>> envelope =
        Platform::UserDataProtector(Folder(settingsFolder)).Protect(plain);
    // Wiped before the result is looked at, so the copy is cleared on failure too. The caller's
    // own data is left as it is.
    Wipe(plain);
    ERR_clear_error();
    if (!envelope) {
        return 0;
    }
    sink(envelope->data(), envelope->size(), user);
    return 1;
}

int Unprotect(const char* settingsFolder, const uint8_t* envelope, size_t size,
              VorlaCryptoSink sink, void* user) {
    std::optional<std::vector<uint8_t>> plain =
        Platform::UserDataProtector(Folder(settingsFolder))
            .Unprotect(std::vector<uint8_t>(envelope, envelope + size));
    ERR_clear_error();
    if (!plain) {
        return 0;
    }
    sink(plain->data(), plain->size(), user);
    // The sink has had the plain bytes by now; they are cleared before the memory is freed.
    Wipe(*plain);
    return 1;
}

int IsEnvelope(const uint8_t* data, size_t size) {
    return Platform::UserDataProtector::IsEnvelope(std::vector<uint8_t>(data, data + size)) ? 1 : 0;
}

int StoreAdd(const char* dataFolder, const uint8_t* der, size_t size) {
    // A store object is made for each call, so nothing about the store is kept here in between.
    return Platform::UserCertificateStore(Folder(dataFolder))
                   .Add(std::vector<uint8_t>(der, der + size))
               ? 1
               : 0;
}

int StoreContains(const char* dataFolder, const uint8_t* der, size_t size) {
    return Platform::UserCertificateStore(Folder(dataFolder))
                   .ContainsIdentical(std::vector<uint8_t>(der, der + size))
               ? 1
               : 0;
}

// Designated initialisers must follow the order in which the struct declares its members, so a new
// function takes the same place in both. The table is constant and can be shared between threads.
constexpr VorlaCryptoFunctions kFunctions = {
    .freeCertificate = FreeCertificate,
    .freeKey = FreeKey,
    .createSelfSigned = CreateSelfSigned,
    .subjectField = SubjectField,
    .subjectLine = SubjectLine,
    .notAfter = NotAfter,
    .sameCertificate = SameCertificate,
    .certificateDer = CertificateDer,
    .keyDer = KeyDer,
    .certificateFromDer = CertificateFromDer,
    .keyFromDer = KeyFromDer,
    .importPkcs12 = ImportPkcs12,
    .exportPkcs12 = ExportPkcs12,
    .signerCertificate = SignerCertificate,
    .sign = Sign,
    .verify = Verify,
    .sha256 = Sha256,
    .protect = Protect,
    .unprotect = Unprotect,
    .isEnvelope = IsEnvelope,
    .storeAdd = StoreAdd,
    .storeContains = StoreContains,
};

}  // namespace

// The only way to the functions above. The first call builds the Library, and C++ makes that
// happen once even with several threads, so the providers are loaded before anyone holds the
// table. Later calls return the same pointer.
extern "C" __attribute__((visibility("default"))) const VorlaCryptoFunctions* VorlaCrypto() {
    static Library library;
    return &kFunctions;
}
