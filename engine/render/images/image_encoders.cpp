/*
 * Encodes images in two steps: EightBitPixels flattens the image into tightly packed 8-bit
 * samples, and a codec function compresses them. Both encoders empty the output before checking
 * anything, so an early refusal leaves no old bytes. The image's own bit depth is gone by the time
 * the codec sees the pixels.
 */
#include "engine/render/images/image_encoders.h"

#include <vector>

#include "engine/render/images/dct_codec.h"
#include "engine/render/images/image1.h"
#include "engine/render/images/image_conversion.h"
#include "engine/render/images/jpx_codec.h"

namespace Core {

namespace {

// The image as 8-bit grey or RGB pixels without row padding; false for other component counts.
bool EightBitPixels(Image1& image, std::vector<uint8_t>& pixels, int32_t& components) {
    components = image.GetComponentCount();
    // EncodeJPEG2000 casts the data size to size_t, where a negative value would become a huge
    // capacity.
    if ((components != 1 && components != 3) || image.GetDataSize() < 0) {
        return false;
    }
    const auto width = static_cast<size_t>(image.GetWidth());
    const size_t stride = width * static_cast<size_t>(components);
    // Sizes are multiplied as size_t, not int32_t: 40 x 30 RGB gives a stride of 120 and 3600
    // bytes.
    pixels.assign(stride * static_cast<size_t>(image.GetHeight()), 0);
    if (components == 1) {
        ConvertToGray8(image, pixels.data(), stride);
    } else {
        ConvertToRGB(image, pixels.data(), stride, false, false);
    }
    return true;
}

}  // namespace

bool EncodeJPEG(const std::shared_ptr<Image1>& image, MallocBuffer& output, int32_t qualityIndex) {
    output.Reset();
    std::vector<uint8_t> pixels;
    int32_t components = 0;
    if (!image || !EightBitPixels(*image, pixels, components)) {
        return false;
    }
    return EncodeJPEGPixels(pixels, image->GetWidth(), image->GetHeight(), components, qualityIndex,
                            output);
}

bool EncodeJPEG2000(const std::shared_ptr<Image1>& image, MallocBuffer& output, int32_t rateIndex,
                    int32_t tileSize) {
    output.Reset();
    std::vector<uint8_t> pixels;
    int32_t components = 0;
    if (!image || !EightBitPixels(*image, pixels, components)) {
        return false;
    }
    // Counts the image's samples at their own depth, not the 8-bit copy: 40 x 30 grey at 4 bits
    // allows 600 + 448 = 1048 bytes for 1200 bytes of pixels.
    const size_t capacity = static_cast<size_t>(image->GetDataSize()) + 448;
    return EncodeJPEG2000Pixels(pixels, image->GetWidth(), image->GetHeight(), components,
                                Jpeg2000OptionsFor(rateIndex, tileSize), capacity, output);
}

}  // namespace Core
