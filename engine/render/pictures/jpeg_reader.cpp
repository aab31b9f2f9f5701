// JPEG pictures: the samples through the DCT codec, the resolution and the CMYK convention
// from the file's application markers.

#include "engine/render/images/dct_codec.h"
#include "engine/render/pictures/picture_readers.h"

namespace Core::PictureReaders {

namespace {

struct JpegMarkers {
    float dpiX = 96.0f;
    float dpiY = 96.0f;
    // An Adobe marker: CMYK samples are stored inverted.
    bool adobe = false;
};

uint32_t Big16(const uint8_t* p) {
    return (uint32_t{p[0]} << 8) | p[1];
}

// Walks the marker segments before the first frame header.
JpegMarkers ScanMarkers(std::span<const uint8_t> data) {
    JpegMarkers markers;
    size_t offset = 2;
    while (offset + 4 <= data.size()) {
        if (data[offset] != 0xFF) {
            break;
        }
        const uint8_t code = data[offset + 1];
        if (code == 0xFF) {  // fill byte
            ++offset;
            continue;
        }
        if (code == 0xD8 || code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            offset += 2;
            continue;
        }
        if ((code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) ||
            code == 0xDA || code == 0xD9) {
            break;  // frame, scan or end: the markers of interest come before
        }
        const size_t length = Big16(&data[offset + 2]);
        if (length < 2 || offset + 2 + length > data.size()) {
            break;
        }
        const uint8_t* segment = &data[offset + 4];
        const size_t size = length - 2;
        if (code == 0xE0 && size >= 12 && std::equal(segment, segment + 5, "JFIF")) {
            const uint8_t units = segment[7];
            const double x = Big16(segment + 8);
            const double y = Big16(segment + 10);
            if ((units == 1 || units == 2) && x > 0 && y > 0) {
                const double scale = units == 2 ? 2.54 : 1.0;
                markers.dpiX = static_cast<float>(x * scale);
                markers.dpiY = static_cast<float>(y * scale);
            }
        } else if (code == 0xEE && size >= 5 && std::equal(segment, segment + 5, "Adobe")) {
            markers.adobe = true;
        }
        offset += 2 + length;
    }
    return markers;
}

}  // namespace

bool ReadJpeg(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture) {
    MallocBuffer samples;
    ImageCodecInfo info;
    // Up to four bytes a pixel.
    const ImageDecodeLimits decodeLimits{limits.maxPixels <= INT64_MAX / 4 ? limits.maxPixels * 4
                                                                           : INT64_MAX};
    if (!DecodeDCT(data, samples, &info, decodeLimits) ||
        !PictureSizeAllowed(info.width, info.height, limits)) {
        return false;
    }
    const int32_t components = info.componentCount;
    if ((components != 1 && components != 3 && components != 4) ||
        samples.Size() != static_cast<size_t>(info.width) * info.height * components ||
        !AllocatePixels(picture, info.width, info.height)) {
        return false;
    }
    const JpegMarkers markers = ScanMarkers(data);
    const uint8_t* p = samples.Data();
    for (uint32_t& pixel : picture.pixels) {
        if (components == 1) {
            pixel = Argb(255, p[0], p[0], p[0]);
        } else if (components == 3) {
            pixel = Argb(255, p[0], p[1], p[2]);
        } else {
            // Ink amounts: stored as they are, or inverted under an Adobe marker.
            auto ink = [&](uint8_t v) { return markers.adobe ? 255u - v : uint32_t{v}; };
            const uint32_t k = 255 - ink(p[3]);
            pixel = Argb(255, (255 - ink(p[0])) * k / 255, (255 - ink(p[1])) * k / 255,
                         (255 - ink(p[2])) * k / 255);
        }
        p += components;
    }
    picture.dpiX = markers.dpiX;
    picture.dpiY = markers.dpiY;
    picture.hasAlpha = false;
    return true;
}

}  // namespace Core::PictureReaders
