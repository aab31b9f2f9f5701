#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/critical_section.h"

namespace Core {

class CPDF_Xref_Table;
class OutputBuffer;
class PDFFile;
class PDFObject;
class PDFObjectArray;
class PDFObjectDictionary;
class PDFObjectResolver;

// The cipher of a security handler: what CryptSystem delegates to once a file is encrypted.
// A file without an encryption dictionary has none.
class CryptAlgorithm {
public:
    virtual ~CryptAlgorithm() = default;

    // Decrypts or encrypts string or stream bytes in place with the key of an object.
    virtual void DecryptBytes(std::string& bytes, uint32_t number, uint16_t generation) = 0;
    virtual void EncryptBytes(std::string& bytes, uint32_t number, uint16_t generation) = 0;
    // The handler's own check (the empty user password, for instance), then a password.
    virtual bool AuthenticateDefault() = 0;
    virtual bool Authenticate(const std::u16string& password) = 0;
};

// The security handler of one file. The file reader builds one for every loaded file from the
// trailer's /Encrypt and /ID; without an encryption dictionary it has no algorithm and then
// neither encrypts nor decrypts. Every operation runs under the handler's own lock.
class CryptSystem {
public:
    // The encryption dictionary and the ID array are copied when given.
    CryptSystem(const PDFObjectDictionary* encrypt, const PDFObjectArray* id,
                PDFObjectResolver& file);
    ~CryptSystem();
    CryptSystem(const CryptSystem&) = delete;
    CryptSystem& operator=(const CryptSystem&) = delete;

    // Decrypts an object read from the file in place: strings with the number and generation
    // (number 0 leaves them alone), streams with their own number and generation, after which
    // their data state is 2. Without an algorithm only the stream's data state changes.
    void Decrypt(PDFObject& object, uint32_t number, uint16_t generation);
    // Encrypts an object about to be written in place (streams use their own numbers; pass 0).
    // Signature placeholders are left alone; without an algorithm nothing happens.
    void Encrypt(PDFObject& object, uint32_t number, uint16_t generation);
    // Writes the encryption dictionary of a save when the document is, or is to become,
    // encrypted; removes the file table's Encrypt when security is being removed; otherwise
    // does nothing.
    void WriteEncryptDictionary(OutputBuffer& out, PDFFile& file, CPDF_Xref_Table& table);
    // Whether the password opens the file; true without a security handler, false for an
    // encrypted file whose cipher the handler lacks.
    bool Authenticate(const std::u16string& password);
    // Whether the file is encrypted (has an encryption dictionary).
    bool HasSecurityHandler() const;
    // Whether Encrypt changes anything now: pending settings that encrypt, or, without pending
    // settings, the current algorithm.
    bool EncryptsForSave() const;
    // Makes prepared security settings the active handler when they check out; the prepared
    // settings are released in any case.
    void TakeOverPendingSecurity();

    // The encryption dictionary and ID array the handler was built with (null when none).
    const PDFObjectDictionary* GetEncryptDictionary() const { return encrypt_.get(); }
    const PDFObjectArray* GetID() const { return id_.get(); }

private:
    mutable CriticalSection lock_;
    std::unique_ptr<PDFObjectDictionary> encrypt_;
    std::unique_ptr<PDFObjectArray> id_;
    // The file whose objects the handler works on; the ciphers of encrypted files need it.
    [[maybe_unused]] PDFObjectResolver* file_;
    std::unique_ptr<CryptAlgorithm> algorithm_;
    // Settings prepared for the next save: whether there are any, and their algorithm (null
    // when they turn encryption off).
    bool hasPending_ = false;
    std::unique_ptr<CryptAlgorithm> pending_;
};

}  // namespace Core
