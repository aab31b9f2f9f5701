/*
 * Handles passwords and ciphering around one random 32-byte AES-256 file key, which is stored
 * wrapped under password-derived keys. On opening, a password is hashed with a salt from U or O
 * and compared; a hash with a second salt then unwraps the file key, after which Perms can narrow
 * the rights in P. On creating, the user values come first, because they make the file key and the
 * U that the owner values hash. The single cipher member is rekeyed before each use, so no step
 * may count on the key another one left there.
 */
#include "engine/security/encryption/crypt_algorithm_aes_bit_count_256.h"

#include <cstring>
#include <stdexcept>

#include "common/strings/string_helpers.h"
#include "engine/base/runtime/engine_module.h"
#include "engine/security/encryption/crypt_algorithm_aes_bit_count_128.h"
#include "engine/security/sha256_module/sha256_module.h"

namespace Core {

namespace {

constexpr size_t kPasswordLimit = 127;

std::string Cut(std::string bytes) {
    if (bytes.size() > kPasswordLimit) {
        WipeSecret(bytes);
        bytes.resize(kPasswordLimit);
    }
    return bytes;
}

// A digest of the SHA-2 module, opened on the first call; null when it cannot be opened.
VorlaShaFunction ShaFunction(const char* symbol) {
    return reinterpret_cast<VorlaShaFunction>(FindModuleSymbol("libvorla_sha256.so", symbol));
}

// Looked up together, since a round of the revision 6 hash may call for any of the three.
struct ShaFunctions {
    VorlaShaFunction sha256;
    VorlaShaFunction sha384;
    VorlaShaFunction sha512;
};

const ShaFunctions& Sha2() {
    // Filled once, on the first call. A null from a failed lookup is kept too, so later
    // constructors find the same null and throw as well.
    static const ShaFunctions functions = {ShaFunction(kVorlaSha256Symbol),
                                           ShaFunction(kVorlaSha384Symbol),
                                           ShaFunction(kVorlaSha512Symbol)};
    return functions;
}

// Revision 6 repeats its round at least this often.
constexpr int kLeastRounds = 64;

}  // namespace

CryptAlgorithmAesBitCount256::CryptAlgorithmAesBitCount256(const CryptParams& params)
    : CryptAlgorithm(params),
      sha256_(Sha2().sha256),
      sha384_(Sha2().sha384),
      sha512_(Sha2().sha512) {
    // Checked here so that Sha and HardenedHash can call through the pointers without tests of
    // their own.
    if (sha256_ == nullptr || sha384_ == nullptr || sha512_ == nullptr) {
        throw std::runtime_error("SHA-256 is not available");
    }
    // 0 counts as unset and becomes 32. Other lengths are refused, because the wrapping and the
    // ciphering below work on a 32-byte file key.
    if (params_.GetKeyLength() == 0) {
        params_.SetKeyLength(32);
    }
    if (params_.GetKeyLength() != 32) {
        throw std::logic_error("Key length out of range");
    }
    cipher_.SetSizes(256, 128);
}

CryptAlgorithmAesBitCount256::~CryptAlgorithmAesBitCount256() = default;

std::string CryptAlgorithmAesBitCount256::PasswordToBytes(const std::u16string& password) {
    const std::vector<uint8_t> utf8 = StringHelpers::ToUtf8(password);
    std::string bytes(utf8.begin(), utf8.end());
    // The password ends at its first zero character. The limit after this counts bytes, not
    // characters, so it can fall inside a UTF-8 sequence.
    if (const size_t zero = bytes.find('\0'); zero != std::string::npos) {
        bytes.resize(zero);
    }
    if (bytes.size() > 256) {
        bytes.resize(256);
    }
    return bytes;
}

std::string CryptAlgorithmAesBitCount256::Sha(const std::string& bytes) {
    std::string digest(kVorlaSha256DigestSize, '\0');
    sha256_(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
            reinterpret_cast<unsigned char*>(digest.data()));
    return digest;
}

std::string CryptAlgorithmAesBitCount256::Hash(const std::string& password, const std::string& salt,
                                               const std::string& userData) {
    // An 8-byte password, an 8-byte salt and the 48 bytes of U make a 64-byte input. Below
    // revision 6 its SHA-256 is the result; from 6 on that digest only seeds the rounds of
    // HardenedHash. Both ways give 32 bytes, so callers need not tell the revisions apart.
    std::string input = password + salt + userData;
    std::string key = Sha(input);
    WipeSecret(input);
    if (params_.GetR() < 6) {
        return key;
    }
    return HardenedHash(password, std::move(key), userData);
}

std::string CryptAlgorithmAesBitCount256::HardenedHash(const std::string& password, std::string key,
                                                       const std::string& userData) {
    // A cipher of its own, because cipher_ is sized for 256-bit keys and the rounds use 128-bit
    // ones.
    AesCipher aes;
    aes.SetSizes(128, 128);
    std::string block;
    std::string data;
    for (int round = 1;; ++round) {
        // The password, the last digest and the user data, 64 times, ciphered with AES-128
        // in CBC under the digest's first 16 bytes from its next 16 as the starting chain.
        block = password + key + userData;
        data.clear();
        // 64 copies bring any length to a multiple of 16, so no padding is needed: 8 password
        // bytes and a 32-byte digest give 40 * 64 = 2560 bytes, or 160 blocks.
        data.reserve(block.size() * 64);
        for (int k = 0; k < 64; ++k) {
            data += block;
        }
        // XORing the starting chain into the first block by hand has the same effect as giving it
        // to a cipher whose chain starts at zero. Bytes 16 to 31 of key exist in every round, as
        // the shortest digest has 32 bytes.
        for (size_t k = 0; k < 16; ++k) {
            data[k] = static_cast<char>(data[k] ^ key[16 + k]);
        }
        aes.SetEncryptKey(reinterpret_cast<const uint8_t*>(key.data()));
        aes.EncryptBlocks(reinterpret_cast<const uint8_t*>(data.data()),
                          reinterpret_cast<uint8_t*>(data.data()), data.size() / 16,
                          AesChainMode::Cbc);
        // The first 16 bytes as one number modulo 3 (256 is 1 modulo 3) choose the digest.
        unsigned sum = 0;
        for (size_t k = 0; k < 16; ++k) {
            sum += static_cast<uint8_t>(data[k]);
        }
        static constexpr size_t kSizes[] = {kVorlaSha256DigestSize, kVorlaSha384DigestSize,
                                            kVorlaSha512DigestSize};
        const VorlaShaFunction digests[] = {sha256_, sha384_, sha512_};
        // The old digest is no longer needed: the next one is taken over the ciphered data alone.
        WipeSecret(key);
        // A sum of 1000 leaves 1 and picks SHA-384, so the next round works with a 48-byte key and
        // a longer block.
        key.assign(kSizes[sum % 3], '\0');
        digests[sum % 3](reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         reinterpret_cast<unsigned char*>(key.data()));
        const auto last = static_cast<uint8_t>(data.back());
        // After round 64 a last byte of up to 32 ends the loop, after round 65 one of up to 33. At
        // round 287 the bound reaches 255, the largest byte value, so the loop is sure to end.
        if (round >= kLeastRounds && last <= round - 32) {
            break;
        }
    }
    WipeSecret(block);
    WipeSecret(data);
    // The last digest may have 48 or 64 bytes; its first 32 serve as the AES-256 key or as the
    // value to compare.
    key.resize(32);
    return key;
}

// Both arguments must hold 32 bytes: an AES-256 key, and the two blocks to cipher. The result has
// the same size.
std::string CryptAlgorithmAesBitCount256::WrapKey(const std::string& key,
                                                  const std::string& fileKey) {
    std::string out(32, '\0');
    cipher_.SetEncryptKey(reinterpret_cast<const uint8_t*>(key.data()));
    cipher_.EncryptBlocks(reinterpret_cast<const uint8_t*>(fileKey.data()),
                          reinterpret_cast<uint8_t*>(out.data()), 2, AesChainMode::Cbc);
    return out;
}

// Undoes WrapKey. A wrong key also yields 32 bytes, with no sign of the mismatch, so callers
// verify the password first.
std::string CryptAlgorithmAesBitCount256::UnwrapKey(const std::string& key,
                                                    const std::string& wrapped) {
    std::string out(32, '\0');
    cipher_.SetDecryptKey(reinterpret_cast<const uint8_t*>(key.data()));
    cipher_.DecryptBlocks(reinterpret_cast<const uint8_t*>(wrapped.data()),
                          reinterpret_cast<uint8_t*>(out.data()), 2, AesChainMode::Cbc);
    return out;
}

bool CryptAlgorithmAesBitCount256::AuthenticateUser(const std::string& password) {
    // U holds 32 bytes of hash, 8 bytes of salt for the check and 8 bytes of salt for the wrapping
    // key, hence the offsets 32 and 40. The second salt keeps the wrapping key different from the
    // hash that U stores in the open.
    const std::string& u = params_.GetU();
    if (u.size() < 48 || params_.GetUE().size() < 32) {
        return false;
    }
    std::string hash = Hash(password, u.substr(32, 8), "");
    const bool ok = hash == u.substr(0, 32);
    WipeSecret(hash);
    if (!ok) {
        return false;
    }
    std::string key = Hash(password, u.substr(40, 8), "");
    SetFileKey(UnwrapKey(key, params_.GetUE().substr(0, 32)));
    WipeSecret(key);
    CheckPerms();
    return true;
}

// Compares and nothing more: the file key stays as it was. OpenWithOwnerPassword is the path that
// unwraps it.
bool CryptAlgorithmAesBitCount256::AuthenticateOwner(const std::string& password) {
    const std::string& o = params_.GetO();
    const std::string& u = params_.GetU();
    if (o.size() < 48 || u.size() < 48) {
        return false;
    }
    // O is laid out like U, but its hashes also take in the first 48 bytes of U, which ties an O
    // value to the U it was made with.
    std::string hash = Hash(password, o.substr(32, 8), u.substr(0, 48));
    const bool ok = hash == o.substr(0, 32);
    WipeSecret(hash);
    return ok;
}

bool CryptAlgorithmAesBitCount256::CheckUserPassword(const std::u16string& password) {
    std::string bytes = Cut(PasswordToBytes(password));
    const bool ok = AuthenticateUser(bytes);
    WipeSecret(bytes);
    if (ok) {
        params_.SetUserPassword(password);
    }
    return ok;
}

bool CryptAlgorithmAesBitCount256::CheckOwnerPassword(const std::u16string& password) {
    std::string bytes = Cut(PasswordToBytes(password));
    const bool ok = AuthenticateOwner(bytes);
    WipeSecret(bytes);
    // A password equal to the recorded user password can pass as the owner's too. The result is
    // still true, but it is not recorded as a separate owner password.
    if (ok && password != params_.GetUserPassword()) {
        params_.SetOwnerPassword(password);
    }
    return ok;
}

bool CryptAlgorithmAesBitCount256::OpenWithOwnerPassword(const std::u16string& password) {
    std::string bytes = Cut(PasswordToBytes(password));
    // OE matters only for unwrapping the file key, so its size is tested here and not in
    // AuthenticateOwner.
    const bool ok = AuthenticateOwner(bytes) && params_.GetOE().size() >= 32;
    if (ok) {
        std::string key = Hash(bytes, params_.GetO().substr(40, 8), params_.GetU().substr(0, 48));
        SetFileKey(UnwrapKey(key, params_.GetOE().substr(0, 32)));
        WipeSecret(key);
        if (password != params_.GetUserPassword()) {
            params_.SetOwnerPassword(password);
        }
        CheckPerms();
    }
    WipeSecret(bytes);
    return ok;
}

void CryptAlgorithmAesBitCount256::CheckPerms() {
    const std::string& perms = params_.GetPerms();
    if (perms.size() < 16 || fileKey_.size() != 32) {
        return;
    }
    uint8_t block[16];
    // Unwrapping left a password-derived key in cipher_, so the file key has to be loaded before
    // Perms can be read.
    cipher_.SetDecryptKey(reinterpret_cast<const uint8_t*>(fileKey_.data()));
    cipher_.DecryptBlocks(reinterpret_cast<const uint8_t*>(perms.data()), block, 1,
                          AesChainMode::Ecb);
    const uint32_t confirmed = uint32_t{block[0]} | (uint32_t{block[1]} << 8) |
                               (uint32_t{block[2]} << 16) | (uint32_t{block[3]} << 24);
    const auto p = static_cast<uint32_t>(params_.GetP());
    // If P is 1100 in binary and the block says 1010, P becomes 1000: the result can lose rights
    // but never gain any.
    if (std::memcmp(block + 9, "adb", 3) != 0 || confirmed != p) {
        params_.SetP(static_cast<int32_t>(p & confirmed));
    }
}

void CryptAlgorithmAesBitCount256::ComputeUserValues() {
    std::string p = Cut(PasswordToBytes(params_.GetUserPassword()));
    const std::string salts = RandomBytes(16);
    // The salts land at bytes 32 to 39 and 40 to 47 of U, where AuthenticateUser looks for them.
    params_.SetU(Hash(p, salts.substr(0, 8), "") + salts);
    // Each call makes a new file key, so data ciphered under an earlier one does not open with the
    // values stored here.
    SetFileKey(RandomBytes(32));
    std::string key = Hash(p, salts.substr(8, 8), "");
    params_.SetUE(WrapKey(key, fileKey_));
    WipeSecret(key);
    WipeSecret(p);
}

void CryptAlgorithmAesBitCount256::ComputeOwnerValues() {
    // Without an owner password the open password stands in for it, as the older revisions
    // do: an empty one would open the document with the owner's rights, no password asked.
    const std::u16string& owner =
        params_.GetOwnerPassword().empty() ? params_.GetUserPassword() : params_.GetOwnerPassword();
    std::string q = Cut(PasswordToBytes(owner));
    const std::string salts = RandomBytes(16);
    // Read after ComputeUserValues has stored the new U. Replacing U later would leave O and OE
    // without a match.
    const std::string u48 = params_.GetU().substr(0, 48);
    params_.SetO(Hash(q, salts.substr(0, 8), u48) + salts);
    std::string key = Hash(q, salts.substr(8, 8), u48);
    params_.SetOE(WrapKey(key, fileKey_));
    WipeSecret(key);
    WipeSecret(q);
}

void CryptAlgorithmAesBitCount256::ComputePermsValue() {
    uint8_t block[16];
    const auto p = static_cast<uint32_t>(params_.GetP());
    // P goes in low byte first: -4 becomes FC FF FF FF. Bytes 12 to 15 are filler that CheckPerms
    // does not look at.
    for (int k = 0; k < 4; ++k) {
        block[k] = static_cast<uint8_t>(p >> (8 * k));
        block[4 + k] = 0xFF;
        block[12 + k] = 'x';
    }
    block[8] = params_.GetEncryptMetadata() ? 'T' : 'F';
    std::memcpy(block + 9, "adb", 3);
    std::string perms(16, '\0');
    cipher_.SetEncryptKey(reinterpret_cast<const uint8_t*>(fileKey_.data()));
    cipher_.EncryptBlocks(block, reinterpret_cast<uint8_t*>(perms.data()), 1, AesChainMode::Ecb);
    params_.SetPerms(std::move(perms));
}

void CryptAlgorithmAesBitCount256::ComputeSecurityValues() {
    ComputeUserValues();
    ComputeOwnerValues();
    ComputePermsValue();
}

const std::string& CryptAlgorithmAesBitCount256::RequireFileKey() const {
    // A successful CheckUserPassword or OpenWithOwnerPassword sets the key, and so does
    // ComputeUserValues; CheckOwnerPassword does not.
    if (fileKey_.size() != 32) {
        throw std::logic_error("No file key to cipher with");
    }
    return fileKey_;
}

void CryptAlgorithmAesBitCount256::Encrypt(const uint8_t* data, int32_t size, uint8_t*& outData,
                                           int32_t& outSize, uint32_t /*number*/,
                                           uint16_t /*generation*/) {
    if (size <= 0) {
        return;
    }
    // One key serves all objects, so the numbers go unused. The random first block is what makes
    // equal data cipher differently.
    cipher_.SetEncryptKey(reinterpret_cast<const uint8_t*>(RequireFileKey().data()));
    AesCbcEncryptWithPadding(cipher_, data, size, outData, outSize);
}

void CryptAlgorithmAesBitCount256::Decrypt(const uint8_t* data, int32_t size, uint8_t*& outData,
                                           int32_t& outSize, uint32_t /*number*/,
                                           uint16_t /*generation*/) {
    // Tested before the multiple of 16, so a size of 0 or less returns quietly and needs no file
    // key.
    if (size <= 0) {
        return;
    }
    if (size % 16 != 0) {
        throw std::runtime_error("CryptAlgorithmAesBitCount256::Decrypt inputDataSize % 16 != 0");
    }
    cipher_.SetDecryptKey(reinterpret_cast<const uint8_t*>(RequireFileKey().data()));
    AesCbcDecryptWithPadding(cipher_, data, size, outData, outSize);
}

}  // namespace Core
