#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Graphics {
class Palette;
}

namespace Core {

class Image1;

// One palette index byte per pixel of an Indexed image (its index sample, at most the highest
// index), and the palette: the lookup table converted through the base space to opaque ARGB
// entries. Empty, and nothing written, for an image of another colour space. `destination` is
// the first row, `stride` the bytes from one row to the next.
std::shared_ptr<Graphics::Palette> ConvertIndexed(Image1& image, uint8_t* destination,
                                                  size_t stride);

}  // namespace Core
