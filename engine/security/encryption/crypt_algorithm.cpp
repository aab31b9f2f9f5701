/*
 * Holds the parts shared by the concrete algorithms: wiping of secrets, random bytes and output
 * buffers.
 */
#include "engine/security/encryption/crypt_algorithm.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace Core {

CryptAlgorithm::~CryptAlgorithm() {
    WipeSecret(fileKey_);
    params_.WipePasswords();
}

std::string CryptAlgorithm::RandomBytes(size_t count) {
    std::string bytes(count, '\0');
    size_t done = 0;
    while (done < count) {
        // The call may deliver fewer bytes than asked, so the loop continues after those received.
        const ssize_t got = getrandom(bytes.data() + done, count - done, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("Secure random bytes are not available");
        }
        done += static_cast<size_t>(got);
    }
    return bytes;
}

uint8_t* CryptAlgorithm::AllocateOutput(size_t size) {
    // Asking for at least one byte makes null mean failure only.
    auto* buffer = static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
    if (buffer == nullptr) {
        throw std::bad_alloc();
    }
    return buffer;
}

void CryptAlgorithm::SetFileKey(std::string key) {
    // The old key is wiped first, since assignment could release its memory with the bytes still
    // there.
    WipeSecret(fileKey_);
    fileKey_ = std::move(key);
}

}  // namespace Core
