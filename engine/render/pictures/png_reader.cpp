// PNG pictures through libpng, expanded to 8-bit RGBA whatever the file's depth and colour
// type.

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "engine/render/pictures/picture_readers.h"

namespace Core::PictureReaders {

namespace {

// Ancillary chunks (profiles, compressed text) get no more memory than this.
constexpr png_alloc_size_t kMaxChunkBytes = 8 << 20;

// The cursor libpng reads through. It borrows the bytes, and offset never passes size because
// ReadFromMemory checks before it advances. libpng keeps a pointer to it, so it must stay alive
// for as long as anything is read.
struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // Comparing with the remainder avoids a sum that could wrap. With size 100 and offset 90, a
    // request for 10 bytes passes and one for 11 ends in png_error, which does not return.
    if (length > source->size - source->offset) {
        png_error(png, "truncated");
    }
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// libpng requires that an error handler never returns. The jump lands in the setjmp of whichever
// reading function below is running, which then returns false.
[[noreturn]] void OnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
// Takes the place of libpng's default handler, which prints to stderr. A warning does not stop the
// read.
void OnWarning(png_structp, png_const_charp) {}

// What the header tells; plain data, since the library leaves through longjmp.
struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool hasAlpha = false;
    float dpiX = 96.0f;
    float dpiY = 96.0f;
};

// Reads everything before the image data, then sets up the conversion to RGBA. An error jumps back
// to the setjmp and skips destructors, so only plain locals may live here. The colour type is
// queried before the transformations are set, as it has to describe the file and not the output.
bool ReadHeader(png_structp png, png_infop info, Header& header) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    header.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
    png_uint_32 resX = 0;
    png_uint_32 resY = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    // With an unknown unit the chunk gives only the pixel's aspect ratio, so both densities stay
    // at 96.
    if (png_get_pHYs(png, info, &resX, &resY, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
        header.dpiX = DpiFromDotsPerMetre(resX);
        header.dpiY = DpiFromDotsPerMetre(resY);
    }
    // Every colour type and depth becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_scale_16(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_gray_to_rgb(png);
    }
    // Adds the fourth byte where the file has no source for it: RGB 10 20 30 becomes 10 20 30 FF.
    // With a tRNS chunk, png_set_expand already produces an alpha channel.
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !transparency) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // ReadPng spaces its row pointers width x 4 bytes apart, so a longer row would run over the
    // next one, and the last over the end of the array.
    return png_get_rowbytes(png, info) == static_cast<size_t>(header.width) * 4;
}

// Needs a setjmp of its own, because the one armed while reading the header belongs to a function
// that has returned. The row pointers stay with the caller, so an error here does not skip their
// destruction.
bool ReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_image(png, rows);
    return true;
}

// The layout of the samples kept as the file holds them; plain data, as above.
struct SampleLayout {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int components = 0;
    int bits = 0;
    bool alpha = false;
    float dpiX = 96.0f;
    float dpiY = 96.0f;
};

// False (and nothing set up) for a picture that 8-bit RGB holds whole.
bool ReadSampleLayout(png_structp png, png_infop info, SampleLayout& layout) {
    // As in ReadHeader, an error in any libpng call below comes back here, so the locals have to
    // stay free of destructors.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_info(png, info);
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool grey = (colorType & PNG_COLOR_MASK_COLOR) == 0;
    // Palette pictures and colour of 8 bits are turned away here. Grey of any depth and colour of
    // 16 bits go on.
    if (colorType == PNG_COLOR_TYPE_PALETTE || (!grey && depth != 16)) {
        return false;
    }
    layout.width = png_get_image_width(png, info);
    layout.height = png_get_image_height(png, info);
    layout.components = grey ? 1 : 3;
    layout.alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
    // A grey with a transparent value gets an alpha channel, which has 8 bits at least.
    layout.bits = layout.alpha && depth < 8 ? 8 : depth;
    png_uint_32 resX = 0;
    png_uint_32 resY = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    if (png_get_pHYs(png, info, &resX, &resY, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
        layout.dpiX = DpiFromDotsPerMetre(resX);
        layout.dpiY = DpiFromDotsPerMetre(resY);
    }
    if (transparency) {
        png_set_tRNS_to_alpha(png);
    }
    if (layout.alpha && depth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    // 16-bit samples in the machine's order, as sampled images hold them.
    if (depth == 16 && std::endian::native == std::endian::little) {
        png_set_swap(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row size expected from the layout, rounded up to whole bytes: 10 grey pixels of 1 bit
    // take (10 + 7) / 8 = 2 bytes, and 3 pixels of 16-bit RGBA take 24. A mismatch means the
    // layout does not describe what libpng will write.
    const size_t samples = static_cast<size_t>(layout.components) + (layout.alpha ? 1 : 0);
    return png_get_rowbytes(png, info) ==
           (static_cast<size_t>(layout.width) * samples * static_cast<size_t>(layout.bits) + 7) / 8;
}

}  // namespace

// Leaves out untouched until the whole picture has been read, so a false return keeps its earlier
// contents.
bool ReadPngSamples(std::span<const uint8_t> data, const PictureLimits& limits, PngSamples& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemorySource source{data.data(), data.size(), 0};
    png_set_read_fn(png, &source, ReadFromMemory);
    // Raises libpng's own caps on width and height to the largest the format allows, which leaves
    // the decision to PictureSizeAllowed.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    SampleLayout layout;
    std::vector<uint8_t> read;
    size_t rowBytes = 0;
    bool ok = ReadSampleLayout(png, info, layout) &&
              PictureSizeAllowed(layout.width, layout.height, limits);
    if (ok) {
        // The pixel limit alone does not bound the bytes. With maxPixels 16, a 4 x 4 picture of
        // 16-bit RGBA has an allowed pixel count, but its rows of 32 bytes exceed 16 x 4 / 4 = 16
        // and it is refused.
        rowBytes = png_get_rowbytes(png, info);
        // As many bytes as the limit allows 8-bit RGBA pixels.
        ok = rowBytes <= static_cast<size_t>(limits.maxPixels) * 4 / layout.height;
    }
    if (ok) {
        read.resize(rowBytes * layout.height);
        std::vector<png_bytep> rows;
        rows.reserve(layout.height);
        for (png_uint_32 y = 0; y < layout.height; ++y) {
            rows.push_back(read.data() + static_cast<size_t>(y) * rowBytes);
        }
        ok = ReadRows(png, rows.data());
    }
    // Reached after success and failure alike, so the structures are released once, before any
    // return below.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        return false;
    }
    out.width = static_cast<int32_t>(layout.width);
    out.height = static_cast<int32_t>(layout.height);
    out.components = layout.components;
    out.bits = layout.bits;
    out.dpiX = layout.dpiX;
    out.dpiY = layout.dpiY;
    // An empty alpha is how the caller learns that there is none, so a reused object must not keep
    // an old one.
    out.alpha.clear();
    if (!layout.alpha) {
        // Without alpha the bytes are already in their final form. Grey below 8 bits stays packed,
        // each row starting on a new byte.
        out.colour = std::move(read);
        return true;
    }
    // Colour and alpha apart: whole bytes per sample here (8 or 16 bits).
    const size_t bytes = static_cast<size_t>(layout.bits) / 8;
    const size_t colour = bytes * static_cast<size_t>(layout.components);
    const size_t pixels = static_cast<size_t>(layout.width) * layout.height;
    out.colour.resize(pixels * colour);
    out.alpha.resize(pixels * bytes);
    // Whole-byte samples leave no padding between rows, so all pixels form one sequence. For
    // 16-bit grey with alpha, pixel 3 is read at byte 12, and its colour and its alpha both go to
    // byte 6 of their own arrays.
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* in = read.data() + i * (colour + bytes);
        std::memcpy(out.colour.data() + i * colour, in, colour);
        std::memcpy(out.alpha.data() + i * bytes, in + colour, bytes);
    }
    return true;
}

// The pixels are allocated before the rows are read, so picture may be partly filled when this
// returns false.
bool ReadPng(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemorySource source{data.data(), data.size(), 0};
    png_set_read_fn(png, &source, ReadFromMemory);
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);

    Header header;
    bool ok = ReadHeader(png, info, header) &&
              PictureSizeAllowed(header.width, header.height, limits) &&
              AllocatePixels(picture, static_cast<int32_t>(header.width),
                             static_cast<int32_t>(header.height));
    if (ok) {
        // The RGBA bytes land in the pixel array and are repacked in place below.
        std::vector<png_bytep> rows;
        rows.reserve(header.height);
        auto* bytes = reinterpret_cast<uint8_t*>(picture.pixels.data());
        for (png_uint_32 y = 0; y < header.height; ++y) {
            rows.push_back(bytes + static_cast<size_t>(y) * header.width * 4);
        }
        ok = ReadRows(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        return false;
    }
    auto* bytes = reinterpret_cast<uint8_t*>(picture.pixels.data());
    // Each pixel's four bytes are read before the same four are overwritten, so no second buffer
    // is needed. Bytes 10 20 30 80 (hex) become 0x80102030; colour is not multiplied by alpha.
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint8_t* p = bytes + i * 4;
        picture.pixels[i] = Argb(p[3], p[0], p[1], p[2]);
    }
    picture.hasAlpha = header.hasAlpha;
    picture.dpiX = header.dpiX;
    picture.dpiY = header.dpiY;
    return true;
}

}  // namespace Core::PictureReaders
