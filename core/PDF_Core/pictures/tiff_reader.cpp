// TIFF pictures through libtiff's RGBA interface: the first directory, any photometric
// interpretation and compression the library reads.

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "pictures/picture_readers.h"

namespace Core::PictureReaders {

namespace {

// The handle libtiff passes back to the callbacks below. The bytes are not owned and must outlive
// the open TIFF; the callbacks keep offset from passing size.
struct MemoryFile {
    const uint8_t* data;
    toff_t size;
    toff_t offset;
};

// Copies what is left when less than the request remains: 10 bytes asked for at offset 95 of 100
// give 5. At the end it returns 0.
tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (size <= 0 || file->offset >= file->size) {
        return 0;
    }
    const toff_t count = std::min<toff_t>(static_cast<toff_t>(size), file->size - file->offset);
    std::memcpy(buffer, file->data + file->offset, count);
    file->offset += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
    return 0;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) {
        base = file->offset;
    } else if (whence == SEEK_END) {
        base = file->size;
    } else if (whence != SEEK_SET) {
        return static_cast<toff_t>(-1);
    }
    // Offsets are unsigned: one that wraps, or lands beyond the end, is refused.
    if (offset > UINT64_MAX - base || base + offset > file->size) {
        return static_cast<toff_t>(-1);
    }
    // A position exactly at the end is accepted; reads from there return 0.
    file->offset = base + offset;
    return file->offset;
}

// There is nothing to release, since the bytes belong to the caller of ReadTiff.
int CloseProc(thandle_t) {
    return 0;
}

toff_t SizeProc(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->size;
}

// The data is already in memory: the library reads it in place as a mapped file, which it
// never writes to when reading (and which some of its tile paths need).
int MapProc(thandle_t handle, void** base, toff_t* size) {
    auto* file = static_cast<MemoryFile*>(handle);
    *base = const_cast<uint8_t*>(file->data);
    *size = file->size;
    // A result of 1 says the mapping succeeded, so the library may read the bytes directly instead
    // of through ReadProc.
    return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}

// A nonzero result tells libtiff the message has been dealt with, so it does not go on to the
// global handler.
int Quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// Dots per inch from a resolution tag: 100 per centimetre gives 254. A missing or unusable value,
// or one without a unit, gives 96.
float Resolution(TIFF* tiff, ttag_t tag, uint16_t unit) {
    float value = 0.0f;
    // Written as a negated comparison so that NaN is caught too.
    if (TIFFGetField(tiff, tag, &value) != 1 || !(value > 0.0f) || unit == RESUNIT_NONE) {
        return 96.0f;
    }
    const double dpi = unit == RESUNIT_CENTIMETER ? value * 2.54 : value;
    return dpi >= 1.0 && dpi < 1.0e6 ? static_cast<float>(dpi) : 96.0f;
}

// Divides the colours by alpha, rounding to nearest, and reorders the channels: 64 at alpha 128
// gives (16320 + 64) / 128 = 128. A colour greater than its alpha would pass 255 and is capped.
uint32_t Unpremultiply(uint32_t abgr) {
    const uint32_t a = TIFFGetA(abgr);
    auto channel = [a](uint32_t c) {
        if (a == 0) {
            return 0u;
        }
        const uint32_t v = (c * 255 + a / 2) / a;
        return v > 255 ? 255u : v;
    };
    return Argb(a, channel(TIFFGetR(abgr)), channel(TIFFGetG(abgr)), channel(TIFFGetB(abgr)));
}

bool ReadDirectory(TIFF* tiff, const PictureLimits& limits, Picture& picture) {
    uint32_t width = 0;
    uint32_t height = 0;
    // The size is held against the limits before any pixel memory is allocated for it.
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1 ||
        !PictureSizeAllowed(width, height, limits)) {
        return false;
    }
    char message[1024] = {};
    if (TIFFRGBAImageOK(tiff, message) != 1) {
        return false;
    }
    TIFFRGBAImage image;
    if (TIFFRGBAImageBegin(&image, tiff, 0, message) != 1) {
        return false;
    }
    // The buffer is sized from the checked tags, so the library's own idea of the size has to
    // agree before it fills it. From here failures go through ok, because the image must reach
    // TIFFRGBAImageEnd.
    bool ok = image.width == width && image.height == height &&
              AllocatePixels(picture, static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (ok) {
        // Set after TIFFRGBAImageBegin, which fills in a bottom-left default; without this the
        // rows would come out bottom first.
        image.req_orientation = ORIENTATION_TOPLEFT;
        ok = TIFFRGBAImageGet(&image, picture.pixels.data(), width, height) == 1;
    }
    // Associated alpha comes premultiplied, and the library premultiplies unassociated alpha.
    const bool alpha = image.alpha != 0;
    TIFFRGBAImageEnd(&image);
    if (!ok) {
        return false;
    }
    // Converted in place: until here the buffer holds the library's ABGR pixels.
    for (uint32_t& pixel : picture.pixels) {
        pixel = alpha ? Unpremultiply(pixel)
                      : Argb(255, TIFFGetR(pixel), TIFFGetG(pixel), TIFFGetB(pixel));
    }
    picture.hasAlpha = alpha;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    picture.dpiX = Resolution(tiff, TIFFTAG_XRESOLUTION, unit);
    picture.dpiY = Resolution(tiff, TIFFTAG_YRESOLUTION, unit);
    return true;
}

}  // namespace

bool ReadTiff(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture) {
    MemoryFile file{data.data(), data.size(), 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        return false;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    // Strip and tile buffers of up to 8 bytes a pixel (16-bit RGBA), and a little more.
    const int64_t maxAlloc = std::min<int64_t>(
        limits.maxPixels <= (INT64_MAX >> 4) ? limits.maxPixels * 8 + (1 << 20) : INT64_MAX,
        int64_t{1} << 31);
    // The pixel limit bounds each single allocation: 1,000,000 pixels allow 8,000,000 + 1,048,576
    // bytes. The shift test above keeps the product from overflowing, and the cap is 2 GiB.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(maxAlloc));
    TIFF* tiff = TIFFClientOpenExt("picture", "r", &file, ReadProc, WriteProc, SeekProc, CloseProc,
                                   SizeProc, MapProc, UnmapProc, options);
    // The options are needed only for the opening call, so they are freed before its result is
    // tested, which covers both outcomes.
    TIFFOpenOptionsFree(options);
    if (tiff == nullptr) {
        return false;
    }
    const bool ok = ReadDirectory(tiff, limits, picture);
    // Closed on success and failure alike, while file, which the callbacks use, is still in scope.
    TIFFClose(tiff);
    return ok;
}

}  // namespace Core::PictureReaders
