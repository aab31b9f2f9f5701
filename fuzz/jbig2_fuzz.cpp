// Decodes arbitrary bytes as JBIG2 segments as PDF embeds them (globals and page data joined,
// as the filter chain hands them over). A page must come out with whole rows.

#include <cstdint>
#include <cstdlib>

#include "engine/render/images/jbig2_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Core::ImageDecodeLimits limits{int64_t{16} << 20};
    Core::MallocBuffer page;
    Core::ImageCodecInfo info;
    if (!Core::DecodeJBIG2({data, size}, page, &info, limits)) {
        if (!page.Empty()) {
            std::abort();
        }
        return 0;
    }
    const size_t rowBytes = (static_cast<size_t>(info.width) + 7) / 8;
    if (info.height <= 0 || page.Size() % static_cast<size_t>(info.height) != 0 ||
        page.Size() / static_cast<size_t>(info.height) < rowBytes) {
        std::abort();
    }
    return 0;
}
