// The TIFF module itself (libvorla_tiff.so): pictures read and written through libtiff.

#include "engine/render/tiff_module/tiff_module.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace {

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    // Nothing is masked, so each component must already lie in 0 to 255; a larger one would spill
    // into its neighbour. Argb(255, 16, 32, 48) gives 0xFF102030.
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The read state behind libtiff's callbacks. The bytes stay the caller's, and offset never passes
// size, which lets ReadProc subtract the two without wrapping.
struct MemoryFile {
    const uint8_t* data;
    toff_t size;
    toff_t offset;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    // At the end the answer is 0 bytes, not an error. With 100 bytes and offset 90, a request for
    // 20 copies 10 and the next one gets 0.
    if (size <= 0 || file->offset >= file->size) {
        return 0;
    }
    const toff_t count = std::min<toff_t>(static_cast<toff_t>(size), file->size - file->offset);
    std::memcpy(buffer, file->data + file->offset, count);
    file->offset += count;
    return static_cast<tmsize_t>(count);
}

// Used with a file opened for reading; reporting 0 bytes written makes any attempt to write fail.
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
    // The offset changes only here, so a refused seek leaves the position as it was.
    file->offset = base + offset;
    return file->offset;
}

// TIFFClose calls this, but the memory belongs to the caller of VorlaTiffRead, so there is nothing
// to release; UnmapProc is empty for the same reason.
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
    return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}

// A result of 1 tells libtiff that the message has been dealt with, so it isn't passed on to the
// process-wide handlers.
int Quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

float Resolution(TIFF* tiff, ttag_t tag, uint16_t unit) {
    float value = 0.0f;
    // Written as !(value > 0) so that NaN is turned away too. Without a unit the two values give
    // only the pixel's proportions, not a density.
    if (TIFFGetField(tiff, tag, &value) != 1 || !(value > 0.0f) || unit == RESUNIT_NONE) {
        return 96.0f;
    }
    // Dots per centimetre become dots per inch: 118.11 * 2.54 is about 300.
    const double dpi = unit == RESUNIT_CENTIMETER ? value * 2.54 : value;
    return dpi >= 1.0 && dpi < 1.0e6 ? static_cast<float>(dpi) : 96.0f;
}

// Takes libtiff's packing, with red in the lowest byte, and returns 0xAARRGGBB with the alpha
// divided out.
uint32_t Unpremultiply(uint32_t abgr) {
    const uint32_t a = TIFFGetA(abgr);
    auto channel = [a](uint32_t c) {
        if (a == 0) {
            return 0u;
        }
        // Adding a / 2 rounds to nearest: c = 64 with a = 128 gives 16384 / 128 = 128. A colour
        // larger than its alpha, such as 120 with 100, would give 306 and is held at 255.
        const uint32_t v = (c * 255 + a / 2) / a;
        return v > 255 ? 255u : v;
    };
    return Argb(a, channel(TIFFGetR(abgr)), channel(TIFFGetG(abgr)), channel(TIFFGetB(abgr)));
}

bool ReadDirectory(TIFF* tiff, int64_t maxPixels, VorlaTiffPixels pixels, void* context,
                   VorlaTiffPicture& picture) {
    uint32_t width = 0;
    uint32_t height = 0;
    // Dividing avoids the overflow of width * height. With maxPixels 100 and height 30 the
    // quotient is 3, so a width of 3 passes (90 pixels) and 4 is refused (120). Height is tested
    // for zero before the division.
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1 || width == 0 || height == 0 ||
        width > maxPixels / height) {
        return false;
    }
    char message[1024] = {};
    if (TIFFRGBAImageOK(tiff, message) != 1) {
        return false;
    }
    TIFFRGBAImage image;
    // The 0 asks the library to carry on past read errors where it can, rather than stop at the
    // first.
    if (TIFFRGBAImageBegin(&image, tiff, 0, message) != 1) {
        return false;
    }
    // The caller's buffer is asked for only once the library has accepted the format, and it must
    // hold width * height pixels.
    uint32_t* out =
        image.width == width && image.height == height ? pixels(context, width, height) : nullptr;
    bool ok = out != nullptr;
    if (ok) {
        // Has to be set between Begin and Get: Begin selects a bottom-left origin, which would
        // deliver the rows upside down.
        image.req_orientation = ORIENTATION_TOPLEFT;
        ok = TIFFRGBAImageGet(&image, out, width, height) == 1;
    }
    // Associated alpha comes premultiplied, and the library premultiplies unassociated alpha.
    const bool alpha = image.alpha != 0;
    // Due after each successful Begin, also when the caller refused the picture; the alpha kind is
    // read before it.
    TIFFRGBAImageEnd(&image);
    if (!ok) {
        return false;
    }
    // Each pixel is rewritten in place. Widening width to size_t keeps the product from wrapping
    // at 32 bits.
    for (uint32_t* pixel = out; pixel != out + size_t{width} * height; ++pixel) {
        *pixel = alpha ? Unpremultiply(*pixel)
                       : Argb(255, TIFFGetR(*pixel), TIFFGetG(*pixel), TIFFGetB(*pixel));
    }
    picture.hasAlpha = alpha ? 1 : 0;
    uint16_t unit = RESUNIT_INCH;
    // The defaulted getter yields inches where the file names no unit.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    picture.dpiX = Resolution(tiff, TIFFTAG_XRESOLUTION, unit);
    picture.dpiY = Resolution(tiff, TIFFTAG_YRESOLUTION, unit);
    return true;
}

// The handlers are set for one open only, leaving libtiff's global ones alone. The caller frees
// the result, which is null when allocation fails.
TIFFOpenOptions* QuietOptions() {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options != nullptr) {
        TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    }
    return options;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int VorlaTiffRead(
    const uint8_t* data, size_t size, int64_t maxPixels, int64_t maxAllocation,
    VorlaTiffPixels pixels, void* context, VorlaTiffPicture* picture) {
    // The TIFF handle keeps a pointer to this local, so it must be closed before the function
    // returns.
    MemoryFile file{data, size, 0};
    TIFFOpenOptions* options = QuietOptions();
    if (options == nullptr) {
        return 0;
    }
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(maxAllocation));
    TIFF* tiff = TIFFClientOpenExt("picture", "r", &file, ReadProc, WriteProc, SeekProc, CloseProc,
                                   SizeProc, MapProc, UnmapProc, options);
    // libtiff has taken over the settings by now, so the options can go at once, whether or not
    // the open succeeded.
    TIFFOpenOptionsFree(options);
    if (tiff == nullptr) {
        return 0;
    }
    const bool ok = ReadDirectory(tiff, maxPixels, pixels, context, *picture);
    TIFFClose(tiff);
    return ok ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int VorlaTiffWrite(const char* path,
                                                                     const VorlaTiffLayout* layout,
                                                                     VorlaTiffRow row,
                                                                     void* context) {
    TIFFOpenOptions* options = QuietOptions();
    if (options == nullptr) {
        return 0;
    }
    TIFF* tiff = TIFFOpenExt(path, "w", options);
    TIFFOpenOptionsFree(options);
    if (tiff == nullptr) {
        return 0;
    }
    const uint16_t bits = layout->bitsPerSample;
    const uint16_t samples = layout->samplesPerPixel;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, layout->width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, layout->height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, layout->dpiX);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, layout->dpiY);
    // The default strip size is worked out from the row's size, so width, bits and samples must be
    // set before it.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    if (layout->red != nullptr) {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        TIFFSetField(tiff, TIFFTAG_COLORMAP, layout->red, layout->green, layout->blue);
    } else {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        if (samples == 4) {
            uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
    }
    // Rounded up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes, 10 RGB pixels of
    // 8 bits take 30. The size_t comes first so that the product is not cut to 32 bits.
    std::vector<uint8_t> line((size_t{layout->width} * bits * samples + 7) / 8);
    bool ok = true;
    // Rows go out strictly from top to bottom, since a compressed strip can't be filled in any
    // other order.
    for (uint32_t y = 0; ok && y < layout->height; ++y) {
        std::fill(line.begin(), line.end(), 0);
        ok = row(context, y, line.data()) != 0 && TIFFWriteScanline(tiff, line.data(), y, 0) == 1;
    }
    if (ok) {
        ok = TIFFWriteDirectory(tiff) == 1;
    }
    TIFFClose(tiff);
    return ok ? 1 : 0;
}
