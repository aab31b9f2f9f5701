#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/security/encryption/crypt_params.h"

namespace Core {

// The cryptography of one security setting: password checks, the file key, and the ciphering
// of each string and stream. The crypt system owns the algorithms and serialises every use;
// an algorithm is not safe for concurrent use.
class CryptAlgorithm {
public:
    explicit CryptAlgorithm(const CryptParams& params) : params_(params) {}
    virtual ~CryptAlgorithm();
    CryptAlgorithm(const CryptAlgorithm&) = delete;
    CryptAlgorithm& operator=(const CryptAlgorithm&) = delete;

    // Whether the password is the user password; on success the file key is set and the
    // password kept in the parameters. A wrong password changes nothing.
    virtual bool CheckUserPassword(const std::u16string& password) = 0;
    // Whether the password is the owner password (which gives the owner's rights); on success
    // it is kept. The file key does not change.
    virtual bool CheckOwnerPassword(const std::u16string& password) = 0;
    // The ciphered bytes of one string or stream of object `number`, `generation`, in a new
    // buffer from malloc that the caller frees. When there is nothing to produce both outputs
    // are left untouched, so callers start them at null and 0.
    virtual void Encrypt(const uint8_t* data, int32_t size, uint8_t*& outData, int32_t& outSize,
                         uint32_t number, uint16_t generation) = 0;
    virtual void Decrypt(const uint8_t* data, int32_t size, uint8_t*& outData, int32_t& outSize,
                         uint32_t number, uint16_t generation) = 0;
    // For new security: the O and U entries (and the others of the revision) and the file key
    // from the passwords of the parameters.
    virtual void ComputeSecurityValues() = 0;
    // The bytes a password takes part with.
    virtual std::string PasswordToBytes(const std::u16string& password) = 0;
    // Whether the owner password opens the document: on success the file key is set as by
    // the user password, and both passwords known are kept.
    virtual bool OpenWithOwnerPassword(const std::u16string& password) = 0;

    CryptParams GetParams() const { return params_; }
    bool HasFileKey() const { return !fileKey_.empty(); }
    // The key of the whole file; empty until a password succeeded or new values were computed.
    const std::string& GetFileKey() const { return fileKey_; }

    // Bytes from the system's secure random generator; throws std::runtime_error when it
    // cannot deliver them all.
    static std::string RandomBytes(size_t count);

protected:
    // A buffer from malloc holding `size` bytes (at least one byte is allocated).
    static uint8_t* AllocateOutput(size_t size);
    void SetFileKey(std::string key);

    CryptParams params_;
    std::string fileKey_;
};

}  // namespace Core
