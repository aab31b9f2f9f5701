#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "engine/render/pictures/picture.h"

namespace Core {

class Image1;

// A picture file's samples as the file holds them, where they are more than the 8-bit RGB of
// a Picture: a JPEG in grey or CMYK keeps its own components (CMYK stored inverted, as under
// an Adobe marker, with the decode ranges that show it), a PNG in grey keeps its depth, a PNG
// in colour of 16 bits its 16 bits, its alpha the colour's depth. The images are in the
// shared device spaces, with the resolution given.
struct SampledPicture {
    std::shared_ptr<Image1> colour;
    std::shared_ptr<Image1> alpha;  // null without one
};

// Nothing for every other picture, whose 8-bit RGB (ImageFromPicture) is all it holds, and for
// data that does not decode.
std::optional<SampledPicture> ReadSampledPicture(std::span<const uint8_t> data, float dpiX,
                                                 float dpiY, const PictureLimits& limits = {});

}  // namespace Core
