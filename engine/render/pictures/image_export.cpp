/*
 * Converts sampled images for drawing, for the GUI and for files by way of one Cairo image.
 * ExportFormatOf picks the pixel format from the mask flag, the colour space and the depth, and
 * MakeCairoImage fills an image of that format with the matching converter. The drawing layer
 * receives that image directly, the GUI path reads it back row by row and flattens it over white,
 * and the file path saves it. The public functions accept a null image, but MakeCairoImage needs a
 * real one.
 */
#include "engine/render/pictures/image_export.h"

#include <stdexcept>

#include "engine/render/colour/color_space.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/images/image1.h"
#include "engine/render/images/image_conversion.h"
#include "engine/render/pictures/indexed_conversion.h"
#include "engine/render/pictures/pixel_buffer.h"

namespace Core {

namespace {

// Negative sizes become 0, so the unsigned conversion cannot turn them into huge ones.
std::shared_ptr<Graphics::CairoImage> MakeCairoImage(Image1& image) {
    const int32_t format = ExportFormatOf(image);
    const auto width = static_cast<uint32_t>(std::max(image.GetWidth(), 0));
    const auto height = static_cast<uint32_t>(std::max(image.GetHeight(), 0));
    auto result = std::make_shared<Graphics::CairoImage>(width, height, format);
    if (format == Graphics::kImageFormatStencil) {
        result->SetPalette(Graphics::Palette::BlackWhite());
    }
    // Set only by the indexed conversion, which yields the colours along with the pixels; it is
    // attached after the lock is released.
    std::shared_ptr<Graphics::Palette> palette;
    const Graphics::LockedBits bits = result->LockBits(true);
    // Without a buffer or a positive stride no pixels are copied and there is nothing to unlock,
    // but the image is still returned with its resolution.
    if (bits.second != nullptr && bits.first > 0) {
        const auto stride = static_cast<size_t>(bits.first);
        switch (format) {
            case Graphics::kImageFormatStencil:
            // Both 1-bit formats share the plain bit copy; they differ in the palette set above
            // for the stencil.
            case Graphics::kImageFormatBlackWhite:
                CopyBitRows(image, bits.second, stride);
                break;
            case Graphics::kImageFormatGray8:
                ConvertToGray8(image, bits.second, stride);
                break;
            case Graphics::kImageFormatIndexed8:
                palette = ConvertIndexed(image, bits.second, stride);
                break;
            default:
                ConvertToRGB(image, bits.second, stride, false, true);
                break;
        }
        result->UnlockBits();
    }
    if (palette) {
        result->SetPalette(palette);
    }
    result->SetResolution(image.GetXResolution(), image.GetYResolution());
    return result;
}

}  // namespace

// The mask test comes first, so a mask's colour space and depth play no part. Depth matters only
// for DeviceGray, where 1 bit gives black and white and any other depth 8-bit grey. A kind of -1
// stands for a missing colour space.
int32_t ExportFormatOf(const Image1& image) {
    if (image.IsImageMask()) {
        return Graphics::kImageFormatStencil;
    }
    const std::shared_ptr<ColorSpace>& space = image.GetColorSpace();
    const int32_t kind = space ? space->GetSpaceKind() : -1;
    if (kind == ColorSpace::kDeviceGray) {
        return image.GetBitsPerComponent() == 1 ? Graphics::kImageFormatBlackWhite
                                                : Graphics::kImageFormatGray8;
    }
    if (kind == ColorSpace::kIndexed) {
        return Graphics::kImageFormatIndexed8;
    }
    return Graphics::kImageFormatRgb24;
}

// Only a null input gives null. An image of zero size still yields an image object, unlike in
// ImageToPixelBuffer.
std::shared_ptr<Graphics::Image> ImageToGraphicsImage(const std::shared_ptr<Image1>& image) {
    if (!image) {
        return nullptr;
    }
    return MakeCairoImage(*image);
}

std::shared_ptr<PixelBuffer> ImageToPixelBuffer(const std::shared_ptr<Image1>& image) {
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0) {
        return nullptr;
    }
    std::shared_ptr<Graphics::CairoImage> rendered = MakeCairoImage(*image);
    const std::shared_ptr<Graphics::CairoBitmap>& bitmap = rendered->GetBitmap();
    // A Cairo image can exist without usable pixels, so the bitmap is tested before its size is
    // trusted.
    if (!bitmap || !bitmap->IsValid()) {
        return nullptr;
    }
    auto buffer = std::make_shared<PixelBuffer>();
    buffer->width = static_cast<int32_t>(bitmap->Width());
    buffer->height = static_cast<int32_t>(bitmap->Height());
    // Four bytes per pixel without padding between rows.
    buffer->stride = buffer->width * 4;
    buffer->dpiX = image->GetXResolution();
    buffer->dpiY = image->GetYResolution();
    // Widened before multiplying, so a large image does not overflow 32 bits.
    buffer->pixels.resize(static_cast<size_t>(buffer->stride) * buffer->height);
    std::vector<uint32_t> row(bitmap->Width());
    for (uint32_t y = 0; y < bitmap->Height(); ++y) {
        bitmap->ReadStraightRow(y, row.data());
        // Each pixel is written as blue, green, red and a constant 255.
        uint8_t* out = buffer->pixels.data() + static_cast<size_t>(y) * buffer->stride;
        for (uint32_t p : row) {
            // Translucent palette entries over white.
            const uint32_t a = p >> 24;
            // Expects colours not yet multiplied by alpha and rounds to the nearest value. Alpha
            // 255 keeps c and alpha 0 gives 255; black at alpha 128 gives (0 + 255 * 127 + 127) /
            // 255 = 127.
            auto over = [a](uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            *out++ = static_cast<uint8_t>(over(p & 0xFF));
            *out++ = static_cast<uint8_t>(over((p >> 8) & 0xFF));
            *out++ = static_cast<uint8_t>(over((p >> 16) & 0xFF));
            *out++ = 0xFF;
        }
    }
    return buffer;
}

void SaveImageToFile(const std::shared_ptr<Image1>& image, const std::filesystem::path& path) {
    // An empty image still has its extension checked; nothing is written for it.
    std::shared_ptr<Graphics::CairoImage> rendered =
        image ? MakeCairoImage(*image)
              : std::make_shared<Graphics::CairoImage>(0, 0, Graphics::kImageFormatRgb24);
    rendered->Save(path);
    // The status counts only for a real image; the 0 by 0 substitute for a null one is there for
    // the extension check, and its status is ignored.
    if (image && rendered->GetLastStatus() != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("image file could not be written");
    }
}

}  // namespace Core
