/*
 * Builds 8-bit sampled images from GUI bitmaps, drawing-layer images and decoded pictures. Sources
 * with byte rows go through CopyReversedRows, and pictures held as ARGB words go through
 * FillFromPicture; both write straight into the new image's sample buffer between GetData and
 * ReleaseData. Colour and alpha become separate images, RGB with three components and grey with
 * one. Input that cannot be used gives a null pointer, so callers must test the result.
 */
#include "engine/render/pictures/image_import.h"

#include <stdexcept>

#include "engine/render/colour/color_space_device.h"
#include "engine/render/graphics/image.h"
#include "engine/render/images/image1.h"
#include "engine/render/pictures/picture.h"
#include "engine/render/pictures/pixel_buffer.h"

namespace Core {

namespace {

constexpr int32_t kRelativeColorimetric = 1;

// Takes 64-bit sizes so that a value outside the 32-bit range is refused here instead of being cut
// down by the conversion below. Null means the size was refused.
std::shared_ptr<Image1> NewColorImage(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) {
        return nullptr;
    }
    return std::make_shared<Image1>(static_cast<int32_t>(width), static_cast<int32_t>(height), 8,
                                    ColorSpaceDeviceRgb::GetShared(), std::vector<Math::Point>{},
                                    kRelativeColorimetric, true, false);
}

// Rows of pixels of `pixelBytes` bytes whose bytes 2, 1 and 0 are red, green and blue.
void CopyReversedRows(Image1& image, const uint8_t* source, size_t stride, size_t pixelBytes) {
    // The buffer is held until ReleaseData, after the last row.
    uint8_t* samples = image.GetData(Image1::kWrite);
    const auto width = static_cast<size_t>(image.GetWidth());
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        // Source and target rows each advance by their own length, since either may be padded: a
        // source row of 5 three-byte pixels can take 16 bytes.
        const uint8_t* in = source + static_cast<size_t>(y) * stride;
        uint8_t* out = samples + static_cast<size_t>(y) * image.GetRowBytes();
        for (size_t x = 0; x < width; ++x, in += pixelBytes, out += 3) {
            // Turns blue, green, red into red, green, blue. A fourth source byte is stepped over,
            // so alpha does not reach the samples.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    image.ReleaseData();
}

// FillFromPicture indexes the pixels without checks and relies on this exact count. The sign tests
// come first because a negative size would become huge as size_t, and widening before the product
// avoids overflow.
bool HoldsPixels(const Picture& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.pixels.size() ==
               static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
}

// Each pixel's samples written by `put` (which writes one pixel's components).
template <typename Put>
void FillFromPicture(Image1& image, const Picture& picture, Put put) {
    uint8_t* samples = image.GetData(Image1::kWrite);
    const auto width = static_cast<size_t>(picture.width);
    // The distance between pixels in the target, so `put` must write exactly this many bytes:
    // three for RGB, one for grey.
    const auto components = static_cast<size_t>(image.GetComponentCount());
    for (size_t y = 0; y < static_cast<size_t>(picture.height); ++y) {
        const uint32_t* in = picture.pixels.data() + y * width;
        uint8_t* row = samples + y * image.GetRowBytes();
        for (size_t x = 0; x < width; ++x) {
            put(in[x], row + x * components);
        }
    }
    image.ReleaseData();
    image.SetResolution(picture.dpiX, picture.dpiY);
}

}  // namespace

std::shared_ptr<PixelBuffer> BitmapFromEnhMetaFile(std::span<const uint8_t> /*metafile*/) {
    throw std::logic_error("Get enhmetafile header error");
}

// The bitmap must pass its own validity test, as the copy trusts its stride and pixel data. Its
// pixels take 4 bytes, of which the fourth is ignored.
std::shared_ptr<Image1> ImageFromPixelBuffer(const PixelBuffer& bitmap) {
    if (!bitmap.IsValid()) {
        return nullptr;
    }
    std::shared_ptr<Image1> image = NewColorImage(bitmap.width, bitmap.height);
    CopyReversedRows(*image, bitmap.pixels.data(), static_cast<size_t>(bitmap.stride), 4);
    image->SetResolution(bitmap.dpiX, bitmap.dpiY);
    return image;
}

std::shared_ptr<Image1> ImageFromGraphicsImage(const std::shared_ptr<Graphics::Image>& source) {
    if (!source) {
        return nullptr;
    }
    const int32_t format = source->GetFormat();
    // Only these two formats store the colour bytes in the order CopyReversedRows expects. Others,
    // such as indexed or grey, give null and are not converted.
    if (format != Graphics::kImageFormatArgb32 && format != Graphics::kImageFormatRgb24) {
        return nullptr;
    }
    std::shared_ptr<Image1> image = NewColorImage(source->GetWidth(), source->GetHeight());
    if (!image) {
        return nullptr;
    }
    const Graphics::LockedBits bits = source->LockBits(false);
    // If the pixels cannot be locked, nothing is copied, but the image is still returned with the
    // source's resolution.
    if (bits.second != nullptr && bits.first > 0) {
        CopyReversedRows(*image, bits.second, static_cast<size_t>(bits.first),
                         format == Graphics::kImageFormatArgb32 ? 4 : 3);
        source->UnlockBits();
    } else {
        image->GetData(Image1::kWrite);
    }
    image->SetResolution(source->GetHorizontalResolution(), source->GetVerticalResolution());
    return image;
}

std::shared_ptr<Image1> ImageFromPicture(const Picture& picture) {
    if (!HoldsPixels(picture)) {
        return nullptr;
    }
    std::shared_ptr<Image1> image = NewColorImage(picture.width, picture.height);
    // The casts keep the low byte: 0x80102030 is stored as 10, 20, 30 in hexadecimal, and the
    // alpha of 80 is dropped.
    FillFromPicture(*image, picture, [](uint32_t argb, uint8_t* out) {
        out[0] = static_cast<uint8_t>(argb >> 16);
        out[1] = static_cast<uint8_t>(argb >> 8);
        out[2] = static_cast<uint8_t>(argb);
    });
    return image;
}

// Null also for a picture without alpha, so a null result does not by itself mean that the picture
// was bad.
std::shared_ptr<Image1> AlphaImageFromPicture(const Picture& picture) {
    if (!picture.hasAlpha || !HoldsPixels(picture)) {
        return nullptr;
    }
    // Built directly because NewColorImage makes RGB images only; here each pixel has a single
    // grey sample.
    auto image = std::make_shared<Image1>(
        picture.width, picture.height, 8, ColorSpaceDeviceGray::GetShared(),
        std::vector<Math::Point>{}, kRelativeColorimetric, false, false);
    // Stores the top byte, so 0x80102030 becomes the sample 0x80.
    FillFromPicture(*image, picture,
                    [](uint32_t argb, uint8_t* out) { *out = static_cast<uint8_t>(argb >> 24); });
    return image;
}

// A file that yields no picture gives null, just like a picture without usable pixels.
std::shared_ptr<Image1> ImageFromFile(const std::filesystem::path& path) {
    const std::optional<Picture> picture = ReadPictureFile(path);
    return picture ? ImageFromPicture(*picture) : nullptr;
}

// Reads and decodes the file anew. A caller that wants both colour and alpha can read the picture
// once and pass it to the two functions above that take a Picture.
std::shared_ptr<Image1> AlphaImageFromFile(const std::filesystem::path& path) {
    const std::optional<Picture> picture = ReadPictureFile(path);
    return picture ? AlphaImageFromPicture(*picture) : nullptr;
}

}  // namespace Core
