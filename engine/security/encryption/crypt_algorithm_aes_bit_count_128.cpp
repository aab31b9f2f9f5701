/*
 * Ciphers data with AES-128 in CBC mode under a key derived afresh for each object. Encrypt and
 * Decrypt hash the file key with the object's numbers, load the result into the one cipher member
 * and hand over to the two free functions, which deal with the leading random block and the
 * padding. The file key must be in place before either is called with data. Results come back in
 * malloc buffers that the caller then owns, while empty input leaves the output arguments as they
 * were.
 */
#include "engine/security/encryption/crypt_algorithm_aes_bit_count_128.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/security/encryption/md5.h"

namespace Core {

namespace {

// Low byte first: 0x010203 with a count of 3 appends 03 02 01. Bytes above the count are dropped.
void AppendLittle(std::string& bytes, uint32_t value, int count) {
    for (int k = 0; k < count; ++k) {
        bytes.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
    }
}

}  // namespace

void AesCbcEncryptWithPadding(AesCipher& cipher, const uint8_t* data, int32_t size,
                              uint8_t*& outData, int32_t& outSize) {
    if (size <= 0) {
        return;
    }
    const size_t length = static_cast<size_t>(size);
    // Room for the random block, the data and its padding. 20 bytes give (1 + 2) * 16 = 48, which
    // is 16 + 20 + 12; 16 bytes also give 48, because data that fills its blocks gets a whole
    // block of padding.
    const size_t total = (length / 16 + 2) * 16;
    auto* buffer = static_cast<uint8_t*>(std::malloc(total));
    if (buffer == nullptr) {
        throw std::bad_alloc();
    }
    const std::string first = CryptAlgorithm::RandomBytes(16);
    std::memcpy(buffer, first.data(), 16);
    std::memcpy(buffer + 16, data, length);
    const auto padding = static_cast<uint8_t>(16 - length % 16);
    // Each padding byte holds the padding's length, so decryption can read it from the last byte
    // alone.
    std::memset(buffer + 16 + length, padding, padding);
    // The random block is ciphered with the rest, and its output becomes the chain value for the
    // first data block.
    cipher.EncryptBlocks(buffer, buffer, total / 16, AesChainMode::Cbc);
    outData = buffer;
    outSize = static_cast<int32_t>(total);
}

void AesCbcDecryptWithPadding(const AesCipher& cipher, const uint8_t* data, int32_t size,
                              uint8_t*& outData, int32_t& outSize) {
    if (size <= 16) {
        return;
    }
    // The first block only chains into the second; the rest is decrypted straight into the
    // result, each block XORed with the cipher block before it.
    const size_t length = static_cast<size_t>(size) - 16;
    auto* buffer = static_cast<uint8_t*>(std::malloc(length));
    if (buffer == nullptr) {
        throw std::bad_alloc();
    }
    cipher.DecryptBlocks(data + 16, buffer, length / 16, AesChainMode::Ecb);
    for (size_t k = 0; k < length; ++k) {
        // data runs 16 bytes behind buffer: buffer[0] came from data[16] and is XORed with
        // data[0].
        buffer[k] ^= data[k];
    }
    const size_t padding = buffer[length - 1];
    // Empty plaintext comes back as 16 bytes of padding in a 16-byte result, so there is nothing
    // to hand out.
    if (padding >= length) {
        std::free(buffer);
        return;
    }
    outData = buffer;
    outSize = static_cast<int32_t>(length - padding);
}

CryptAlgorithmAesBitCount128::CryptAlgorithmAesBitCount128(const CryptParams& params,
                                                           std::string documentId)
    : CryptAlgorithmRC4BitCountFrom40To128(params, std::move(documentId)) {
    cipher_.SetSizes(128, 128);
}

CryptAlgorithmAesBitCount128::~CryptAlgorithmAesBitCount128() = default;

std::string CryptAlgorithmAesBitCount128::ComputeObjectKey(uint32_t number,
                                                           uint16_t generation) const {
    // With a 16-byte file key the MD5 input is 16 + 3 + 2 + 4 = 25 bytes.
    std::string input = KeyForObjects();
    AppendLittle(input, number, 3);
    AppendLittle(input, generation, 2);
    input.append("sAlT");
    std::string key(kMd5DigestSize, '\0');
    Md5Digest(input.data(), input.size(), reinterpret_cast<uint8_t*>(key.data()));
    WipeSecret(input);
    return key;
}

void CryptAlgorithmAesBitCount128::Encrypt(const uint8_t* data, int32_t size, uint8_t*& outData,
                                           int32_t& outSize, uint32_t number, uint16_t generation) {
    if (size <= 0) {
        return;
    }
    std::string key = ComputeObjectKey(number, generation);
    cipher_.SetEncryptKey(reinterpret_cast<const uint8_t*>(key.data()));
    WipeSecret(key);
    AesCbcEncryptWithPadding(cipher_, data, size, outData, outSize);
}

void CryptAlgorithmAesBitCount128::Decrypt(const uint8_t* data, int32_t size, uint8_t*& outData,
                                           int32_t& outSize, uint32_t number, uint16_t generation) {
    // This test precedes the one for empty input: 0 passes it and returns below, while -5 throws.
    if (size % 16 != 0) {
        throw std::runtime_error("CryptAlgorithmAesBitCount128::Decrypt inputDataSize % 16 != 0");
    }
    if (size <= 0) {
        return;
    }
    std::string key = ComputeObjectKey(number, generation);
    cipher_.SetDecryptKey(reinterpret_cast<const uint8_t*>(key.data()));
    WipeSecret(key);
    AesCbcDecryptWithPadding(cipher_, data, size, outData, outSize);
}

}  // namespace Core
