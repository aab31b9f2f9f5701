#pragma once

#include "engine/security/encryption/aes_cipher.h"
#include "engine/security/encryption/crypt_algorithm_rc4_bit_count_from_40_to_128.h"

namespace Core {

// Revision 4 with the crypt filter method AESV2: the revision 3 password algorithms and
// AES-128 in CBC mode with a key of its own for every object.
class CryptAlgorithmAesBitCount128 : public CryptAlgorithmRC4BitCountFrom40To128 {
public:
    // Throws "Tables failed to initialize" when the cipher's tables cannot be built.
    CryptAlgorithmAesBitCount128(const CryptParams& params, std::string documentId);
    ~CryptAlgorithmAesBitCount128() override;

    // A random first block, the data and 1 to 16 bytes of padding.
    void Encrypt(const uint8_t* data, int32_t size, uint8_t*& outData, int32_t& outSize,
                 uint32_t number, uint16_t generation) override;
    // Throws std::runtime_error for a size that is not a multiple of 16.
    void Decrypt(const uint8_t* data, int32_t size, uint8_t*& outData, int32_t& outSize,
                 uint32_t number, uint16_t generation) override;

    // The AES key of one object: MD5 of the file key, the numbers and "sAlT".
    std::string ComputeObjectKey(uint32_t number, uint16_t generation) const;

private:
    AesCipher cipher_;
};

// The shared steps of the AES algorithms: CBC with a random first block that readers take as
// the initialisation vector, and padding of 1 to 16 bytes.
void AesCbcEncryptWithPadding(AesCipher& cipher, const uint8_t* data, int32_t size,
                              uint8_t*& outData, int32_t& outSize);
// Decrypts blocks 2.. of the data (a multiple of 16 bytes) and removes the padding; a result
// of no bytes leaves the outputs untouched.
void AesCbcDecryptWithPadding(const AesCipher& cipher, const uint8_t* data, int32_t size,
                              uint8_t*& outData, int32_t& outSize);

}  // namespace Core
