#pragma once

#include <cstdint>
#include <vector>

namespace ErrorReport {

// A picture of 8-bit RGB rows, top row first, as a baseline JPEG file at the encoder's default
// quality; empty when it cannot be encoded.
std::vector<uint8_t> EncodeJpeg(const uint8_t* rgb, int width, int height);

}  // namespace ErrorReport
