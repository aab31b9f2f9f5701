// TIFF pictures through the TIFF module (libtiff's RGBA interface): the first directory, any
// photometric interpretation and compression the library reads.

#include <algorithm>

#include "engine/base/runtime/engine_module.h"
#include "engine/render/pictures/picture_readers.h"
#include "engine/render/tiff_module/tiff_module.h"

namespace Core::PictureReaders {

namespace {

struct Target {
    const PictureLimits& limits;
    Picture& picture;
};

uint32_t* AllocateFor(void* context, uint32_t width, uint32_t height) {
    auto& target = *static_cast<Target*>(context);
    if (!PictureSizeAllowed(width, height, target.limits) ||
        !AllocatePixels(target.picture, static_cast<int32_t>(width),
                        static_cast<int32_t>(height))) {
        return nullptr;
    }
    return target.picture.pixels.data();
}

}  // namespace

bool ReadTiff(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture) {
    static const auto read = reinterpret_cast<VorlaTiffReadFunction>(
        FindModuleSymbol(kVorlaTiffModule, kVorlaTiffReadSymbol));
    if (read == nullptr) {
        return false;
    }
    // Strip and tile buffers of up to 8 bytes a pixel (16-bit RGBA), and a little more.
    const int64_t maxAllocation = std::min<int64_t>(
        limits.maxPixels <= (INT64_MAX >> 4) ? limits.maxPixels * 8 + (1 << 20) : INT64_MAX,
        int64_t{1} << 31);
    Target target{limits, picture};
    VorlaTiffPicture found{};
    if (read(data.data(), data.size(), limits.maxPixels, maxAllocation, AllocateFor, &target,
             &found) != 1) {
        return false;
    }
    picture.hasAlpha = found.hasAlpha != 0;
    picture.dpiX = found.dpiX;
    picture.dpiY = found.dpiY;
    return true;
}

}  // namespace Core::PictureReaders
