// Windows bitmap files: every header version from the 12-byte core header to the 124-byte
// one, 1, 2, 4 and 8 bits through a colour table, 16 and 32 bits with or without bit fields,
// 24 bits, and the run-length encodings of 4- and 8-bit bitmaps.

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/render/pictures/picture_readers.h"

namespace Core::PictureReaders {

namespace {

// The header's compression values that are decoded; ReadHeader refuses every other value.
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

// Assembles the bytes by hand, so neither the byte order nor the alignment rules of the machine
// matter: bytes 34 12 give 0x1234. The caller must already know that the bytes exist.
uint32_t Get16(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8);
}
uint32_t Get32(const uint8_t* p) {
    return Get16(p) | (Get16(p + 2) << 16);
}

// One colour component under a bit mask, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t maximum = 0;

    // A mask of 0x03E0 gives shift 5 and maximum 31. A zero mask must skip this step, because
    // counting its trailing zeros gives 32 and a 32-bit value must not be shifted that far; its
    // maximum stays 0, which marks the channel as absent.
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (m != 0) {
            shift = std::countr_zero(m);
            maximum = m >> shift;
        }
    }
    // Scales to the nearest of 0 to 255 by adding half the divisor first: 16 under a 5-bit mask
    // gives (16 * 255 + 15) / 31 = 132, and 31 gives 255. The 64-bit product keeps a wide mask
    // from overflowing. A channel without a mask yields the caller's default.
    uint32_t Read(uint32_t value, uint32_t absent) const {
        if (maximum == 0) {
            return absent;
        }
        const uint64_t v = (value & mask) >> shift;
        return static_cast<uint32_t>((v * 255 + maximum / 2) / maximum);
    }
};

struct Header {
    // The size is held in 64 bits so that a height of -2147483648 can be negated without overflow.
    int64_t width = 0;
    int64_t height = 0;  // positive: rows from the bottom up
    uint32_t bits = 0;
    uint32_t compression = kRgb;
    uint32_t colorsUsed = 0;
    bool core = false;  // 12-byte header: three-byte colour table entries
    // In the order red, green, blue, alpha; a mask the file does not give stays 0.
    uint32_t masks[4] = {0, 0, 0, 0};
    bool masksGiven = false;
    double ppmX = 0;
    double ppmY = 0;
};

// Decodes one bitmap per instance, since the palette is only ever appended to. Decode fills the
// header first, because the colour table's length and the choice between DecodeRows and DecodeRle
// depend on it. The data, limits and picture are borrowed and must outlive the decoder.
class BmpDecoder {
public:
    BmpDecoder(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture)
        : data_(data), limits_(limits), picture_(picture) {}

    bool Decode() {
        // The 14-byte file header and the 4-byte size of the next header must be present; this
        // also keeps the subtraction of 14 below from wrapping.
        if (data_.size() < 18) {
            return false;
        }
        const uint32_t offset = Get32(&data_[10]);
        const uint32_t headerSize = Get32(&data_[14]);
        // The whole declared header must lie in the data. ReadHeader relies on this and reads its
        // fields without further length checks.
        if (headerSize < 12 || headerSize > data_.size() - 14) {
            return false;
        }
        if (!ReadHeader(headerSize)) {
            return false;
        }
        size_t tableStart = 14 + headerSize;
        // After a 40-byte header the masks are separate words, 12 or 16 bytes in all, and push the
        // colour table back by that much. Longer headers carry the masks inside, where ReadHeader
        // has already taken them.
        if (!header_.core && headerSize == 40 &&
            (header_.compression == kBitFields || header_.compression == kAlphaBitFields)) {
            const size_t count = header_.compression == kAlphaBitFields ? 4 : 3;
            // The table start cannot lie beyond the data after the header size check, so this
            // subtraction does not wrap.
            if (data_.size() - tableStart < count * 4) {
                return false;
            }
            for (size_t i = 0; i < count; ++i) {
                header_.masks[i] = Get32(&data_[tableStart + i * 4]);
            }
            header_.masksGiven = true;
            tableStart += count * 4;
        }
        // The pixels must start behind the headers and masks and inside the data. ReadColorTable
        // subtracts the table start from this offset, and the subspan below needs it within the
        // data.
        if (offset < tableStart || offset >= data_.size()) {
            return false;
        }
        ReadColorTable(tableStart, offset);
        const int64_t height = header_.height < 0 ? -header_.height : header_.height;
        // Tested before either pixel path computes a row length or allocates anything.
        if (!PictureSizeAllowed(header_.width, height, limits_)) {
            return false;
        }
        picture_.dpiX = DpiFromDotsPerMetre(header_.ppmX);
        picture_.dpiY = DpiFromDotsPerMetre(header_.ppmY);
        const std::span<const uint8_t> bits = data_.subspan(offset);
        if (header_.compression == kRle8 || header_.compression == kRle4) {
            // ReadHeader accepts run-length compression at any depth and leaves the match to this
            // test: 8 bits for the one kind, 4 for the other. Top-down run-length bitmaps are
            // refused, so DecodeRle can use the height as it is.
            if (header_.height < 0 || header_.bits != (header_.compression == kRle8 ? 8u : 4u)) {
                return false;
            }
            return DecodeRle(bits);
        }
        return DecodeRows(bits);
    }

private:
    bool ReadHeader(uint32_t headerSize) {
        const uint8_t* h = &data_[14];
        // Of the headers shorter than 40 bytes only the 12-byte one is read. Its sizes are
        // unsigned 16-bit values, so its rows always run from the bottom up, and it leaves the
        // compression and resolution at their defaults.
        if (headerSize < 40) {
            if (headerSize != 12) {
                return false;
            }
            header_.core = true;
            header_.width = Get16(h + 4);
            header_.height = Get16(h + 6);
            header_.bits = Get16(h + 10);
            return header_.bits == 1 || header_.bits == 4 || header_.bits == 8 ||
                   header_.bits == 24;
        }
        // The signed conversion matters for the height, whose minus sign marks rows stored from
        // the top down.
        header_.width = static_cast<int32_t>(Get32(h + 4));
        header_.height = static_cast<int32_t>(Get32(h + 8));
        header_.bits = Get16(h + 14);
        header_.compression = Get32(h + 16);
        header_.ppmX = static_cast<int32_t>(Get32(h + 24));
        header_.ppmY = static_cast<int32_t>(Get32(h + 28));
        header_.colorsUsed = Get32(h + 32);
        if (headerSize == 64 && header_.compression > kRle4) {
            return false;  // the compressions of the OS/2 header mean other things
        }
        // Red, green and blue lie at offsets 40, 44 and 48, and alpha at 52 once the header has 56
        // bytes. The 64-byte header is left out because it holds other fields there.
        if (headerSize >= 52 && headerSize != 64) {
            for (int i = 0; i < 3; ++i) {
                header_.masks[i] = Get32(h + 40 + 4 * i);
            }
            if (headerSize >= 56) {
                header_.masks[3] = Get32(h + 52);
            }
            header_.masksGiven = true;
        }
        // Ties each compression to the depths DecodeRows can handle, so its default case sees only
        // 16 or 32 bits.
        switch (header_.compression) {
            case kRgb:
                return header_.bits == 1 || header_.bits == 2 || header_.bits == 4 ||
                       header_.bits == 8 || header_.bits == 16 || header_.bits == 24 ||
                       header_.bits == 32;
            case kRle8:
            case kRle4:
                return true;
            case kBitFields:
            case kAlphaBitFields:
                return header_.bits == 16 || header_.bits == 32;
            default:
                return false;  // embedded JPEG or PNG, Huffman and others are not read
        }
    }

    // Loads the colours between the headers and the pixels, stored as blue, green, red. A colour
    // count of 0, or one above what the depth can address, means the full table: 256 entries at 8
    // bits. The 12-byte header has no such count.
    void ReadColorTable(size_t start, size_t end) {
        if (header_.bits > 8) {
            return;
        }
        const size_t entryBytes = header_.core ? 3 : 4;
        size_t count = size_t{1} << header_.bits;
        if (!header_.core && header_.colorsUsed != 0 && header_.colorsUsed < count) {
            count = header_.colorsUsed;
        }
        // A table cut off by the pixel data yields fewer entries: 40 bytes of four-byte entries
        // hold 10, whatever the header claims.
        count = std::min(count, (end - start) / entryBytes);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = &data_[start + i * entryBytes];
            palette_.push_back(Argb(255, e[2], e[1], e[0]));
        }
    }

    // Indices beyond the loaded table become opaque black, so the pixel loops can pass on any
    // index without a check.
    uint32_t PaletteEntry(uint32_t index) const {
        return index < palette_.size() ? palette_[index] : Argb(255, 0, 0, 0);
    }

    // Image row y (from the top) of file row r.
    int64_t TopRow(int64_t fileRow, int64_t height) const {
        // In a bottom-up bitmap of 3 rows, file row 0 is image row 2.
        return header_.height < 0 ? fileRow : height - 1 - fileRow;
    }

    // Decodes uncompressed rows, converting each pixel to ARGB by depth and writing each file row
    // to its place from the top.
    bool DecodeRows(std::span<const uint8_t> bits) {
        const int64_t width = header_.width;
        const int64_t height = header_.height < 0 ? -header_.height : header_.height;
        // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
        // 32 = 4 words, so 16 bytes.
        const uint64_t stride = ((static_cast<uint64_t>(width) * header_.bits + 31) / 32) * 4;
        // The rows must all be there; this also bounds the pixels by the file's size.
        if (stride == 0 || bits.size() / stride < static_cast<uint64_t>(height)) {
            return false;
        }
        if (!AllocatePixels(picture_, static_cast<int32_t>(width), static_cast<int32_t>(height))) {
            return false;
        }
        uint32_t masks[4] = {0, 0, 0, 0};
        const bool fields =
            header_.compression == kBitFields || header_.compression == kAlphaBitFields;
        // Masks from the header count only with a bit-field compression. A long header can carry
        // masks while its compression is plain, and then the fixed layouts below apply.
        if (fields) {
            std::copy(std::begin(header_.masks), std::end(header_.masks), masks);
        } else if (header_.bits == 16) {
            // Five bits per colour with red highest; the top bit is left unused.
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        } else if (header_.bits == 32) {
            masks[0] = 0x00FF0000;
            masks[1] = 0x0000FF00;
            masks[2] = 0x000000FF;
        }
        const Channel red(masks[0]);
        const Channel green(masks[1]);
        const Channel blue(masks[2]);
        // Alpha comes only from bit fields. The top byte of a plain 32-bit pixel is ignored and
        // the pixel is opaque.
        const Channel alpha(fields ? masks[3] : 0);
        bool anyAlpha = false;
        for (int64_t r = 0; r < height; ++r) {
            const uint8_t* row = bits.data() + static_cast<uint64_t>(r) * stride;
            uint32_t* out = picture_.pixels.data() + TopRow(r, height) * width;
            for (int64_t x = 0; x < width; ++x) {
                switch (header_.bits) {
                    case 1:
                    case 2:
                    case 4:
                    case 8: {
                        // The leftmost pixel sits in the highest bits of a byte. At 4 bits, pixel
                        // 3 starts at bit 12, which is byte 1 with a shift of 8 - 4 - 4 = 0, so
                        // its low half.
                        const uint64_t bit = static_cast<uint64_t>(x) * header_.bits;
                        const uint32_t byte = row[bit / 8];
                        const uint32_t index =
                            (byte >> (8 - header_.bits - bit % 8)) & ((1u << header_.bits) - 1);
                        out[x] = PaletteEntry(index);
                        break;
                    }
                    case 24: {
                        const uint8_t* p = row + x * 3;
                        out[x] = Argb(255, p[2], p[1], p[0]);
                        break;
                    }
                    default: {
                        const uint32_t v =
                            header_.bits == 16 ? Get16(row + x * 2) : Get32(row + x * 4);
                        // Without an alpha mask the pixel reads as opaque, whereas a missing
                        // colour mask reads as 0.
                        const uint32_t a = alpha.Read(v, 255);
                        anyAlpha = anyAlpha || a != 0;
                        out[x] = Argb(a, red.Read(v, 0), green.Read(v, 0), blue.Read(v, 0));
                        break;
                    }
                }
            }
        }
        // Writers that fill the alpha bits with zeros mean no alpha at all.
        picture_.hasAlpha = alpha.maximum != 0 && anyAlpha;
        // Every pixel was stored with alpha 0 here, so setting the top byte is enough to make the
        // picture opaque.
        if (alpha.maximum != 0 && !anyAlpha) {
            for (uint32_t& p : picture_.pixels) {
                p |= 0xFF000000u;
            }
        }
        return true;
    }

    // Interprets byte pairs: a count above 0 repeats the second byte, and a count of 0 makes the
    // second byte a command. Data that stops early still succeeds and keeps what was drawn.
    bool DecodeRle(std::span<const uint8_t> bits) {
        const int64_t width = header_.width;
        const int64_t height = header_.height;
        // Filled with colour 0 first, because jumps, short rows and an early end leave pixels that
        // are never written.
        if (!AllocatePixels(picture_, static_cast<int32_t>(width), static_cast<int32_t>(height),
                            PaletteEntry(0))) {
            return false;
        }
        const bool four = header_.compression == kRle4;
        int64_t x = 0;
        int64_t y = 0;  // file row, from the bottom
        // Drops pixels outside the bitmap but still moves x on, so the rest of a too long literal
        // run stays clipped until the row ends. Neither position can become negative, as both only
        // grow or return to 0.
        auto put = [&](uint32_t index) {
            if (x < width && y < height) {
                picture_.pixels[TopRow(y, height) * width + x] = PaletteEntry(index);
            }
            ++x;
        };
        size_t pos = 0;
        // Runs past the end of a row are clipped; the data ends the bitmap where it stops.
        while (pos + 1 < bits.size() && y < height) {
            const uint32_t count = bits[pos];
            const uint32_t value = bits[pos + 1];
            pos += 2;
            if (count > 0) {
                for (uint32_t i = 0; i < count && x < width; ++i) {
                    // In 4-bit data the two halves of the byte alternate, high half first: a run
                    // of 5 with 0x12 gives 1, 2, 1, 2, 1.
                    put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
                }
                continue;
            }
            if (value == 0) {
                x = 0;
                ++y;
            } else if (value == 1) {
                break;
            } else if (value == 2) {
                // A jump to the right and up by the next two bytes. It may leave the bitmap: the
                // loop ends when y passes the height, and put clips x.
                if (pos + 1 >= bits.size()) {
                    break;
                }
                x += bits[pos];
                y += bits[pos + 1];
                pos += 2;
            } else {
                // A value of 3 or more is a number of literal pixels. Five 4-bit pixels take 3
                // bytes, and one padding byte then brings the position to 4.
                const size_t bytes = four ? (value + 1) / 2 : value;
                if (bits.size() - pos < bytes) {
                    break;
                }
                for (uint32_t i = 0; i < value; ++i) {
                    const uint32_t b = bits[pos + (four ? i / 2 : i)];
                    put(four ? (i % 2 == 0 ? b >> 4 : b & 15) : b);
                }
                pos += bytes + (bytes & 1);  // absolute runs end on a 16-bit boundary
            }
        }
        return true;
    }

    std::span<const uint8_t> data_;
    const PictureLimits& limits_;
    Picture& picture_;
    Header header_;
    // Opaque ARGB colours in file order; empty for bitmaps of more than 8 bits.
    std::vector<uint32_t> palette_;
};

}  // namespace

// On false the picture may already carry a resolution or partial contents, so callers must use it
// only on true.
bool ReadBmp(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture) {
    BmpDecoder decoder(data, limits, picture);
    return decoder.Decode();
}

}  // namespace Core::PictureReaders
