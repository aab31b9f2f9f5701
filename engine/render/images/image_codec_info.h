#pragma once

#include <cstdint>

namespace Core {

// The largest decoded image the engine accepts, in bytes of samples. Image sizes come from
// files: a codec or an image refuses anything larger before it allocates.
inline constexpr int64_t kMaxImageBytes = int64_t{1} << 30;

// Colour model of a decoded JPEG 2000 or JPEG image, as far as its file tells it.
enum class ImageColorFamily : int32_t {
    None = 0,  // unknown, or one the engine has no colour space for (YCbCr and the like)
    Gray,
    Rgb,
    Cmyk,
    Lab,
    Xyz,
};

// What a codec found out about the image it decoded: callers that build image XObjects use
// it when the stream's own /ColorSpace disagrees with the data.
struct ImageCodecInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t componentCount = 0;
    // Bits per component of the decoded samples (8 for DCT and JPEG 2000, 1 for JBIG2).
    int32_t bitsPerComponent = 0;
    ImageColorFamily family = ImageColorFamily::None;
};

// Bounds for one decode; the fuzz targets and tests pass smaller ones.
struct ImageDecodeLimits {
    int64_t maxBytes = kMaxImageBytes;
};

// Bytes of a decoded image of the given geometry, or -1 when it is empty, negative or passes
// `limit`. Computed in 64 bits so that no product can wrap.
inline int64_t DecodedImageBytes(int64_t width, int64_t height, int64_t components,
                                 int64_t bitsPerComponent, int64_t limit) {
    if (width <= 0 || height <= 0 || components <= 0 || bitsPerComponent <= 0 || components > 64 ||
        bitsPerComponent > 16 || width > limit || height > limit) {
        return -1;
    }
    const int64_t rowBits = width * components * bitsPerComponent;  // < 2^30 * 64 * 16
    const int64_t rowBytes = (rowBits + 7) / 8;
    if (rowBytes > limit / height) {
        return -1;
    }
    return rowBytes * height;
}

}  // namespace Core
