#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/security/encryption/crypt_params.h"

namespace Core {

class CryptAlgorithm;
class CryptFileTarget;
class OutputBuffer;
class PDFObject;
class PDFObjectArray;
class PDFObjectDictionary;
class PDFObjectResolver;

// Which password opened a document.
enum class CryptPasswordKind { None, User, Owner };

// The standard security handler of one file. The file reader builds one for every file it
// loads from the trailer's Encrypt and ID entries; every string and stream read passes through
// Decrypt, every one saved through Encrypt. New security set with SetParams stays pending until
// the save that writes it commits it. One plain mutex guards every public operation.
class CryptSystem {
public:
    // The encryption dictionary (null when the file is not encrypted) and the ID array (null
    // when the trailer has none: the keys then use an empty ID). Throws std::logic_error:
    // "Wrong encryption dictionary structure" for a missing, mistyped or short entry,
    // "unsupported security handler" for another /Filter or an unknown crypt filter method,
    // UnsupportedCryptRevision for an R other than 2 to 6. A dictionary with EFF counts as no
    // encryption.
    CryptSystem(const PDFObjectDictionary* encrypt, const PDFObjectArray* id,
                PDFObjectResolver& file);
    ~CryptSystem();
    CryptSystem(const CryptSystem&) = delete;
    CryptSystem& operator=(const CryptSystem&) = delete;

    // The parameters of the pending algorithm, else of the current one, else the defaults.
    CryptParams GetParams() const;
    // New security for the next save: a pending algorithm with its O, U (and the revision's
    // other values) computed. The current algorithm is not touched.
    void SetParams(const CryptParams& params);
    // The security waiting for the next save, kept whole (its computed values and any ID made
    // for it), so that a save made with other security can put it back unchanged. Recomputing
    // it from GetParams would lose a password the document was opened without.
    struct PendingSecurity {
        std::shared_ptr<CryptAlgorithm> algorithm;
        std::string id;
    };
    PendingSecurity GetPendingSecurity() const;
    void RestorePendingSecurity(PendingSecurity kept);
    // Whether the password opens the document: true when not encrypted; otherwise the stored
    // user password, the given one, then the given one as the owner password.
    bool CheckUserPassword(const std::u16string& password);
    // Whether the owner's rights are granted: true when not encrypted; otherwise the stored
    // owner password, the stored user password, then the given one.
    bool CheckOwnerPassword(const std::u16string& password);
    // Which password opened the document (None until one did, or when not encrypted).
    CryptPasswordKind GetOpenedWith() const;

    // Decrypts an object read from the file in place (see the source for the rules).
    void Decrypt(PDFObject& object, uint32_t number, uint16_t generation);
    // Encrypts an object about to be written in place.
    void Encrypt(PDFObject& object, uint32_t number, uint16_t generation);
    // Writes the encryption dictionary of a save after the other objects, or removes the
    // trailer's Encrypt when security is being removed.
    void WriteEncryptDictionary(OutputBuffer& out, CryptFileTarget& file);
    // After a successful save: the pending security becomes the current one (or, without a
    // password, the document is no longer encrypted).
    void CommitSecurity();
    bool IsEncrypted() const;
    // Whether Encrypt changes anything now (so that the writer copies objects first).
    bool EncryptsForSave() const;

    // The file key of the current algorithm (empty until a password succeeded).
    std::string GetFileKey() const;
    const std::string& GetDocumentId() const { return documentId_; }

    // A signature dictionary (/Type /Sig, or one with /ByteRange), whose Contents is neither
    // encrypted nor decrypted.
    static bool IsSignatureDictionary(const PDFObjectDictionary& dictionary);

private:
    // What the current algorithm leaves as stored, from the crypt filters of the file.
    struct PlainParts {
        bool strings = false;
        bool streams = false;
    };

    static void ReadEncryptDictionary(const PDFObjectDictionary& dictionary, CryptParams& params,
                                      PlainParts& plain);
    std::shared_ptr<CryptAlgorithm> CreateAlgorithm(const CryptParams& params,
                                                    const std::string& documentId) const;
    // The algorithm that encrypts a save, or null.
    CryptAlgorithm* EncryptingAlgorithm() const;
    bool IsPlainStream(const PDFObject& stream, const CryptAlgorithm& algorithm) const;

    mutable std::mutex lock_;
    std::shared_ptr<CryptAlgorithm> current_;
    std::shared_ptr<CryptAlgorithm> pending_;
    std::string documentId_;
    // An ID made for pending security of a file without one: written with it.
    std::string pendingId_;
    PlainParts plain_;
    CryptPasswordKind openedWith_ = CryptPasswordKind::None;
    // The current security refused the empty open password.
    bool emptyUserRefused_ = false;
};

}  // namespace Core
