#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace Graphics {
class Image;
}

namespace Core {

class Image1;
struct Picture;
struct PixelBuffer;

// Pictures into sampled images. What they make has 8 bits per component, no decode ranges,
// the RelativeColorimetric intent and the interpolate flag, in the shared DeviceRGB space;
// alpha images are in the shared DeviceGray space without the interpolate flag. The
// resolution is the source's.

// Playing an enhanced metafile needs the window system's metafile player, which this platform
// does not have: every metafile is refused with std::logic_error "Get enhmetafile header
// error", as one whose header cannot be read.
std::shared_ptr<PixelBuffer> BitmapFromEnhMetaFile(std::span<const uint8_t> metafile);

// The red, green and blue bytes of a GUI bitmap; empty for a buffer whose geometry does not
// fit its bytes.
std::shared_ptr<Image1> ImageFromPixelBuffer(const PixelBuffer& bitmap);

// An off-screen rendering of format 1 (ARGB) or 2 (RGB) as a sampled image (its alpha is
// dropped); empty for other formats and for an empty image. A lock that fails leaves the
// samples black.
std::shared_ptr<Image1> ImageFromGraphicsImage(const std::shared_ptr<Graphics::Image>& image);

// The colour of an image file (PNG, JPEG, TIFF, GIF or BMP, told by its content); empty when
// the file cannot be read or decoded.
std::shared_ptr<Image1> ImageFromFile(const std::filesystem::path& path);
// The alpha channel of an image file as a grey image; empty when the file has none or cannot
// be read. With ImageFromFile this gives a picture and its soft mask.
std::shared_ptr<Image1> AlphaImageFromFile(const std::filesystem::path& path);

// The same from a decoded picture.
std::shared_ptr<Image1> ImageFromPicture(const Picture& picture);
std::shared_ptr<Image1> AlphaImageFromPicture(const Picture& picture);

}  // namespace Core
