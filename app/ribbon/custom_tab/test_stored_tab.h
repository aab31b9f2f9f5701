#pragma once

// Test support: the custom tab's list as the user's settings hold it.

#include <cstdint>
#include <memory>
#include <vector>

#include "common/registry/registry.h"

namespace CustomTabTesting {

// The shell's settings key, where the tab's list is the binary value "Custom Tab".
constexpr char16_t kKey[] = u"Software\\Vorla Office Vovodoz\\Settings";

// The stored bytes of the list; none when the value is absent.
inline std::vector<uint8_t> StoredBytes() {
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    if (!Registry::ReadBinary(HKEY_CURRENT_USER, kKey, u"Custom Tab", data, size))
        return {};
    return std::vector<uint8_t>(data.get(), data.get() + size);
}

}  // namespace CustomTabTesting
