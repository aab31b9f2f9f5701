// Decodes arbitrary bytes as an image file (PNG, JPEG, TIFF, GIF or BMP) and takes what
// decodes through the sampled-image import and export, and through the samples as the file
// holds them: the sizes must agree all the way.

#include <cstdint>
#include <cstdlib>

#include "engine/render/graphics/image.h"
#include "engine/render/images/image1.h"
#include "engine/render/pictures/image_export.h"
#include "engine/render/pictures/image_import.h"
#include "engine/render/pictures/picture.h"
#include "engine/render/pictures/pixel_buffer.h"
#include "engine/render/pictures/sampled_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Small bounds keep every run within the fuzzer's memory and time.
    Core::PictureLimits limits;
    limits.maxPixels = int64_t{1} << 20;
    const std::optional<Core::Picture> picture = Core::DecodePicture({data, size}, limits);
    if (!picture) {
        return 0;
    }
    if (picture->width <= 0 || picture->height <= 0 ||
        static_cast<int64_t>(picture->width) * picture->height > limits.maxPixels ||
        picture->pixels.size() != static_cast<size_t>(picture->width) * picture->height) {
        std::abort();
    }
    const std::shared_ptr<Core::Image1> color = Core::ImageFromPicture(*picture);
    const std::shared_ptr<Core::Image1> alpha = Core::AlphaImageFromPicture(*picture);
    if (!color || color->GetWidth() != picture->width || color->GetHeight() != picture->height ||
        static_cast<bool>(alpha) != picture->hasAlpha) {
        std::abort();
    }
    // The file's own samples, where it has more than 8-bit RGB, are of the same picture.
    if (const std::optional<Core::SampledPicture> samples =
            Core::ReadSampledPicture({data, size}, picture->dpiX, picture->dpiY, limits)) {
        const auto sameSize = [&](const std::shared_ptr<Core::Image1>& image) {
            return image->GetWidth() == picture->width && image->GetHeight() == picture->height &&
                   image->GetDataSize() > 0;
        };
        if (!samples->colour || !sameSize(samples->colour) ||
            (samples->alpha && !sameSize(samples->alpha)))
            std::abort();
    }
    const std::shared_ptr<Graphics::Image> exported = Core::ImageToGraphicsImage(color);
    if (!exported || exported->GetWidth() != static_cast<uint32_t>(picture->width)) {
        std::abort();
    }
    const std::shared_ptr<Core::PixelBuffer> buffer = Core::ImageToPixelBuffer(color);
    if (!buffer || !buffer->IsValid()) {
        std::abort();
    }
    return 0;
}
