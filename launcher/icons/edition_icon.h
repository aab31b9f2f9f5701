#pragma once

#include <cstdint>
#include <span>

// The PNG of the edition's program icon, built into each launcher.
std::span<const uint8_t> EditionIcon();
