/*
 * Checks passwords and ciphers objects with RC4 under keys made by MD5. Opening derives a file key
 * from the password, O, P and the document id, rebuilds U from it and compares that with the
 * stored U; the owner path first decrypts O to get back the padded user password and then goes the
 * same way. The Compute methods here choose revision 2 by passing false to the shared forms, and
 * some shared forms call the Compute methods in turn. Encrypt and Decrypt need the file key that a
 * successful opening or ComputeSecurityValues leaves behind.
 */
#include "engine/security/encryption/crypt_algorithm_rc4_bit_count_40.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "common/strings/string_helpers.h"
#include "engine/security/encryption/md5.h"
#include "engine/security/encryption/rc4.h"

namespace Core {

namespace {

// The padding string of the standard's password algorithms.
constexpr uint8_t kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                  0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                  0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

std::string_view PaddingView() {
    return {reinterpret_cast<const char*>(kPadding), sizeof kPadding};
}

// The first 32 bytes of the password, filled up from the padding.
std::string Pad(const std::string& password) {
    std::string padded = password.substr(0, 32);
    // A 5-byte password takes the first 27 padding bytes, an empty one all 32, and one of 32 bytes
    // or more takes none.
    padded.append(PaddingView().substr(0, 32 - padded.size()));
    return padded;
}

std::string Md5(const std::string& bytes) {
    std::string digest(kMd5DigestSize, '\0');
    Md5Digest(bytes.data(), bytes.size(), reinterpret_cast<uint8_t*>(digest.data()));
    return digest;
}

// RC4 XORs the data with a keystream, so the same call both encrypts and decrypts, and the output
// is as long as the input.
std::string Rc4(const std::string& key, const std::string& data) {
    std::string out(data.size(), '\0');
    Rc4Crypt(reinterpret_cast<const uint8_t*>(key.data()), key.size(),
             reinterpret_cast<const uint8_t*>(data.data()), reinterpret_cast<uint8_t*>(out.data()),
             data.size());
    return out;
}

// Makes the key variants of the revision 3 passes. A value of 0 returns the key unchanged, which
// the last pass of Unwrap relies on.
std::string XorEach(const std::string& key, int value) {
    std::string out = key;
    for (char& c : out) {
        c = static_cast<char>(static_cast<uint8_t>(c) ^ value);
    }
    return out;
}

// Low byte first, so 0x0102 with a count of 2 appends 02 01.
void AppendLittle(std::string& bytes, uint32_t value, int count) {
    for (int k = 0; k < count; ++k) {
        bytes.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
    }
}

int32_t CheckedKeyLength(int32_t length, int32_t defaultLength) {
    if (length == 0) {
        return defaultLength;
    }
    // Lengths are in bytes. 16 is the ceiling because the keys are cut from the front of a 16-byte
    // MD5 digest.
    if (length < 0 || length > 16) {
        throw std::logic_error("Key length out of range");
    }
    return length;
}

// The user password that pad() made the 32 bytes of: what stands before the padding's start.
std::string StripPadding(const std::string& padded) {
    // Tries the shortest password first: "abc" followed by 29 padding bytes matches at length 3.
    // At full length the empty tail matches, so a password that fills all 32 bytes comes back
    // whole. One that ends in the padding's first byte loses that byte, yet pads to the same 32
    // bytes again and so gives the same keys.
    for (size_t length = 0; length <= padded.size(); ++length) {
        const std::string_view tail = std::string_view(padded).substr(length);
        if (PaddingView().substr(0, tail.size()) == tail) {
            return padded.substr(0, length);
        }
    }
    return padded;
}

}  // namespace

CryptAlgorithmRC4BitCount40::CryptAlgorithmRC4BitCount40(const CryptParams& params,
                                                         std::string documentId)
    : CryptAlgorithmRC4BitCount40(params, std::move(documentId), 5) {}

CryptAlgorithmRC4BitCount40::CryptAlgorithmRC4BitCount40(const CryptParams& params,
                                                         std::string documentId,
                                                         int32_t defaultKeyLength)
    : CryptAlgorithm(params), documentId_(std::move(documentId)) {
    params_.SetKeyLength(CheckedKeyLength(params_.GetKeyLength(), defaultKeyLength));
}

CryptAlgorithmRC4BitCount40::~CryptAlgorithmRC4BitCount40() = default;

std::string CryptAlgorithmRC4BitCount40::PasswordToBytes(const std::u16string& password) {
    std::string bytes = StringHelpers::ToNarrow(password, '?');
    // Everything from the first zero character on is dropped before the length limit is applied.
    if (const size_t zero = bytes.find('\0'); zero != std::string::npos) {
        bytes.resize(zero);
    }
    if (bytes.size() > 256) {
        bytes.resize(256);
    }
    return bytes;
}

bool CryptAlgorithmRC4BitCount40::CheckUserPassword(const std::u16string& password) {
    std::string bytes = PasswordToBytes(password);
    // On a match this also installs the file key, so the document can be read afterwards.
    const bool ok = AuthenticateUser(bytes);
    WipeSecret(bytes);
    if (ok) {
        params_.SetUserPassword(password);
    }
    return ok;
}

bool CryptAlgorithmRC4BitCount40::CheckOwnerPassword(const std::u16string& password) {
    // The recorded user password stands in when the owner password is empty, as OwnerKey falls
    // back to it.
    std::string user = PasswordToBytes(params_.GetUserPassword());
    std::string owner = PasswordToBytes(password);
    const bool ok = AuthenticateOwner(user, owner);
    WipeSecret(user);
    WipeSecret(owner);
    // A password that equals the user's still counts as a match but is not recorded as a separate
    // owner password.
    if (ok && password != params_.GetUserPassword()) {
        params_.SetOwnerPassword(password);
    }
    return ok;
}

bool CryptAlgorithmRC4BitCount40::OpenWithOwnerPassword(const std::u16string& password) {
    std::string owner = PasswordToBytes(password);
    // The user password is not known yet, so an empty string takes its place; with an empty owner
    // password as well, the key comes from the padding alone.
    std::string key = ComputeOwnerKey(std::string(), owner);
    std::string user = UnwrapOwnerValue(key);
    // user is the full 32 bytes that Pad once made, and Pad leaves 32 bytes as they are, so it can
    // be checked without stripping.
    const bool ok = AuthenticateUser(user);
    if (ok) {
        std::string plain = StripPadding(user);
        // Recorded before the comparison below, which needs the recovered user password to tell
        // whether the two differ.
        params_.SetUserPassword(StringHelpers::ToWide(plain));
        WipeSecret(plain);
        if (password != params_.GetUserPassword()) {
            params_.SetOwnerPassword(password);
        }
    }
    WipeSecret(owner);
    WipeSecret(key);
    WipeSecret(user);
    return ok;
}

void CryptAlgorithmRC4BitCount40::ComputeSecurityValues() {
    std::string user = PasswordToBytes(params_.GetUserPassword());
    std::string owner = PasswordToBytes(params_.GetOwnerPassword());
    // The order is fixed: the file key hashes O, and U is made from the file key. P enters the
    // file key too, so it must be final before this runs.
    const std::string o = ComputeOwnerValue(user, owner);
    params_.SetO(o);
    SetFileKey(ComputeFileKey(user, o));
    params_.SetU(ComputeUserValue(user, fileKey_));
    WipeSecret(user);
    WipeSecret(owner);
}

// ---- Revision 2 ------------------------------------------------------------------------------

bool CryptAlgorithmRC4BitCount40::AuthenticateUser(const std::string& password) {
    std::string key;
    if (!MatchesUserValue(password, key)) {
        // The failed candidate is wiped, and a file key set earlier stays in place.
        WipeSecret(key);
        return false;
    }
    SetFileKey(std::move(key));
    return true;
}

bool CryptAlgorithmRC4BitCount40::AuthenticateOwner(const std::string& user,
                                                    const std::string& owner) {
    std::string key = ComputeOwnerKey(user, owner);
    std::string recovered = UnwrapOwnerValue(key);
    std::string fileKey;
    // The file key derived on the way serves only the comparison and is wiped below.
    // OpenWithOwnerPassword is the one that installs it.
    const bool ok = MatchesUserValue(recovered, fileKey);
    WipeSecret(key);
    WipeSecret(recovered);
    WipeSecret(fileKey);
    return ok;
}

std::string CryptAlgorithmRC4BitCount40::ComputeUserValue(const std::string& /*password*/,
                                                          const std::string& fileKey) {
    // The password goes unused because it already shaped the file key.
    return UserValue(fileKey, false);
}

std::string CryptAlgorithmRC4BitCount40::ComputeOwnerValue(const std::string& user,
                                                           const std::string& owner) {
    return OwnerValue(user, owner, false);
}

std::string CryptAlgorithmRC4BitCount40::ComputeFileKey(const std::string& password,
                                                        const std::string& o) {
    return FileKey(password, o, false);
}

std::string CryptAlgorithmRC4BitCount40::ComputeOwnerKey(const std::string& user,
                                                         const std::string& owner) {
    return OwnerKey(user, owner, false);
}

std::string CryptAlgorithmRC4BitCount40::UnwrapOwnerValue(const std::string& ownerKey) {
    return Unwrap(ownerKey, false);
}

// ---- Shared forms ----------------------------------------------------------------------------

bool CryptAlgorithmRC4BitCount40::MatchesUserValue(const std::string& password,
                                                   std::string& fileKey) {
    // The candidate key is handed back even when the comparison fails, so the caller has to wipe
    // or keep it.
    fileKey = ComputeFileKey(password, params_.GetO());
    const std::string u = ComputeUserValue(password, fileKey);
    const size_t length = UserValueCheckLength();
    const std::string& stored = params_.GetU();
    // Both sizes are tested first so that memcmp stays inside the two strings.
    return stored.size() >= length && u.size() >= length &&
           std::memcmp(u.data(), stored.data(), length) == 0;
}

std::string CryptAlgorithmRC4BitCount40::OwnerKey(const std::string& user, const std::string& owner,
                                                  bool revision3) {
    const size_t n = KeyLength();
    std::string hash = Md5(Pad(owner.empty() ? user : owner));
    if (revision3) {
        // 50 further MD5 passes, each over the first n bytes of the last digest, make every guess
        // at a password cost more.
        for (int k = 0; k < 50; ++k) {
            hash = Md5(hash.substr(0, n));
        }
    }
    return hash.substr(0, n);
}

std::string CryptAlgorithmRC4BitCount40::OwnerValue(const std::string& user,
                                                    const std::string& owner, bool revision3) {
    const std::string key = ComputeOwnerKey(user, owner);
    // The data is the padded user password, which is why decrypting O with the owner key gives
    // that password back.
    std::string x = Rc4(key, Pad(user));
    if (revision3) {
        // With the pass above this makes 20, under the key XORed with 0 to 19.
        for (int i = 1; i <= 19; ++i) {
            x = Rc4(XorEach(key, i), x);
        }
    }
    return x;
}

std::string CryptAlgorithmRC4BitCount40::FileKey(const std::string& password, const std::string& o,
                                                 bool revision3) {
    const size_t n = KeyLength();
    // With a 16-byte document id the input is 32 + 32 + 4 + 16 = 84 bytes. A change to any of
    // these parts gives another file key.
    std::string input = Pad(password);
    input.append(o.substr(0, 32));
    // The cast turns a negative P into its bit pattern: -4 goes in as FC FF FF FF.
    AppendLittle(input, static_cast<uint32_t>(params_.GetP()), 4);
    input.append(documentId_);
    // Only unencrypted metadata adds these bytes, so flipping that setting from revision 4 on
    // changes the file key.
    if (revision3 && params_.GetR() >= 4 && !params_.GetEncryptMetadata()) {
        input.append(4, '\xFF');
    }
    std::string hash = Md5(input);
    WipeSecret(input);
    if (revision3) {
        for (int k = 0; k < 50; ++k) {
            hash = Md5(hash.substr(0, n));
        }
    }
    return hash.substr(0, n);
}

std::string CryptAlgorithmRC4BitCount40::UserValue(const std::string& fileKey, bool revision3) {
    if (!revision3) {
        return Rc4(fileKey, std::string(PaddingView()));
    }
    std::string x = Rc4(fileKey, Md5(std::string(PaddingView()) + documentId_));
    for (int i = 1; i <= 19; ++i) {
        x = Rc4(XorEach(fileKey, i), x);
    }
    // The digest gives 16 bytes, and the padding fills U up to 32. These last 16 do not depend on
    // the password.
    x.append(PaddingView().substr(0, 16));
    return x;
}

std::string CryptAlgorithmRC4BitCount40::Unwrap(const std::string& ownerKey, bool revision3) {
    std::string x = params_.GetO().substr(0, 32);
    if (!revision3) {
        return Rc4(ownerKey, x);
    }
    // Takes off the passes of OwnerValue in reverse, 19 first. The pass for 0 uses the plain key,
    // the one OwnerValue began with.
    for (int i = 19; i >= 0; --i) {
        x = Rc4(XorEach(ownerKey, i), x);
    }
    return x;
}

// ---- Objects ---------------------------------------------------------------------------------

std::string CryptAlgorithmRC4BitCount40::KeyForObjects() const {
    const size_t n = KeyLength();
    // Without this test substr would quietly return a shorter key, or throw nothing for an empty
    // one.
    if (n == 0 || fileKey_.size() < n) {
        throw std::logic_error("No file key to derive an object key from");
    }
    return fileKey_.substr(0, n);
}

void CryptAlgorithmRC4BitCount40::Encrypt(const uint8_t* data, int32_t size, uint8_t*& outData,
                                          int32_t& outSize, uint32_t number, uint16_t generation) {
    if (size < 1) {
        return;
    }
    // Fetched before the output is allocated, so a missing file key throws with no buffer to
    // release.
    std::string input = KeyForObjects();
    const size_t n = input.size();
    AppendLittle(input, number, 3);
    AppendLittle(input, generation, 2);
    uint8_t key[kMd5DigestSize];
    Md5Digest(input.data(), input.size(), key);
    WipeSecret(input);
    uint8_t* out = AllocateOutput(static_cast<size_t>(size));
    // The five bytes of the numbers lengthen the key up to the digest's 16: a 5-byte file key
    // gives 10, and 11 bytes or more give 16.
    Rc4Crypt(key, std::min<size_t>(n + 5, 16), data, out, static_cast<size_t>(size));
    std::fill(std::begin(key), std::end(key), uint8_t{0});
    outData = out;
    outSize = size;
}

void CryptAlgorithmRC4BitCount40::Decrypt(const uint8_t* data, int32_t size, uint8_t*& outData,
                                          int32_t& outSize, uint32_t number, uint16_t generation) {
    // The same object numbers give the same keystream, and XORing with it a second time restores
    // the data.
    Encrypt(data, size, outData, outSize, number, generation);
}

}  // namespace Core
