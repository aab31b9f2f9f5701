#pragma once

#include <string>

#include "engine/security/encryption/crypt_algorithm.h"

namespace Core {

// Revision 2 of the standard security handler: RC4 with a 40-bit key by default. Passwords
// take part as bytes of the narrow code page; the whole first element of the document ID
// takes part in the keys.
class CryptAlgorithmRC4BitCount40 : public CryptAlgorithm {
public:
    // Throws std::logic_error for a key length outside 1 to 16 bytes (0 is the default, 5).
    CryptAlgorithmRC4BitCount40(const CryptParams& params, std::string documentId);
    ~CryptAlgorithmRC4BitCount40() override;

    bool CheckUserPassword(const std::u16string& password) override;
    bool CheckOwnerPassword(const std::u16string& password) override;
    void Encrypt(const uint8_t* data, int32_t size, uint8_t*& outData, int32_t& outSize,
                 uint32_t number, uint16_t generation) override;
    void Decrypt(const uint8_t* data, int32_t size, uint8_t*& outData, int32_t& outSize,
                 uint32_t number, uint16_t generation) override;
    void ComputeSecurityValues() override;
    std::string PasswordToBytes(const std::u16string& password) override;
    bool OpenWithOwnerPassword(const std::u16string& password) override;

    // The password algorithms of the revision, on password bytes.
    virtual bool AuthenticateUser(const std::string& password);
    virtual bool AuthenticateOwner(const std::string& user, const std::string& owner);
    virtual std::string ComputeUserValue(const std::string& password, const std::string& fileKey);
    virtual std::string ComputeOwnerValue(const std::string& user, const std::string& owner);
    virtual std::string ComputeFileKey(const std::string& password, const std::string& o);
    virtual std::string ComputeOwnerKey(const std::string& user, const std::string& owner);

    const std::string& GetDocumentId() const { return documentId_; }

protected:
    // For the derived classes: the key length default of their revision.
    CryptAlgorithmRC4BitCount40(const CryptParams& params, std::string documentId,
                                int32_t defaultKeyLength);

    // Key length in bytes.
    size_t KeyLength() const { return static_cast<size_t>(params_.GetKeyLength()); }
    // The first n bytes of the file key; throws std::logic_error without a file key, so that
    // nothing is ever ciphered with an empty key.
    std::string KeyForObjects() const;
    // The pad(user) that O wraps, unwrapped with the owner key.
    virtual std::string UnwrapOwnerValue(const std::string& ownerKey);
    // How many bytes of U a check compares.
    virtual size_t UserValueCheckLength() const { return 32; }
    bool MatchesUserValue(const std::string& password, std::string& fileKey);

    // The revision 2 and 3 forms, shared by the classes.
    std::string OwnerKey(const std::string& user, const std::string& owner, bool revision3);
    std::string OwnerValue(const std::string& user, const std::string& owner, bool revision3);
    std::string FileKey(const std::string& password, const std::string& o, bool revision3);
    std::string UserValue(const std::string& fileKey, bool revision3);
    std::string Unwrap(const std::string& ownerKey, bool revision3);

private:
    std::string documentId_;
};

}  // namespace Core
