#include "engine/render/graphics/image_encoders.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <gif_lib.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/base/runtime/engine_module.h"
#include "engine/render/graphics/cairo_bitmap.h"
#include "engine/render/tiff_module/tiff_module.h"

namespace Graphics {

namespace {

using Layout = CairoBitmap::Layout;

bool IsIndexed(const CairoBitmap& bitmap) {
    return bitmap.GetLayout() == Layout::Indexed8 || bitmap.GetLayout() == Layout::Indexed1;
}

// The palette padded (with opaque black) to the number of entries the pixels can address.
std::vector<uint32_t> AddressablePalette(const CairoBitmap& bitmap) {
    size_t count = bitmap.GetLayout() == Layout::Indexed8 ? 256 : 2;
    std::vector<uint32_t> palette = bitmap.GetPalette();
    palette.resize(count, 0xFF000000u);
    return palette;
}

// Row y of an indexed bitmap as one index byte per pixel.
void ReadIndexRow(const uint8_t* pixels, int32_t stride, const CairoBitmap& bitmap, uint32_t y,
                  uint8_t* out) {
    const uint8_t* row = pixels + static_cast<size_t>(stride) * y;
    if (bitmap.GetLayout() == Layout::Indexed8) {
        std::memcpy(out, row, bitmap.Width());
        return;
    }
    for (uint32_t x = 0; x < bitmap.Width(); ++x) {
        out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

// Reads the index rows of an indexed bitmap through a short read lock.
bool ReadIndices(CairoBitmap& bitmap, std::vector<uint8_t>& indices) {
    LockedBits bits = bitmap.Lock(false);
    if (bits.second == nullptr) {
        return false;
    }
    uint32_t width = bitmap.Width();
    indices.resize(static_cast<size_t>(width) * bitmap.Height());
    for (uint32_t y = 0; y < bitmap.Height(); ++y) {
        ReadIndexRow(bits.second, bits.first, bitmap, y, indices.data() + size_t{width} * y);
    }
    bitmap.Unlock();
    return true;
}

uint32_t DotsPerMetre(float dpi) {
    double value = static_cast<double>(dpi) / 0.0254 + 0.5;
    return value > 0 && value < 4.0e9 ? static_cast<uint32_t>(value) : 0;
}

uint16_t JfifDensity(float dpi) {
    double value = static_cast<double>(dpi) + 0.5;
    return value >= 1 && value < 65535 ? static_cast<uint16_t>(value) : 96;
}

// ---- BMP

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

cairo_status_t WriteBmp(CairoBitmap& bitmap, std::FILE* file) {
    uint32_t width = bitmap.Width();
    uint32_t height = bitmap.Height();
    bool indexed = IsIndexed(bitmap);
    uint32_t bits = indexed ? (bitmap.GetLayout() == Layout::Indexed8 ? 8 : 1)
                            : (bitmap.GetLayout() == Layout::Argb32 ? 32 : 24);
    uint64_t rowBytes = ((uint64_t{width} * bits + 31) / 32) * 4;
    std::vector<uint32_t> palette;
    if (indexed) {
        palette = AddressablePalette(bitmap);
    }
    uint64_t offset = 14 + 40 + palette.size() * 4;
    uint64_t fileSize = offset + rowBytes * height;
    if (fileSize > 0xFFFFFFFFu) {
        return CAIRO_STATUS_INVALID_SIZE;
    }
    std::vector<uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    Put32(header, static_cast<uint32_t>(fileSize));
    Put32(header, 0);
    Put32(header, static_cast<uint32_t>(offset));
    Put32(header, 40);
    Put32(header, width);
    Put32(header, height);  // positive: rows from the bottom up
    Put16(header, 1);
    Put16(header, bits);
    Put32(header, 0);  // no compression
    Put32(header, static_cast<uint32_t>(rowBytes * height));
    Put32(header, DotsPerMetre(bitmap.DpiX()));
    Put32(header, DotsPerMetre(bitmap.DpiY()));
    Put32(header, static_cast<uint32_t>(palette.size()));
    Put32(header, 0);
    for (uint32_t entry : palette) {
        Put32(header, entry & 0x00FFFFFFu);
    }
    if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
    std::vector<uint8_t> row(rowBytes, 0);
    std::vector<uint32_t> straight(indexed ? 0 : width);
    std::vector<uint8_t> indices;
    if (indexed && !ReadIndices(bitmap, indices)) {
        return CAIRO_STATUS_INVALID_STATUS;
    }
    for (uint32_t i = 0; i < height; ++i) {
        uint32_t y = height - 1 - i;
        if (indexed) {
            const uint8_t* source = indices.data() + size_t{width} * y;
            if (bits == 8) {
                std::memcpy(row.data(), source, width);
            } else {
                std::fill(row.begin(), row.end(), 0);
                for (uint32_t x = 0; x < width; ++x) {
                    row[x >> 3] |= static_cast<uint8_t>((source[x] & 1) << (7 - (x & 7)));
                }
            }
        } else {
            bitmap.ReadStraightRow(y, straight.data());
            for (uint32_t x = 0; x < width; ++x) {
                uint32_t p = straight[x];
                uint8_t* out = row.data() + size_t{x} * (bits / 8);
                out[0] = static_cast<uint8_t>(p);
                out[1] = static_cast<uint8_t>(p >> 8);
                out[2] = static_cast<uint8_t>(p >> 16);
                if (bits == 32) {
                    out[3] = static_cast<uint8_t>(p >> 24);
                }
            }
        }
        if (std::fwrite(row.data(), 1, row.size(), file) != row.size()) {
            return CAIRO_STATUS_WRITE_ERROR;
        }
    }
    return CAIRO_STATUS_SUCCESS;
}

// ---- PNG

void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

// What writes the rows of a PNG file: fills `row` with row y of the image.
struct PngRowSource {
    void (*fill)(const void* context, uint32_t y, png_bytep row);
    const void* context;
};

// The sum of the bytes as distances from zero (a byte and its negation, the smaller): what a
// row's filtered bytes cost the compressor, roughly; with `above`, of the row's differences
// from the row above. Vectorised, it costs a small part of the compression.
[[gnu::optimize("O3")]] uint64_t FilteredCost(const png_byte* row, const png_byte* above,
                                              size_t count) {
    uint64_t total = 0;
    // Blocks whose sums fit 32 bits keep the vector lanes narrow.
    for (size_t start = 0; start < count; start += 1u << 16) {
        const size_t end = std::min(count, start + (size_t{1} << 16));
        uint32_t sum = 0;
        if (above == nullptr) {
            for (size_t x = start; x < end; ++x) {
                const uint8_t d = row[x];
                const uint8_t negated = static_cast<uint8_t>(0u - d);
                sum += d < negated ? d : negated;
            }
        } else {
            for (size_t x = start; x < end; ++x) {
                const uint8_t d = static_cast<uint8_t>(row[x] - above[x]);
                const uint8_t negated = static_cast<uint8_t>(0u - d);
                sum += d < negated ? d : negated;
            }
        }
        total += sum;
    }
    return total;
}

// Only plain data lives between setjmp and the jumps of the library; the rows are made one at
// a time into the two rows of `rows` (each `rowBytes` long, the row above kept in the other),
// so that no copy of the whole image is kept.
bool PngWrite(std::FILE* file, uint32_t width, uint32_t height, int colorType, int depth,
              const png_color* palette, int paletteCount, const png_byte* alphas, int alphaCount,
              uint32_t ppmX, uint32_t ppmY, PngRowSource source, png_bytep rows, size_t rowBytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Each row is written unfiltered or as its difference from the row above, whichever
    // leaves the bytes nearer zero; the library's own choice tries every filter on every row
    // and took most of the time of drawing a page into a file. On drawn pages (text and
    // shapes on white) most rows are better unfiltered, and so the files come out smaller
    // than with Up on every row, even at a faster deflate level; photographs take Up on
    // nearly every row, as before. Palette rows are not filtered, as is usual for them.
    // Grey is what a page without colour is written as; its rows of text go unfiltered, where
    // the differences Up leaves on glyph edges break the repeats deflate finds, and deflate's
    // lazy matching with its strategy for such data makes the files an eighth smaller than the
    // fast level did, for a small part of the time of drawing the page.
    const bool grey = colorType == PNG_COLOR_TYPE_GRAY;
    const bool filtered = colorType != PNG_COLOR_TYPE_PALETTE && !grey;
    if (grey) {
        png_set_compression_level(png, 5);
        png_set_compression_strategy(png, Z_FILTERED);
    } else {
        png_set_compression_level(png, 2);
    }
    // Large IDAT chunks: fewer writes, and fewer chunk headers in the file.
    png_set_compression_buffer_size(png, size_t{1} << 18);
    png_set_filter(png, PNG_FILTER_TYPE_BASE,
                   filtered ? PNG_FILTER_NONE | PNG_FILTER_UP : PNG_FILTER_NONE);
    png_set_IHDR(png, info, width, height, depth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (paletteCount > 0) {
        png_set_PLTE(png, info, palette, paletteCount);
        if (alphaCount > 0) {
            png_set_tRNS(png, info, alphas, alphaCount, nullptr);
        }
    }
    if (ppmX > 0 && ppmY > 0) {
        png_set_pHYs(png, info, ppmX, ppmY, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) {
        png_bytep row = rows + (y % 2) * rowBytes;
        source.fill(source.context, y, row);
        // The first row keeps both filters: the library makes the row above when it starts,
        // only for filters named then. Up is no filter there, nothing being above.
        if (filtered && y > 0) {
            const png_bytep above = rows + ((y + 1) % 2) * rowBytes;
            const bool up =
                FilteredCost(row, above, rowBytes) < FilteredCost(row, nullptr, rowBytes);
            png_set_filter(png, PNG_FILTER_TYPE_BASE, up ? PNG_FILTER_UP : PNG_FILTER_NONE);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Rows of an indexed bitmap, packed from its index bytes.
struct IndexRows {
    const uint8_t* indices;
    uint32_t width;
    int depth;
};

void FillIndexRow(const void* context, uint32_t y, png_bytep out) {
    const auto& rows = *static_cast<const IndexRows*>(context);
    const uint8_t* source = rows.indices + size_t{rows.width} * y;
    if (rows.depth == 8) {
        std::memcpy(out, source, rows.width);
        return;
    }
    std::memset(out, 0, (size_t{rows.width} + 7) / 8);
    for (uint32_t x = 0; x < rows.width; ++x) {
        out[x >> 3] |= static_cast<uint8_t>((source[x] & 1) << (7 - (x & 7)));
    }
}

// Rows of a colour bitmap as grey, RGB or RGBA bytes (1, 3 or 4 channels), read one at a time.
struct ColourRows {
    CairoBitmap* bitmap;
    uint32_t* straight;
    int channels;
};

// Row y as 32-bit pixels whose low 24 bits are red, green and blue: straight from the drawn
// surface when it has the row, else read into `straight`.
const uint32_t* OpaqueOrStraightRow(CairoBitmap& bitmap, uint32_t y, uint32_t* straight) {
    if (const uint32_t* drawn = bitmap.DrawnOpaqueRow(y)) {
        return drawn;
    }
    bitmap.ReadStraightRow(y, straight);
    return straight;
}

void FillColourRow(const void* context, uint32_t y, png_bytep out) {
    const auto& rows = *static_cast<const ColourRows*>(context);
    const uint32_t width = rows.bitmap->Width();
    if (rows.channels != 4) {
        const uint32_t* row = OpaqueOrStraightRow(*rows.bitmap, y, rows.straight);
        if (rows.channels == 1) {
            for (uint32_t x = 0; x < width; ++x) {
                out[x] = static_cast<uint8_t>(row[x]);
            }
            return;
        }
        for (uint32_t x = 0; x < width; ++x, out += 3) {
            const uint32_t p = row[x];
            out[0] = static_cast<uint8_t>(p >> 16);
            out[1] = static_cast<uint8_t>(p >> 8);
            out[2] = static_cast<uint8_t>(p);
        }
        return;
    }
    rows.bitmap->ReadStraightRow(y, rows.straight);
    for (uint32_t x = 0; x < width; ++x, out += 4) {
        const uint32_t p = rows.straight[x];
        out[0] = static_cast<uint8_t>(p >> 16);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p);
        out[3] = static_cast<uint8_t>(p >> 24);
    }
}

// Whether every pixel of the bitmap has equal red, green and blue; reads it through `straight`
// (a row of Width() pixels).
bool IsColourless(CairoBitmap& bitmap, uint32_t* straight) {
    for (uint32_t y = 0; y < bitmap.Height(); ++y) {
        const uint32_t* row = OpaqueOrStraightRow(bitmap, y, straight);
        // Blue against green and green against red, over the whole row at once.
        uint32_t differences = 0;
        for (uint32_t x = 0; x < bitmap.Width(); ++x) {
            differences |= row[x] ^ (row[x] >> 8);
        }
        if ((differences & 0xFFFFu) != 0) {
            return false;
        }
    }
    return true;
}

cairo_status_t WritePng(CairoBitmap& bitmap, std::FILE* file) {
    uint32_t width = bitmap.Width();
    uint32_t height = bitmap.Height();
    bool indexed = IsIndexed(bitmap);
    int depth = bitmap.GetLayout() == Layout::Indexed1 ? 1 : 8;
    std::vector<uint32_t> straight(indexed ? 0 : width);
    // An opaque image without colour, as a drawn page of text often is, is written as grey:
    // the same pixels for every reader, and a third of the bytes to filter and compress.
    const bool grey = bitmap.GetLayout() == Layout::Rgb24 && IsColourless(bitmap, straight.data());
    int channels = indexed || grey ? 1 : (bitmap.GetLayout() == Layout::Argb32 ? 4 : 3);
    size_t rowBytes = indexed ? (size_t{width} * depth + 7) / 8 : size_t{width} * channels;
    // The row written and the row above it.
    std::vector<png_byte> rows(2 * rowBytes);
    std::vector<png_color> colors;
    std::vector<png_byte> alphas;
    std::vector<uint8_t> indices;
    IndexRows indexRows{};
    ColourRows colourRows{};
    PngRowSource source{};
    if (indexed) {
        std::vector<uint32_t> palette = AddressablePalette(bitmap);
        int lastTranslucent = -1;
        for (size_t i = 0; i < palette.size(); ++i) {
            uint32_t e = palette[i];
            colors.push_back({static_cast<png_byte>(e >> 16), static_cast<png_byte>(e >> 8),
                              static_cast<png_byte>(e)});
            alphas.push_back(static_cast<png_byte>(e >> 24));
            if ((e >> 24) != 255) {
                lastTranslucent = static_cast<int>(i);
            }
        }
        alphas.resize(static_cast<size_t>(lastTranslucent + 1));
        if (!ReadIndices(bitmap, indices)) {
            return CAIRO_STATUS_INVALID_STATUS;
        }
        indexRows = {indices.data(), width, depth};
        source = {FillIndexRow, &indexRows};
    } else {
        colourRows = {&bitmap, straight.data(), channels};
        source = {FillColourRow, &colourRows};
    }
    int colorType = indexed         ? PNG_COLOR_TYPE_PALETTE
                    : grey          ? PNG_COLOR_TYPE_GRAY
                    : channels == 4 ? PNG_COLOR_TYPE_RGBA
                                    : PNG_COLOR_TYPE_RGB;
    bool written = PngWrite(file, width, height, colorType, depth, colors.data(),
                            static_cast<int>(colors.size()), alphas.data(),
                            static_cast<int>(alphas.size()), DotsPerMetre(bitmap.DpiX()),
                            DotsPerMetre(bitmap.DpiY()), source, rows.data(), rowBytes);
    return written ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// ---- JPEG

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void JpegSilence(j_common_ptr) {}

bool JpegWrite(std::FILE* file, uint32_t width, uint32_t height, uint16_t densityX,
               uint16_t densityY, uint8_t* rgb) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.output_message = JpegSilence;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    info.density_unit = 1;
    info.X_density = densityX;
    info.Y_density = densityY;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rgb + static_cast<size_t>(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

cairo_status_t WriteJpeg(CairoBitmap& bitmap, std::FILE* file) {
    uint32_t width = bitmap.Width();
    uint32_t height = bitmap.Height();
    if (width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) {
        return CAIRO_STATUS_INVALID_SIZE;
    }
    std::vector<uint8_t> rgb(size_t{width} * height * 3);
    std::vector<uint32_t> straight(width);
    for (uint32_t y = 0; y < height; ++y) {
        bitmap.ReadStraightRow(y, straight.data());
        uint8_t* out = rgb.data() + size_t{width} * 3 * y;
        for (uint32_t x = 0; x < width; ++x, out += 3) {
            out[0] = static_cast<uint8_t>(straight[x] >> 16);
            out[1] = static_cast<uint8_t>(straight[x] >> 8);
            out[2] = static_cast<uint8_t>(straight[x]);
        }
    }
    bool written = JpegWrite(file, width, height, JfifDensity(bitmap.DpiX()),
                             JfifDensity(bitmap.DpiY()), rgb.data());
    return written ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// ---- GIF

// Colour images are mapped onto a fixed 6 x 6 x 6 cube; mostly transparent pixels take an
// extra transparent entry.
uint8_t CubeIndex(uint32_t p) {
    auto level = [](uint32_t c) { return (c + 25) / 51; };
    return static_cast<uint8_t>(level((p >> 16) & 0xFF) * 36 + level((p >> 8) & 0xFF) * 6 +
                                level(p & 0xFF));
}

cairo_status_t WriteGif(CairoBitmap& bitmap, const std::string& path) {
    uint32_t width = bitmap.Width();
    uint32_t height = bitmap.Height();
    if (width > 65535 || height > 65535) {
        return CAIRO_STATUS_INVALID_SIZE;
    }
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    int transparent = -1;
    if (IsIndexed(bitmap)) {
        palette = AddressablePalette(bitmap);
        for (size_t i = 0; i < palette.size(); ++i) {
            if ((palette[i] >> 24) == 0) {
                transparent = static_cast<int>(i);
                break;
            }
        }
        if (!ReadIndices(bitmap, indices)) {
            return CAIRO_STATUS_INVALID_STATUS;
        }
    } else {
        for (uint32_t i = 0; i < 216; ++i) {
            palette.push_back(0xFF000000u | ((i / 36) * 51) << 16 | ((i / 6 % 6) * 51) << 8 |
                              (i % 6) * 51);
        }
        palette.resize(256, 0xFF000000u);
        indices.resize(size_t{width} * height);
        std::vector<uint32_t> straight(width);
        for (uint32_t y = 0; y < height; ++y) {
            bitmap.ReadStraightRow(y, straight.data());
            for (uint32_t x = 0; x < width; ++x) {
                uint32_t p = straight[x];
                uint8_t index = CubeIndex(p);
                if ((p >> 24) < 128) {
                    index = 216;
                    transparent = 216;
                }
                indices[size_t{width} * y + x] = index;
            }
        }
        if (transparent >= 0) {
            palette[216] = 0;
        }
    }
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (gif == nullptr) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(palette.size()), nullptr);
    bool ok = map != nullptr;
    if (ok) {
        for (size_t i = 0; i < palette.size(); ++i) {
            map->Colors[i].Red = static_cast<GifByteType>(palette[i] >> 16);
            map->Colors[i].Green = static_cast<GifByteType>(palette[i] >> 8);
            map->Colors[i].Blue = static_cast<GifByteType>(palette[i]);
        }
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, static_cast<int>(width), static_cast<int>(height), 8, 0, map) ==
             GIF_OK;
    }
    if (ok && transparent >= 0) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.TransparentColor = transparent;
        GifByteType extension[4];
        size_t length = EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
             GIF_OK;
    }
    if (ok) {
        ok = EGifPutImageDesc(gif, 0, 0, static_cast<int>(width), static_cast<int>(height), false,
                              nullptr) == GIF_OK;
    }
    for (uint32_t y = 0; ok && y < height; ++y) {
        ok =
            EGifPutLine(gif, indices.data() + size_t{width} * y, static_cast<int>(width)) == GIF_OK;
    }
    if (map != nullptr) {
        GifFreeMapObject(map);
    }
    if (EGifCloseFile(gif, &error) != GIF_OK) {
        ok = false;
    }
    return ok ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// ---- TIFF

// The rows of a bitmap as the TIFF module writes them: palette indices (8 or 1 bits) or RGB(A)
// samples of straight colour.
struct TiffRows {
    CairoBitmap& bitmap;
    const std::vector<uint8_t>& indices;
    uint16_t bits;
    uint16_t samples;
    std::vector<uint32_t> straight;
};

int FillTiffRow(void* context, uint32_t y, uint8_t* row) {
    auto& rows = *static_cast<TiffRows*>(context);
    const uint32_t width = rows.bitmap.Width();
    if (rows.straight.empty()) {
        const uint8_t* source = rows.indices.data() + size_t{width} * y;
        for (uint32_t x = 0; x < width; ++x) {
            if (rows.bits == 8) {
                row[x] = source[x];
            } else {
                row[x >> 3] |= static_cast<uint8_t>((source[x] & 1) << (7 - (x & 7)));
            }
        }
        return 1;
    }
    rows.bitmap.ReadStraightRow(y, rows.straight.data());
    uint8_t* out = row;
    for (uint32_t x = 0; x < width; ++x, out += rows.samples) {
        const uint32_t p = rows.straight[x];
        out[0] = static_cast<uint8_t>(p >> 16);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p);
        if (rows.samples == 4) {
            out[3] = static_cast<uint8_t>(p >> 24);
        }
    }
    return 1;
}

cairo_status_t WriteTiff(CairoBitmap& bitmap, const std::string& path) {
    static const auto write = reinterpret_cast<VorlaTiffWriteFunction>(
        Core::FindModuleSymbol(kVorlaTiffModule, kVorlaTiffWriteSymbol));
    if (write == nullptr) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
    const bool indexed = IsIndexed(bitmap);
    VorlaTiffLayout layout{};
    layout.width = bitmap.Width();
    layout.height = bitmap.Height();
    layout.bitsPerSample = bitmap.GetLayout() == Layout::Indexed1 ? 1 : 8;
    layout.samplesPerPixel = indexed ? 1 : (bitmap.GetLayout() == Layout::Argb32 ? 4 : 3);
    layout.dpiX = static_cast<float>(bitmap.DpiX());
    layout.dpiY = static_cast<float>(bitmap.DpiY());
    std::vector<uint8_t> indices;
    std::vector<uint16_t> red, green, blue;
    if (indexed) {
        for (uint32_t e : AddressablePalette(bitmap)) {
            red.push_back(static_cast<uint16_t>(((e >> 16) & 0xFF) * 257));
            green.push_back(static_cast<uint16_t>(((e >> 8) & 0xFF) * 257));
            blue.push_back(static_cast<uint16_t>((e & 0xFF) * 257));
        }
        if (!ReadIndices(bitmap, indices)) {
            return CAIRO_STATUS_INVALID_STATUS;
        }
        layout.red = red.data();
        layout.green = green.data();
        layout.blue = blue.data();
    }
    TiffRows rows{bitmap, indices, layout.bitsPerSample, layout.samplesPerPixel,
                  std::vector<uint32_t>(indexed ? 0 : layout.width)};
    return write(path.c_str(), &layout, FillTiffRow, &rows) == 1 ? CAIRO_STATUS_SUCCESS
                                                                 : CAIRO_STATUS_WRITE_ERROR;
}

std::filesystem::path TemporarySibling(const std::filesystem::path& path) {
    static std::atomic<uint64_t> counter{0};
    std::string name = path.filename().string() + ".partial-" + std::to_string(getpid()) + "-" +
                       std::to_string(counter.fetch_add(1));
    return path.parent_path() / name;
}

cairo_status_t WriteThroughFile(CairoBitmap& bitmap, ImageFileType type,
                                const std::filesystem::path& path) {
    if (type == ImageFileType::Gif) {
        return WriteGif(bitmap, path.string());
    }
    if (type == ImageFileType::Tiff) {
        return WriteTiff(bitmap, path.string());
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    switch (type) {
        case ImageFileType::Bmp:
            status = WriteBmp(bitmap, file);
            break;
        case ImageFileType::Png:
            status = WritePng(bitmap, file);
            break;
        case ImageFileType::Jpeg:
            status = WriteJpeg(bitmap, file);
            break;
        default:
            break;
    }
    if (std::fclose(file) != 0 && status == CAIRO_STATUS_SUCCESS) {
        status = CAIRO_STATUS_WRITE_ERROR;
    }
    return status;
}

}  // namespace

cairo_status_t EncodeImage(CairoBitmap& bitmap, ImageFileType type,
                           const std::filesystem::path& path) {
    if (!bitmap.IsValid()) {
        return bitmap.LastStatus() != CAIRO_STATUS_SUCCESS ? bitmap.LastStatus()
                                                           : CAIRO_STATUS_NULL_POINTER;
    }
    if (bitmap.IsLocked()) {
        return CAIRO_STATUS_INVALID_STATUS;
    }
    std::filesystem::path temporary = TemporarySibling(path);
    cairo_status_t status = WriteThroughFile(bitmap, type, temporary);
    std::error_code error;
    if (status == CAIRO_STATUS_SUCCESS) {
        std::filesystem::rename(temporary, path, error);
        if (!error) {
            return CAIRO_STATUS_SUCCESS;
        }
        status = CAIRO_STATUS_WRITE_ERROR;
    }
    std::filesystem::remove(temporary, error);
    return status;
}

}  // namespace Graphics
