#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "security/aes_cipher.h"
#include "security/crypt_algorithm.h"

namespace Core {

// Revision 5 with the crypt filter method AESV3: a random 32-byte file key, wrapped in UE and
// OE under keys that SHA-256 derives from the passwords, and used directly as the AES-256 key
// of every string and stream. Passwords take part as UTF-8, cut to 127 bytes.
class CryptAlgorithmAesBitCount256 : public CryptAlgorithm {
public:
    // Throws "Tables failed to initialize" when the cipher's tables cannot be built,
    // std::logic_error for a key length other than 32 bytes (0 is the default, 32), and
    // std::runtime_error when the SHA-256 module cannot be opened.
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

private:
    std::string Sha(const std::string& bytes);
    // AES-256 in CBC from a zero chain, without padding, over 32 bytes.
    std::string WrapKey(const std::string& key, const std::string& fileKey);
    std::string UnwrapKey(const std::string& key, const std::string& wrapped);
    // After the file key is known: the rights Perms confirms. Where Perms does not confirm
    // P, only the rights both grant remain.
    void CheckPerms();
    const std::string& RequireFileKey() const;

    // SHA-256 of the module that links the hash library.
    void (*sha_)(const unsigned char*, size_t, unsigned char*);
    AesCipher cipher_;
};

}  // namespace Core
