/*
 * Turns the samples of an Image1 into 8-bit rows in a buffer owned by the caller. Grey and RGB
 * output both go row by row through RowComponentBytes, which brings any bit depth and decode range
 * down to one byte per component; RGB output then passes that row through the colour space and
 * PackRGBPixels sets the byte order. CopyBitRows skips these steps and works on the packed bytes
 * directly. The three image functions return without writing when the destination is null, the
 * stride is too short or the image has no valid data size.
 */
#include "engine/render/images/image_conversion.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/colour/color_space.h"
#include "engine/render/images/image1.h"

namespace Core {

namespace {

// One byte per component per pixel of row y: the samples when they are 8-bit without decode
// ranges, else the pixel values encoded by the colour space.
void RowComponentBytes(Image1& image, int32_t y, std::vector<uint8_t>& bytes) {
    const auto width = static_cast<size_t>(image.GetWidth());
    const auto n = static_cast<size_t>(image.GetComponentCount());
    bytes.resize(width * n);
    // The row number is widened before the multiplication so that the offset is not computed in 32
    // bits.
    const uint8_t* row =
        image.GetData(Image1::kRead) + static_cast<size_t>(y) * image.GetRowBytes();
    if (image.GetBitsPerComponent() == 8 && image.GetDecodeRanges().empty()) {
        std::memcpy(bytes.data(), row, bytes.size());
        return;
    }
    const std::shared_ptr<ColorSpace>& space = image.GetColorSpace();
    for (size_t x = 0; x < width; ++x) {
        const std::vector<float> values = image.GetPixel(static_cast<int32_t>(x), y);
        // EncodeComponents works with the space's own component count, while each pixel has room
        // for n bytes; the counts must match before it may write here.
        if (space && static_cast<size_t>(space->GetComponentCount()) == n) {
            space->EncodeComponents(values, bytes.data() + x * n);
        } else {
            for (size_t c = 0; c < n; ++c) {
                // Without a matching space, values are taken as 0 to 1 and clamped before the
                // cast, since converting an out-of-range float to uint8_t is undefined. The
                // fraction is dropped: 0.5 gives 127.5, stored as 127.
                const float v = values[c] * 255.0f;
                bytes[x * n + c] = static_cast<uint8_t>(v <= 0.0f ? 0 : v >= 255.0f ? 255 : v);
            }
        }
    }
}

}  // namespace

void ConvertToGray8(Image1& image, uint8_t* destination, size_t stride) {
    const auto width = static_cast<size_t>(image.GetWidth());
    const auto n = static_cast<size_t>(image.GetComponentCount());
    // A negative data size marks an empty or oversized image, for which GetData would throw
    // instead of returning samples.
    if (destination == nullptr || stride < width || image.GetDataSize() < 0) {
        return;
    }
    std::vector<uint8_t> bytes;
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        RowComponentBytes(image, y, bytes);
        uint8_t* target = destination + static_cast<size_t>(y) * stride;
        // A grey image has one component; of more, the first is taken.
        for (size_t x = 0; x < width; ++x) {
            target[x] = bytes[x * n];
        }
    }
}

void CopyBitRows(Image1& image, uint8_t* destination, size_t stride) {
    const size_t rowBytes = image.GetRowBytes();
    if (destination == nullptr || stride < rowBytes || image.GetDataSize() < 0) {
        return;
    }
    const std::vector<Math::Point>& ranges = image.GetDecodeRanges();
    // Only the first range is looked at, and the exact comparison works because 1 is represented
    // exactly in a float.
    const bool invert = !ranges.empty() && ranges.front().x == 1.0f;
    const uint8_t* source = image.GetData(Image1::kRead);
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        const uint8_t* row = source + static_cast<size_t>(y) * rowBytes;
        uint8_t* target = destination + static_cast<size_t>(y) * stride;
        if (invert) {
            for (size_t i = 0; i < rowBytes; ++i) {
                // The operand is promoted to int before the flip, so the cast keeps just the low
                // byte: 0x0F becomes 0xF0. Padding bits at the end of a row are flipped as well.
                target[i] = static_cast<uint8_t>(~row[i]);
            }
        } else {
            std::memcpy(target, row, rowBytes);
        }
    }
}

// Nothing is checked here: the caller must provide 3 bytes per pixel in rgb and 3 or 4 in
// destination.
void PackRGBPixels(uint8_t* destination, bool reversed, const uint8_t* rgb, size_t count,
                   bool fourBytes) {
    for (size_t i = 0; i < count; ++i) {
        // All three bytes are read before any is written, so a three-byte reversal may run in
        // place. Four-byte output may not, as pixel 0 would overwrite the red of pixel 1.
        const uint8_t r = rgb[3 * i];
        const uint8_t g = rgb[3 * i + 1];
        const uint8_t b = rgb[3 * i + 2];
        if (fourBytes && reversed) {
            destination[4 * i] = b;
            destination[4 * i + 1] = g;
            destination[4 * i + 2] = r;
            destination[4 * i + 3] = 255;
        } else if (fourBytes) {
            destination[4 * i] = 255;
            destination[4 * i + 1] = r;
            destination[4 * i + 2] = g;
            destination[4 * i + 3] = b;
        } else if (reversed) {
            destination[3 * i] = b;
            destination[3 * i + 1] = g;
            destination[3 * i + 2] = r;
        } else {
            destination[3 * i] = r;
            destination[3 * i + 1] = g;
            destination[3 * i + 2] = b;
        }
    }
}

void ConvertToRGB(Image1& image, uint8_t* destination, size_t stride, bool fourBytes,
                  bool reversed) {
    const auto width = static_cast<size_t>(image.GetWidth());
    const size_t pixelBytes = fourBytes ? 4 : 3;
    const std::shared_ptr<ColorSpace>& space = image.GetColorSpace();
    // The row handed to the colour space holds the image's component count per pixel, so the space
    // must expect the same count.
    if (destination == nullptr || stride < width * pixelBytes || image.GetDataSize() < 0 ||
        !space || space->GetComponentCount() != image.GetComponentCount()) {
        return;
    }
    std::vector<uint8_t> bytes;
    // Colour conversion yields plain triplets, so they need a row of their own before being packed
    // into a layout that may take 4 bytes per pixel.
    std::vector<uint8_t> rgb(width * 3);
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        RowComponentBytes(image, y, bytes);
        space->ToRGBPixels(bytes.data(), image.GetWidth(), image.GetRenderingIntent(), rgb.data());
        PackRGBPixels(destination + static_cast<size_t>(y) * stride, reversed, rgb.data(), width,
                      fourBytes);
    }
}

}  // namespace Core
