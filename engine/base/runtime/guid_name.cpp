/*
 * Fills 16 bytes from the kernel's random source, stamps the version and variant bits and spells
 * the result without hyphens.
 */
#include "engine/base/runtime/guid_name.h"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace Core {

std::string NewGuidName() {
    uint8_t bytes[16];
    size_t filled = 0;
    while (filled < sizeof bytes) {
        // getrandom may deliver fewer bytes than asked, so the loop requests the rest.
        ssize_t got = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return {};
        }
        filled += static_cast<size_t>(got);
    }
    // A random GUID: version 4, variant 10.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    // 0xFF becomes 0xBF, for example, so the 17th digit is 8, 9, A or B.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string name;
    name.reserve(32);
    for (uint8_t byte : bytes) {
        name += kDigits[byte >> 4];
        name += kDigits[byte & 0x0F];
    }
    return name;
}

}  // namespace Core
