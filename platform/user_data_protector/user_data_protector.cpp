/*
 * Encrypts and decrypts byte strings with AES-256-GCM under a random key kept in a file of the
 * user's settings folder. Protect and Unprotect both get the key from LoadKey, which makes it on
 * first use, and wipe their copy when done. An envelope is the mark, a version byte, the nonce,
 * the encrypted data and the tag, in that order. Losing or replacing the key file makes existing
 * envelopes unreadable.
 */
#include "platform/user_data_protector/user_data_protector.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/shell_folders/shell_folders.h"

namespace Platform {

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kMark[4] = {'V', 'Z', 'D', 'P'};
constexpr uint8_t kVersion = 1;
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// 4 + 1 + 12 = 17 bytes stand before the encrypted data, so with the 16-byte tag the shortest
// envelope, one of empty data, has 33.
constexpr size_t kHeaderSize = sizeof kMark + 1 + kNonceSize;

// getrandom may be interrupted or give fewer bytes than asked for, so the loop goes on until the
// target is full.
bool Random(uint8_t* target, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = getrandom(target + done, count - done, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

// Writing through a volatile pointer keeps the compiler from dropping the zeros as writes to
// memory nobody reads again.
void Wipe(std::vector<uint8_t>& bytes) {
    volatile uint8_t* p = bytes.data();
    for (size_t k = 0; k < bytes.size(); ++k) {
        p[k] = 0;
    }
}

// Lets the unique_ptr free the OpenSSL context on every way out of Protect and Unprotect.
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// A folder or file of the user alone: owned by them and closed to group and others.
bool Private(const struct stat& status) {
    return status.st_uid == geteuid() && (status.st_mode & 077) == 0;
}

}  // namespace

UserDataProtector::UserDataProtector(fs::path settingsFolder) {
    if (settingsFolder.empty()) {
        settingsFolder = ConfigHomeFolder();
    }
    // Without a settings folder keyFile_ stays empty, and LoadKey, and with it Protect and
    // Unprotect, answers nothing.
    if (!settingsFolder.empty()) {
        keyFile_ = settingsFolder / "VOZ Uvozurir" / "user-data.key";
    }
}

// The size is tested first, so memcmp stays within the bytes. The version is left to Unprotect: an
// envelope of another version is still recognised here but not opened.
bool UserDataProtector::IsEnvelope(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= kHeaderSize + kTagSize &&
           std::memcmp(bytes.data(), kMark, sizeof kMark) == 0;
}

// Opens the key file, making it first when there is none, and answers the key only when the file
// passes the checks at the end. The caller owns the copy and has to wipe it.
std::optional<std::vector<uint8_t>> UserDataProtector::LoadKey() const {
    if (keyFile_.empty()) {
        return std::nullopt;
    }
    const fs::path folder = keyFile_.parent_path();
    std::error_code error;
    fs::create_directories(folder, error);
    struct stat status {};
    // lstat does not follow links, so a symbolic link in the folder's place is refused.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return std::nullopt;
    }
    if (status.st_uid == geteuid() && (status.st_mode & 077) != 0) {
        ::chmod(folder.c_str(), 0700);
    }
    std::vector<uint8_t> key(kKeySize);
    int fd = ::open(keyFile_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // Only a missing file leads to a new key. Making one after some other failure, such as a
    // denied open, would put data protected under the old key at risk.
    if (fd < 0 && errno == ENOENT) {
        // A new key, written whole to a private file that only then takes the key's name.
        if (!Random(key.data(), key.size())) {
            return std::nullopt;
        }
        const fs::path temporary = keyFile_.string() + ".new";
        const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0) {
            return std::nullopt;
        }
        // The bytes are synced before the file gets its final name. That is done with link because
        // link fails when the name exists, while rename would replace a key already in use.
        const bool written =
            ::write(out, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
            ::fsync(out) == 0;
        ::close(out);
        // Another process may have made the key first: its key wins, ours goes.
        if (!written || ::link(temporary.c_str(), keyFile_.c_str()) != 0) {
            ::unlink(temporary.c_str());
            // With the key written but the link refused, the code goes on to open the key that is
            // already there.
            if (!written) {
                return std::nullopt;
            }
        } else {
            ::unlink(temporary.c_str());
        }
        // Reads the file back even when this process made it, so both racing processes end up with
        // the same key and the checks below cover a new key too.
        fd = ::open(keyFile_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat keyStatus {};
    // The checks use the open descriptor and not the path, so the file that is checked is also the
    // one that is read.
    const bool usable = ::fstat(fd, &keyStatus) == 0 && S_ISREG(keyStatus.st_mode) &&
                        Private(keyStatus) && keyStatus.st_size == static_cast<off_t>(kKeySize) &&
                        ::read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    if (!usable) {
        Wipe(key);
        return std::nullopt;
    }
    return key;
}

// The result is 33 bytes longer than the data: 10 bytes give 17 + 10 + 16 = 43. Each call draws a
// new nonce, since GCM must not use one twice under the same key; the same data therefore gives a
// different envelope each time.
std::optional<std::vector<uint8_t>> UserDataProtector::Protect(
    const std::vector<uint8_t>& data) const {
    std::optional<std::vector<uint8_t>> key = LoadKey();
    if (!key) {
        return std::nullopt;
    }
    std::vector<uint8_t> envelope(kHeaderSize + data.size() + kTagSize);
    std::memcpy(envelope.data(), kMark, sizeof kMark);
    envelope[sizeof kMark] = kVersion;
    uint8_t* nonce = envelope.data() + sizeof kMark + 1;
    Context context(EVP_CIPHER_CTX_new());
    int length = 0;
    // The chain stops at the first failure, and its order matters: the nonce is filled before the
    // init reads it, and the tag exists only after the final call. GCM output is as long as its
    // input, so the tag goes right behind the data.
    const bool ok =
        Random(nonce, kNonceSize) && context != nullptr &&
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) == 1 &&
        EVP_EncryptUpdate(context.get(), envelope.data() + kHeaderSize, &length, data.data(),
                          static_cast<int>(data.size())) == 1 &&
        EVP_EncryptFinal_ex(context.get(), envelope.data() + kHeaderSize + length, &length) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                            envelope.data() + kHeaderSize + data.size()) == 1;
    Wipe(*key);
    if (!ok) {
        return std::nullopt;
    }
    return envelope;
}

std::optional<std::vector<uint8_t>> UserDataProtector::Unprotect(
    const std::vector<uint8_t>& envelope) const {
    // IsEnvelope goes first: it makes sure that the version byte exists and that the subtraction
    // below cannot go under zero.
    if (!IsEnvelope(envelope) || envelope[sizeof kMark] != kVersion) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> key = LoadKey();
    if (!key) {
        return std::nullopt;
    }
    const size_t size = envelope.size() - kHeaderSize - kTagSize;
    std::vector<uint8_t> data(size);
    // Copied because the OpenSSL control call takes a non-const pointer and the envelope is const.
    std::vector<uint8_t> tag(envelope.end() - kTagSize, envelope.end());
    Context context(EVP_CIPHER_CTX_new());
    int length = 0;
    // The tag has to be set before the final call, which compares it. A changed data byte or a
    // different key makes that call fail.
    const bool ok =
        context != nullptr &&
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(),
                           envelope.data() + sizeof kMark + 1) == 1 &&
        EVP_DecryptUpdate(context.get(), data.data(), &length, envelope.data() + kHeaderSize,
                          static_cast<int>(size)) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context.get(), data.data() + length, &length) == 1;
    Wipe(*key);
    if (!ok) {
        // The update call has already written decrypted bytes here before the tag was checked, so
        // they are wiped and not handed out.
        Wipe(data);
        return std::nullopt;
    }
    return data;
}

}  // namespace Platform
