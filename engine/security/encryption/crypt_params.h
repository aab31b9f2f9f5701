#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Core {

// 0 RC4 40-bit, 1 RC4 40 to 128-bit, 2 AES-128, 3 AES-256.
enum CryptAlgorithmType : int32_t {
    kCryptRc4BitCount40 = 0,
    kCryptRc4BitCountFrom40To128 = 1,
    kCryptAesBitCount128 = 2,
    kCryptAesBitCount256 = 3,
};

// A security handler revision this engine has no algorithm for; carries the revision.
class UnsupportedCryptRevision : public std::logic_error {
public:
    explicit UnsupportedCryptRevision(int32_t revision)
        : std::logic_error("Unsupported CryptAlgorithm type"), revision_(revision) {}
    int32_t GetRevision() const noexcept { return revision_; }

private:
    int32_t revision_;
};

// The parameters of one security setting: what the encryption dictionary holds, and the
// passwords typed for it.
class CryptParams {
public:
    // All bits set except 1, 2 and 11 (counted from 1).
    static constexpr int32_t kDefaultPermissions = -1028;

    const std::u16string& GetUserPassword() const { return userPassword_; }
    void SetUserPassword(std::u16string value) { userPassword_ = std::move(value); }
    const std::u16string& GetOwnerPassword() const { return ownerPassword_; }
    void SetOwnerPassword(std::u16string value) { ownerPassword_ = std::move(value); }
    const std::string& GetU() const { return u_; }
    void SetU(std::string value) { u_ = std::move(value); }
    const std::string& GetO() const { return o_; }
    void SetO(std::string value) { o_ = std::move(value); }
    const std::string& GetUE() const { return ue_; }
    void SetUE(std::string value) { ue_ = std::move(value); }
    const std::string& GetOE() const { return oe_; }
    void SetOE(std::string value) { oe_ = std::move(value); }
    const std::string& GetPerms() const { return perms_; }
    void SetPerms(std::string value) { perms_ = std::move(value); }
    const std::string& GetCFM() const { return cfm_; }
    void SetCFM(std::string value) { cfm_ = std::move(value); }
    int32_t GetR() const { return r_; }
    void SetR(int32_t value) { r_ = value; }
    int32_t GetP() const { return p_; }
    void SetP(int32_t value) { p_ = value; }
    bool GetEncryptMetadata() const { return encryptMetadata_; }
    void SetEncryptMetadata(bool value) { encryptMetadata_ = value; }
    // In bytes; 0 means the algorithm's default.
    int32_t GetKeyLength() const { return keyLength_; }
    void SetKeyLength(int32_t value) { keyLength_ = value; }
    int32_t GetV() const { return v_; }
    void SetV(int32_t value) { v_ = value; }

    // Whether either password is set: parameters without one remove security.
    bool HasPassword() const { return !userPassword_.empty() || !ownerPassword_.empty(); }

    // The algorithm of R (with CFM for R 4; R 5 and 6 are AES-256); throws
    // UnsupportedCryptRevision for any other R.
    CryptAlgorithmType GetAlgorithmType() const;
    // Sets R for a type (AES-256 as R 6); another type leaves R as it is.
    void SetAlgorithmType(int32_t type);

    // Overwrites the passwords before they are released.
    void WipePasswords();

private:
    std::u16string userPassword_;
    std::u16string ownerPassword_;
    std::string u_;
    std::string o_;
    std::string ue_;
    std::string oe_;
    std::string perms_;
    std::string cfm_;
    int32_t r_ = 6;
    int32_t p_ = kDefaultPermissions;
    bool encryptMetadata_ = true;
    int32_t keyLength_ = 0;
    int32_t v_ = 0;
};

// Overwrites the characters of a secret in place (the optimiser may not drop the stores).
void WipeSecret(std::string& secret);
void WipeSecret(std::u16string& secret);

}  // namespace Core
