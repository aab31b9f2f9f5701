/*
 * Decodes PNM streams one image at a time into grey buffers, and writes pixmaps back as P4 or P6
 * files. Read goes on with a stream that is already open or opens the named file, and ReadStream
 * takes over a given stream; both end in ReadImage, which parses the header, checks the size,
 * allocates and then fills the buffer by format. After an image the stream stays open only if
 * another 'P' follows, and that byte, already consumed, is remembered in magic_read_ for the next
 * call. A failure in ReadImage closes the stream and leaves its text in last_error_. The writers
 * put their messages into the same process-wide reader.
 */
#include "ocr/pnm.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Ocr {

namespace {

// For the free functions below, whose errors thus show up in pnm_reader().LastError(). Inside
// PnmReader the member of the same name hides this one, so a separate reader keeps its own
// messages.
void Report(const std::string& text) {
    pnm_reader().Report(text);
}

// The system's words for the last failed call, as other tools of the system say them.
std::string Reason() {
    return std::strerror(errno);
}

// A fixed set that does not change with the locale, as std::isspace may. EOF is not in it, so
// loops that skip while Space(c) holds stop at the end of the stream.
bool Space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

struct Filter {
    const char* ending;
    const char* command;
};

// The leading dot is part of each ending: ".ps" does not match "a.eps". The comparison is
// case-sensitive, so "A.PNG" finds nothing here.
constexpr Filter kFilters[] = {
    {".pnm.gz", "gzip -cd"},
    {".pbm.gz", "gzip -cd"},
    {".pgm.gz", "gzip -cd"},
    {".ppm.gz", "gzip -cd"},
    {".pnm.bz2", "bzip2 -cd"},
    {".pbm.bz2", "bzip2 -cd"},
    {".pgm.bz2", "bzip2 -cd"},
    {".ppm.bz2", "bzip2 -cd"},
    {".jpg", "djpeg -gray -pnm"},
    {".jpeg", "djpeg -gray -pnm"},
    {".gif", "giftopnm -image=all"},
    {".bmp", "bmptoppm"},
    {".tiff", "tifftopnm"},
    {".png", "pngtopnm"},
    {".ps", "pstopnm -stdout -portrait -pgm"},
    {".eps", "pstopnm -stdout -portrait -pgm"},
    {".fig", "fig2dev -L ppm -m 3"},
};

}  // namespace

// Read only asks whether there is a command and refuses the name if so; the command text is for
// the caller to use.
const char* pnm_filter_command(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (const Filter& filter : kFilters) {
        // Only the first occurrence of the ending in the name counts.
        const char* at = std::strstr(name, filter.ending);
        // The ending must also be the end of the name: in "page.png.pgm" the text after ".png" is
        // ".pgm", so the name passes as a plain PNM file.
        if (at != nullptr && at[std::strlen(filter.ending)] == '\0') {
            return filter.command;
        }
    }
    return nullptr;
}

PnmReader::~PnmReader() {
    Close();
}

// May be called at any time, also twice. A stream that is not owned, such as stdin, is let go
// without being closed. magic_read_ belongs to the stream and has to go with it, or the next
// stream would be read as if its 'P' were already consumed.
void PnmReader::Close() {
    if (stream_ != nullptr && owned_) {
        std::fclose(stream_);
    }
    stream_ = nullptr;
    owned_ = false;
    magic_read_ = false;
}

void PnmReader::Report(const std::string& text) {
    last_error_ = text;
    if (!quiet_) {
        std::fprintf(stderr, "\nERROR %s\n", last_error_.c_str());
    }
}

// Keeps the first message of an image. ReadChar reports a read error and then returns EOF, which
// its callers may report again as an early end; the system's reason must not be replaced by that.
// ReadImage resets failed_ for each image.
void PnmReader::Fail(const char* text) {
    if (!failed_) {
        Report(text);
    }
    failed_ = true;
}

// While a stream is open the name is ignored, even if it is another file's, and the next image of
// the open stream is read. A caller that stops before the answer is 0 or -1 must call Close before
// turning to another file.
int PnmReader::Read(const char* name, pixmap* out) {
    if (stream_ != nullptr) {
        return ReadImage(out);
    }
    if (name == nullptr) {
        return -1;
    }
    if (std::strcmp(name, "-") == 0) {
        return ReadStream(stdin, false, out);
    }
    // Decided from the name alone, before fopen, so the answer is the same whether or not the file
    // exists.
    if (pnm_filter_command(name) != nullptr) {
        Report("not a PNM image: only PNM images are read (P1 to P6)");
        return -1;
    }
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) {
        Report(Reason());
        return -1;
    }
    return ReadStream(file, true, out);
}

// Whatever stream was open is dropped first, together with its remembered magic byte, so reading
// starts at a full two-byte magic.
int PnmReader::ReadStream(std::FILE* stream, bool owned, pixmap* out) {
    Close();
    stream_ = stream;
    owned_ = owned;
    magic_read_ = false;
    return ReadImage(out);
}

// Returns the next character outside a comment. The outer loop handles comment lines that follow
// each other directly; the line break that ends a comment is swallowed with it. Only headers and
// plain formats may be read this way, since in a raw raster the byte '#' is a sample.
int PnmReader::ReadChar() {
    int c = std::fgetc(stream_);
    while (c == '#') {
        while (c != '\n' && c != '\r' && c != EOF) {
            c = std::fgetc(stream_);
        }
        if (c != EOF) {
            c = std::fgetc(stream_);
        }
    }
    if (c == EOF) {
        if (std::ferror(stream_)) {
            Fail(Reason().c_str());
        }
    }
    return c;
}

// Leaves a decimal sample in `buffer`, lowest byte first, so that buffer[n - 1] is the high byte
// the caller uses as grey. Digits that run up to the end of the stream still count as a number;
// `ended` is set only if none began. The result is false after a bad character or a read error.
bool PnmReader::ReadNumber(uint8_t* buffer, int32_t n, bool* ended) {
    std::memset(buffer, 0, static_cast<size_t>(n));
    int c = ReadChar();
    while (c != EOF && Space(c)) {
        c = ReadChar();
    }
    *ended = c == EOF;
    while (c != EOF && !Space(c)) {
        if (c < '0' || c > '9') {
            Fail("not a PNM image: a sample holds a character that is no digit");
            return false;
        }
        // value = value * 10 + digit, little-endian over n bytes; what passes n bytes is lost.
        int carry = c - '0';
        // With n = 2 the text "256" goes 2, 25, then 25 * 10 + 6 = 256: byte 0 becomes 0 and the
        // carry 1 goes to byte 1.
        for (int32_t i = 0; i < n; ++i) {
            const int v = buffer[i] * 10 + carry;
            buffer[i] = static_cast<uint8_t>(v & 0xFF);
            carry = v >> 8;
        }
        c = std::fgetc(stream_);
    }
    return !failed_;
}

// Consumes exactly one character after the last digit when that is white space. Skipping more here
// would eat raw samples that happen to have the value of a space or a line break.
bool PnmReader::ReadHeaderNumber(int64_t* value) {
    int c = ReadChar();
    while (c != EOF && Space(c)) {
        c = ReadChar();
    }
    if (c == EOF) {
        Fail("not a PNM image: the file ends inside its header");
        return false;
    }
    if (c < '0' || c > '9') {
        Fail("not a PNM image: an unexpected character in its header");
        return false;
    }
    int64_t v = 0;
    while (c >= '0' && c <= '9') {
        // Held at 2^40, so that a long run of digits cannot overflow v * 10. That is still far
        // above INT32_MAX, so a held side is refused later by the size check.
        v = std::min<int64_t>(v * 10 + (c - '0'), INT64_C(1) << 40);
        c = ReadChar();
    }
    // The white-space byte after the number is consumed; the raster starts right after it.
    if (c != EOF && !Space(c)) {
        Fail("not a PNM image: an unexpected character in its header");
        return false;
    }
    *value = v;
    return !failed_;
}

// Not a failure: it neither sets failed_ nor prints, and the image is still handed out. The text
// goes to last_error_ so that LastError() can tell how much was read.
void PnmReader::NoteTruncated(size_t read, size_t count) {
    truncated_ = true;
    last_error_ =
        "the image ends after " + std::to_string(read) + " of " + std::to_string(count) + " pixels";
}

// Bypasses Report because the printed text differs from the kept one. It must run before the
// stream is closed, as fileno and ftell still need it.
void PnmReader::BadMagic(int first, int second) {
    char text[160];
    std::snprintf(text, sizeof(text), "not a PNM image: it begins with 0x%02x 0x%02x, not P1 to P6",
                  first, second);
    last_error_ = text;
    if (!quiet_) {
        std::fprintf(
            stderr,
            "\nread-PNM-error: file descriptor is %08x, position %ld"
            "\nread-PNM-error: bad magic bytes, expect 0x50 0x3[1-6] but got 0x%02x 0x%02x\n",
            static_cast<unsigned>(fileno(stream_)), std::ftell(stream_), first, second);
    }
}

// Reads one image from stream_, which must be open. `out` is written only on success; on failure
// it stays as it was, a buffer already allocated is freed and the stream is closed.
int PnmReader::ReadImage(pixmap* out) {
    failed_ = false;
    truncated_ = false;
    auto fail = [&]() {
        Close();
        return -1;
    };
    // Skipped for a following image, whose 'P' was taken by the look-ahead at the end of the
    // previous call. The magic is read with fgetc, so neither white space nor a comment may
    // precede it.
    if (!magic_read_) {
        const int first = std::fgetc(stream_);
        if (first == EOF) {
            // A folder opens, and fails at its first read.
            Report(std::ferror(stream_) ? Reason() : "not a PNM image: the file is empty");
            return fail();
        }
        if (first != 'P') {
            const int second = std::fgetc(stream_);
            BadMagic(first, second == EOF ? 0 : second);
            return fail();
        }
    }
    magic_read_ = false;
    const int second = std::fgetc(stream_);
    if (second == EOF) {
        Report("not a PNM image: the file ends after its first byte");
        return fail();
    }
    if (second < '1' || second > '6') {
        BadMagic('P', second);
        return fail();
    }
    const int format = second - '0';
    int64_t width = 0;
    int64_t height = 0;
    int64_t maximum = 1;
    if (!ReadHeaderNumber(&width) || !ReadHeaderNumber(&height)) {
        return fail();
    }
    // Bitmaps carry no maximum in their header; asking for one would take their first pixels for a
    // number.
    if (format != 1 && format != 4 && !ReadHeaderNumber(&maximum)) {
        return fail();
    }
    // Computed in double because two sides of up to 2^40 would overflow a 64-bit product. Products
    // that pass the check below are at most INT32_MAX, which a double holds exactly, so the later
    // cast to size_t loses nothing.
    const double pixels = static_cast<double>(width) * static_cast<double>(height);
    // An empty image may still name a side that the pixmap's int cannot hold.
    if (width > INT32_MAX || height > INT32_MAX || pixels > static_cast<double>(INT32_MAX) ||
        pixels > static_cast<double>(max_pixels_)) {
        Report("the image is too large: " + std::to_string(width) + " by " +
               std::to_string(height) + " pixels");
        return fail();
    }
    const auto count = static_cast<size_t>(pixels);
    // At least one byte, since malloc(0) may return null, which would look like a lack of memory.
    // An image without pixels thus still gets a buffer to free.
    auto* buffer = static_cast<uint8_t*>(std::malloc(std::max<size_t>(count, 1)));
    if (buffer == nullptr) {
        Report("out of memory for the image's pixels");
        return fail();
    }
    // White in advance: a raster that ends early simply stops filling, and the pixels it did not
    // reach keep 255.
    std::memset(buffer, 255, std::max<size_t>(count, 1));
    auto fail_buffer = [&]() {
        std::free(buffer);
        return fail();
    };
    // Bytes per sample: a maximum of 255 gives 1, 256 to 65535 gives 2. The raw formats read this
    // many bytes, the plain ones use it as the width of ReadNumber's buffer.
    const int32_t b = maximum < 256 ? 1 : maximum < 65536 ? 2 : maximum < (1 << 24) ? 3 : 4;
    // The weights 511, 396 and 117 add up to 1024. Each product is rounded down by its own shift,
    // and the added 511 keeps white whole: 255 in all three gives 127 + 99 + 29 = 255.
    auto grey = [](int r, int g, int bl) {
        return static_cast<uint8_t>(((r * 511 + 511) >> 10) + ((g * 396 + 511) >> 10) +
                                    ((bl * 117 + 511) >> 10));
    };
    switch (format) {
        case 5:
        case 6: {
            const int32_t samples = format == 6 ? 3 : 1;
            std::vector<uint8_t> raw(static_cast<size_t>(b * samples));
            for (size_t i = 0; i < count; ++i) {
                // A pixel counts only with all its samples: of two P6 pixels with four bytes
                // present, the first is read and the second stays white.
                if (std::fread(raw.data(), 1, raw.size(), stream_) != raw.size()) {
                    if (!quiet_) {
                        std::fprintf(stderr,
                                     format == 5 ? " ERROR reading at head+%d*%zu\n"
                                                 : " ERROR reading at head+3*%d*%zu\n",
                                     b, i);
                    }
                    NoteTruncated(i, count);
                    break;
                }
                // Samples are stored most significant byte first: the high byte is the grey.
                buffer[i] = format == 5 ? raw[0] : grey(raw[0], raw[b], raw[2 * b]);
            }
            break;
        }
        case 2:
        case 3: {
            uint8_t sample[3][4];
            const int32_t samples = format == 3 ? 3 : 1;
            // Both loops test truncated_, so an end between the samples of one colour pixel leaves
            // that pixel white instead of mixing it from old samples.
            for (size_t i = 0; i < count && !truncated_; ++i) {
                for (int32_t s = 0; s < samples && !truncated_; ++s) {
                    bool ended = false;
                    if (!ReadNumber(sample[s], b, &ended)) {
                        return fail_buffer();
                    }
                    if (ended) {
                        NoteTruncated(i, count);
                    }
                }
                if (truncated_) {
                    break;
                }
                buffer[i] = format == 2
                                ? sample[0][b - 1]
                                : grey(sample[0][b - 1], sample[1][b - 1], sample[2][b - 1]);
            }
            break;
        }
        case 1: {
            size_t i = 0;
            while (i < count) {
                // Pixels are taken one character at a time, not as numbers, because P1 needs no
                // space between them: "101" is three pixels.
                const int c = ReadChar();
                if (c == EOF) {
                    NoteTruncated(i, count);
                    break;
                }
                if (Space(c)) {
                    continue;
                }
                if (c != '0' && c != '1') {
                    Fail("not a PNM image: a pixel holds a character that is neither 0 nor 1");
                    return fail_buffer();
                }
                buffer[i++] = c == '1' ? 0 : 255;
            }
            // ReadChar returns EOF for a read error too; failed_ tells it from a raster that is
            // merely short, and only the latter is handed out.
            if (failed_) {
                return fail_buffer();
            }
            break;
        }
        case 4: {
            // No pixels, no rows to read: a side of zero leaves the other side's rows empty,
            // however many it names.
            if (count == 0) {
                break;
            }
            // Rows are padded to whole bytes: width 10 takes 2. For a width of at least 1 this
            // never exceeds the width, so the packed rows fit into the buffer of one byte per
            // pixel.
            const size_t row_bytes = static_cast<size_t>((width + 7) / 8);
            for (int64_t y = 0; y < height; ++y) {
                if (std::fread(buffer + static_cast<size_t>(y) * row_bytes, 1, row_bytes,
                               stream_) != row_bytes) {
                    // Here a short raster is an error, unlike in the other formats: 16 by 4 pixels
                    // with only two bytes present fail at the second row.
                    Report("the image ends before its last row");
                    return fail_buffer();
                }
            }
            // The packed rows sit at the start of the buffer; unpacked from the last row back,
            // no packed byte is overwritten before it is read.
            for (int64_t y = height - 1; y >= 0; --y) {
                for (int64_t x = width - 1; x >= 0; --x) {
                    const uint8_t packed = buffer[static_cast<size_t>(y) * row_bytes + x / 8];
                    // The leftmost pixel is the highest bit: 0xC0 makes pixels 0 and 1 black.
                    const bool set = (packed >> (7 - (x % 8))) & 1;
                    buffer[static_cast<size_t>(y * width + x)] = set ? 0 : 255;
                }
            }
            break;
        }
        default:
            break;
    }
    out->p = buffer;
    out->x = static_cast<int32_t>(width);
    out->y = static_cast<int32_t>(height);
    out->bpp = 1;
    // Looks for a further image. White space may separate plain images, but after a raw raster the
    // very next byte must be the 'P'; anything else ends the sequence and closes the stream.
    int next = std::fgetc(stream_);
    while (next != EOF && Space(next) && format <= 3) {
        next = std::fgetc(stream_);
    }
    if (next == 'P') {
        // The byte cannot be read again, so the flag tells the next call to start with the digit.
        magic_read_ = true;
        return 1;
    }
    Close();
    return 0;
}

// Built at first use and kept until the program ends. An open stream, the quiet setting and the
// last message are common to everyone who uses it.
PnmReader& pnm_reader() {
    static PnmReader reader;
    return reader;
}

int pnm_read_image(const char* name, pixmap* out) {
    return pnm_reader().Read(name, out);
}

// Packs first and opens the file afterwards, so once the arguments are accepted the pixels are
// gone even if the answer is -1.
int pnm_write_bitmap(const char* name, pixmap* p) {
    if (p == nullptr || p->p == nullptr || name == nullptr) {
        return -1;
    }
    const int32_t width = p->x;
    const int32_t height = p->y;
    const int32_t bpp = p->bpp == 3 ? 3 : 1;
    const size_t row_bytes = static_cast<size_t>((width + 7) / 8);
    // Packing reuses the buffer from its start: every packed byte lies before the pixels it
    // still has to read.
    for (int32_t y = 0; y < height; ++y) {
        // Width 10 gives two bytes a row; the second carries pixels 8 and 9 in its top bits, and
        // its other six stay 0.
        for (size_t byte = 0; byte < row_bytes; ++byte) {
            uint8_t packed = 0;
            for (int32_t bit = 0; bit < 8; ++bit) {
                const int32_t x = static_cast<int32_t>(byte * 8) + bit;
                if (x >= width) {
                    break;
                }
                const uint8_t* pixel =
                    p->p + (static_cast<size_t>(y) * width + x) * static_cast<size_t>(bpp);
                // Integer average: channels adding up to 383 give 127 and a set bit, 384 give 128
                // and a clear one.
                const int value = bpp == 3 ? (pixel[0] + pixel[1] + pixel[2]) / 3 : pixel[0];
                if (value < 128) {
                    packed |= static_cast<uint8_t>(0x80 >> bit);
                }
            }
            p->p[static_cast<size_t>(y) * row_bytes + byte] = packed;
        }
    }
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) {
        Report(std::string("cannot write ") + name + ": " + Reason());
        return -1;
    }
    std::fprintf(file, "P4\n%d %d\n", width, height);
    const size_t size = row_bytes * static_cast<size_t>(height);
    const bool written = std::fwrite(p->p, 1, size, file) == size;
    // fclose comes first in the condition so that the file is closed after a short write too. Its
    // result counts because buffered bytes may fail to reach the disk only then.
    if (std::fclose(file) != 0 || !written) {
        Report(std::string("cannot write ") + name + ": " + Reason());
        return -1;
    }
    return 0;
}

namespace {

uint8_t Channel(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// Tints a pixel: a dark one gets the doubled amounts, a light one loses the other two amounts.
void Tint(uint8_t rgb[3], int r, int g, int b) {
    // Grey 160 in all channels is the border. A light pixel has little room to add to, so its hue
    // comes from lowering the others: blue 48 turns grey 72 into (72, 72, 168) and 255 into (207,
    // 207, 255).
    if (rgb[0] + rgb[1] + rgb[2] < 480) {
        rgb[0] = Channel(rgb[0] + 2 * r);
        rgb[1] = Channel(rgb[1] + 2 * g);
        rgb[2] = Channel(rgb[2] + 2 * b);
    } else {
        rgb[0] = Channel(rgb[0] - g - b);
        rgb[1] = Channel(rgb[1] - r - b);
        rgb[2] = Channel(rgb[2] - r - g);
    }
}

}  // namespace

int pnm_write_colour(const char* name, const pixmap* p) {
    if (name == nullptr || p == nullptr || std::strchr(name, '|') != nullptr) {
        return -1;
    }
    std::FILE* file = nullptr;
    if (std::strstr(name, ".ppm") != nullptr) {
        file = std::fopen(name, "wb");
    }
    // Reached when the name lacks ".ppm" and also when opening it as given failed. The name is cut
    // to 113 characters before the ending is added: "out" becomes "out.ppm".
    if (file == nullptr) {
        const std::string path = std::string(name).substr(0, 113) + ".ppm";
        file = std::fopen(path.c_str(), "wb");
    }
    if (file == nullptr) {
        Report(std::string("cannot write ") + name + ": " + Reason());
        return -1;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", p->x, p->y);
    bool written = true;
    if (p->bpp == 3) {
        const size_t size = static_cast<size_t>(p->x) * p->y * 3;
        written = std::fwrite(p->p, 1, size, file) == size;
        if (!written) {
            Report(std::string("cannot write ") + name + ": " + Reason());
        }
    } else {
        std::vector<uint8_t> row(static_cast<size_t>(p->x) * 3);
        for (int32_t y = 0; y < p->y && written; ++y) {
            for (int32_t x = 0; x < p->x; ++x) {
                const uint8_t v = p->p[static_cast<size_t>(y) * p->x + x];
                // Spreads the greys apart to leave room for tints: light pixels land in 211 to
                // 255, dark ones in 0 to 72. The mark bits do not reach the shade, being masked
                // away in the dark case and covered by set bits in the light one: 248 gives 255,
                // 152 gives 72.
                const uint8_t g = v >= 160 ? ((v >> 1) | 0xC3) : ((v >> 1) & 0x78);
                uint8_t* rgb = &row[static_cast<size_t>(x) * 3];
                rgb[0] = rgb[1] = rgb[2] = g;
                int r = 0;
                int gr = 0;
                int b = 0;
                // The amount alternates between neighbouring pixels like a chessboard, so this
                // mark shows as a texture and stays visible beside the flat tints below.
                if (v & 1) {
                    r += ((x + y) & 1) ? 16 : 8;
                }
                if (v & 8) {
                    r += 16;
                }
                // Bits 2 and 4 share one choice: both give red, 4 alone blue, 2 alone green. The
                // case of both must be tested first, or it would show as blue.
                if ((v & 6) == 6) {
                    r += 32;
                } else if (v & 4) {
                    b += 48;
                } else if (v & 2) {
                    gr += 32;
                }
                if (r != 0 || gr != 0 || b != 0) {
                    Tint(rgb, r, gr, b);
                }
            }
            if (std::fwrite(row.data(), 1, row.size(), file) != row.size()) {
                Report(std::string("cannot write ") + name + ": " + Reason());
                written = false;
            }
        }
    }
    std::fclose(file);
    return written ? 0 : -1;
}

}  // namespace Ocr
