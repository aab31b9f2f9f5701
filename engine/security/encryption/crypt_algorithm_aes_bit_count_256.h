#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/security/encryption/aes_cipher.h"
#include "engine/security/encryption/crypt_algorithm.h"
#include "engine/security/sha256_module/sha256_module.h"

namespace Core {

// Revisions 5 and 6 with the crypt filter method AESV3: a random 32-byte file key, wrapped in
// UE and OE under keys derived from the passwords, and used directly as the AES-256 key of
// every string and stream. Revision 5 derives them with one SHA-256; revision 6 with the
// iterated hash of SHA-256, -384 and -512 and AES-128 that makes guessing passwords costly.
// Passwords take part as UTF-8, cut to 127 bytes.
class CryptAlgorithmAesBitCount256 : public CryptAlgorithm {
public:
    // Throws "Tables failed to initialize" when the cipher's tables cannot be built,
    // std::logic_error for a key length other than 32 bytes (0 is the default, 32), and
    // std::runtime_error when the SHA-2 module cannot be opened.
    explicit CryptAlgorithmAesBitCount256(const CryptParams& params);
    ~CryptAlgorithmAesBitCount256() override;

    bool CheckUserPassword(const std::u16string& password) override;
    bool CheckOwnerPassword(const std::u16string& password) override;
    void Encrypt(const uint8_t* data, int32_t size, uint8_t*& outData, int32_t& outSize,
                 uint32_t number, uint16_t generation) override;
    // Throws std::runtime_error for a size that is not a multiple of 16.
    void Decrypt(const uint8_t* data, int32_t size, uint8_t*& outData, int32_t& outSize,
                 uint32_t number, uint16_t generation) override;
    void ComputeSecurityValues() override;
    std::string PasswordToBytes(const std::u16string& password) override;
    bool OpenWithOwnerPassword(const std::u16string& password) override;

    // On password bytes already cut to 127.
    bool AuthenticateUser(const std::string& password);
    bool AuthenticateOwner(const std::string& password);
    void ComputeUserValues();
    void ComputeOwnerValues();
    void ComputePermsValue();

    // The hash of the revision over a password, an 8-byte salt and the user data (empty for
    // the user's values, the 48 bytes of U for the owner's): 32 bytes.
    std::string Hash(const std::string& password, const std::string& salt,
                     const std::string& userData);

private:
    std::string Sha(const std::string& bytes);
    // The iterated hash of revision 6, from the SHA-256 of its input.
    std::string HardenedHash(const std::string& password, std::string key,
                             const std::string& userData);
    // AES-256 in CBC from a zero chain, without padding, over 32 bytes.
    std::string WrapKey(const std::string& key, const std::string& fileKey);
    std::string UnwrapKey(const std::string& key, const std::string& wrapped);
    // After the file key is known: the rights Perms confirms. Where Perms does not confirm
    // P, only the rights both grant remain.
    void CheckPerms();
    const std::string& RequireFileKey() const;

    // The digests of the module that links the hash library.
    VorlaShaFunction sha256_;
    VorlaShaFunction sha384_;
    VorlaShaFunction sha512_;
    AesCipher cipher_;
};

}  // namespace Core
