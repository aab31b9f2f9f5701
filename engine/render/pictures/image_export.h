#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace Graphics {
class Image;
}

namespace Core {

class Image1;
struct PixelBuffer;

// Sampled images out to the drawing layer, the GUI and image files, in the most compact
// matching pixel format: an image mask as a 1-bit stencil (format 6), 1-bit DeviceGray as
// black and white (3), other DeviceGray as 8-bit grey (4), Indexed as 8-bit indexed with the
// colour space's palette (5), every other space as 24-bit RGB (2). The resolution is the
// sampled image's.

// The pixel format code the image is exported in.
int32_t ExportFormatOf(const Image1& image);

// A new drawing-layer image of the sampled image; empty for an empty input.
std::shared_ptr<Graphics::Image> ImageToGraphicsImage(const std::shared_ptr<Image1>& image);

// A new GUI bitmap of the sampled image, palettes applied, over opaque white; empty for an
// empty input.
std::shared_ptr<PixelBuffer> ImageToPixelBuffer(const std::shared_ptr<Image1>& image);

// Saves the image in the file type of the path's extension, compared case-sensitively: "bmp",
// "jpeg" or "jpg", "gif", "tiff", "png". Any other extension throws std::runtime_error
// "image file format not supported" before anything is written; a file that cannot be
// written throws std::runtime_error "image file could not be written".
void SaveImageToFile(const std::shared_ptr<Image1>& image, const std::filesystem::path& path);

}  // namespace Core
