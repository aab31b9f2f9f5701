#pragma once

#include <cstdint>
#include <span>

// The engine server's compiled-in icons, PNG files by number.
namespace TrayIconImage {

// The icon's bytes; empty when there is no icon of that number.
std::span<const uint8_t> Find(uint32_t number);

}  // namespace TrayIconImage
