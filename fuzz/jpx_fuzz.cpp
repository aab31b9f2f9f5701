// Decodes arbitrary bytes as JPEG 2000 data (a JP2 file or a codestream); what decodes must
// have the size its geometry says.

#include <cstdint>
#include <cstdlib>

#include "engine/render/images/jpx_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The library keeps 32-bit samples while it decodes: a small bound keeps the fuzzer
    // within its memory.
    const Core::ImageDecodeLimits limits{int64_t{4} << 20};
    Core::MallocBuffer pixels;
    Core::ImageCodecInfo info;
    if (!Core::DecodeJPX({data, size}, pixels, &info, limits)) {
        if (!pixels.Empty()) {
            std::abort();
        }
        return 0;
    }
    if (pixels.Size() != static_cast<size_t>(info.width) * info.height * info.componentCount) {
        std::abort();
    }
    return 0;
}
