// Decodes arbitrary bytes as JPEG data; what decodes must have the size its geometry says,
// and grey or RGB results must encode again.

#include <cstdint>
#include <cstdlib>

#include "engine/render/images/dct_codec.h"
#include "engine/render/images/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Small bounds keep every run within the fuzzer's memory and time.
    const Core::ImageDecodeLimits limits{int64_t{16} << 20};
    Core::MallocBuffer pixels;
    Core::ImageCodecInfo info;
    if (!Core::DecodeImage({data, size}, pixels, &info, limits)) {
        if (!pixels.Empty()) {
            std::abort();
        }
        return 0;
    }
    if (pixels.Size() != static_cast<size_t>(info.width) * info.height * info.componentCount) {
        std::abort();
    }
    if ((info.componentCount == 1 || info.componentCount == 3) && pixels.Size() <= 256 * 1024) {
        Core::MallocBuffer jpeg;
        if (!Core::EncodeJPEGPixels(pixels.Span(), info.width, info.height, info.componentCount,
                                    static_cast<int32_t>(size % 8), jpeg)) {
            std::abort();
        }
    }
    return 0;
}
