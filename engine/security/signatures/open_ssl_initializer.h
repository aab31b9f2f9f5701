#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/security/signatures/signature_certificate.h"

namespace Core {

class File;

// The process-wide crypto service of digital IDs over OpenSSL: self-signed certificates, the
// subject of certificates, certificate files, PKCS #12 files, the user's certificate store and
// the signer of a PKCS #7 signature. The crypto library is reached through the engine's crypto
// module, opened by the first operation that needs it; without the module every such operation
// fails. None of its operations throws: a failure is a false result or an empty ID, and
// whatever was made before it is released.
class OpenSSLInitializer {
public:
    using Id = std::shared_ptr<SignatureCertificate>;

    // The instance, made on first use. The library is initialised with the module, without
    // its configuration file, with the default and legacy providers (older PKCS #12 files use
    // RC2 and 3DES).
    static OpenSSLInitializer& Instance();

    // A new RSA key (2048 bits unless the key algorithm is 0: 1024) and a self-signed X.509 v3
    // certificate signed with SHA-256: serial 0, valid from now for the duration (0: 365
    // days), the subject from the ID's fields in the order common name, country, unit,
    // organization, e-mail address.
    bool CreateSelfSignedCertificate(const Id& id);
    // The ID's fields from its certificate's subject; an ID without certificate keeps them.
    void ReadSubject(const Id& id);
    // The certificate file: 11 bytes of decimal length L, L bytes of DER certificate, then the
    // private key protected for the current user.
    bool SaveCertificateFile(const Id& id, const std::filesystem::path& path);
    Id LoadCertificateFile(const std::filesystem::path& path);
    // PKCS #12, passwords as UTF-8.
    Id ImportPKCS12(const std::filesystem::path& path, const std::u16string& password);
    bool ExportPKCS12(const Id& id);
    // Creates or truncates the file and writes the memory buffer's bytes.
    bool WriteMemoryToFile(const std::vector<uint8_t>& buffer, const std::filesystem::path& path);
    // The DER encoding of the ID's certificate; empty without one.
    std::vector<uint8_t> CreateCertContext(const Id& id);
    // The certificate into the user's certificate store, replacing a copy; the key stays.
    bool AddToSystemStore(const Id& id);
    bool IsInSystemStore(const Id& id);
    // Both have certificates and they are equal.
    bool IsSameCertificate(const Id& first, const Id& second);
    // An ID without key holding a copy of the first signer's certificate; empty when the bytes
    // are not a PKCS #7 signedData with a signer.
    Id CertificateFromSignature(const std::vector<uint8_t>& signature);

    // The Contents gap of a signature field ("<", 4096 digits, ">") and the width of the
    // ByteRange text between the brackets of its placeholder.
    static constexpr uint64_t kContentsGap = 4098;
    static constexpr size_t kByteRangeWidth = 255;
    // "0 C C+4098 S-(C+4098)" padded with blanks to the placeholder's width.
    static std::string ByteRangeText(uint64_t contents, uint64_t size);
    // Signs the saved file in place for the field whose Contents gap starts at `contents` and
    // whose ByteRange placeholder at `byteRange` (their "<" and "["): the byte range and a
    // detached PKCS #7 signature (SHA-256) over the file without the gap, made in memory and
    // written only when it fits the gap. An empty ID gets key material first (stored as its
    // storage type asks, added to the store). On failure the file is unchanged and `error`
    // says why.
    bool SignDocumentFile(File& file, const Id& id, uint64_t contents, uint64_t byteRange,
                          std::vector<uint8_t>& signature, std::vector<uint64_t>& ranges,
                          std::string& error);
    // A detached, byte-exact PKCS #7 signature of the bytes with the ID's certificate and key.
    bool SignBytes(const Id& id, const std::string& bytes, std::vector<uint8_t>& signature,
                   std::string& error);
    // The same over the bytes of `first` followed by those of `second`, read where they lie.
    bool SignBytes(const Id& id, std::string_view first, std::string_view second,
                   std::vector<uint8_t>& signature, std::string& error);
    // Whether the DER bytes are a detached PKCS #7 signature over exactly these bytes, made
    // with the key of the certificate it names; the certificate's trust is not asked.
    bool VerifySignature(const std::vector<uint8_t>& signature, const std::string& signedBytes);
    // The same over `first` followed by `second`.
    bool VerifySignature(const std::vector<uint8_t>& signature, std::string_view first,
                         std::string_view second);
    // A stored ByteRange against the file: four non-negative numbers, the first 0, in order,
    // inside the file, its gap exactly the Contents string [start, end).
    enum RangeCheck : int32_t { kRangeInvalid = 0, kRangeWhole = 1, kRangePart = 2 };
    static int32_t CheckByteRange(const std::vector<int64_t>& ranges, uint64_t size,
                                  uint64_t contentsStart, uint64_t contentsEnd);

    // The stores the service uses; for tests and hosts with their own folders. Empty paths
    // mean the user's folders.
    void SetUserFolders(std::filesystem::path dataFolder, std::filesystem::path settingsFolder);

private:
    OpenSSLInitializer() = default;

    std::filesystem::path dataFolder_;
    std::filesystem::path settingsFolder_;
};

}  // namespace Core
