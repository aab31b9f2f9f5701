/*
 * Decodes each directory of a TIFF into an RGBA raster and writes it as a PostScript page with its
 * samples inline. Write opens the file and walks the directories: ReadPage checks and decodes the
 * current one, WritePage sends the page head and then the rows through a SampleWriter, which
 * compresses and encodes them straight into the stream. OnError, ReadPage and Write share one
 * Errors record, so a reported error fails the file even where the call itself succeeded. After a
 * failure the stream may already hold earlier pages.
 */
#include "services/engine_server/converter/tiff_post_script.h"

#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

namespace TiffPostScript {

namespace {

// Pixels of one page's picture at most: its RGBA raster takes four bytes each.
constexpr uint64_t kMostPixels = uint64_t{1} << 28;
constexpr float kDefaultDpi = 96.0f;

// The first error libtiff reports while the file is read.
struct Errors {
    std::string first;
};

int OnError(TIFF*, void* context, const char* module, const char* format, va_list arguments) {
    auto* errors = static_cast<Errors*>(context);
    // Later errors are often consequences of the first, so they are dropped. A message longer than
    // 1023 characters is cut.
    if (errors->first.empty()) {
        char text[1024];
        std::vsnprintf(text, sizeof text, format, arguments);
        errors->first = module != nullptr && *module != '\0' ? std::string(module) + ": " + text
                                                             : std::string(text);
    }
    // Nonzero tells libtiff that the message is dealt with, so its global handler does not get it
    // as well.
    return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

float Resolution(TIFF* tiff, ttag_t tag, uint16_t unit) {
    float value = 0.0f;
    // Written as !(value > 0) so that a NaN gets the default too.
    if (TIFFGetField(tiff, tag, &value) != 1 || !(value > 0.0f) || unit == RESUNIT_NONE)
        return kDefaultDpi;
    // 100 pixels per centimetre are 254 dpi.
    const double dpi = unit == RESUNIT_CENTIMETER ? value * 2.54 : value;
    // Values outside 1 to a million would give absurd page sizes and count as not stated.
    return dpi >= 1.0 && dpi < 1.0e6 ? static_cast<float>(dpi) : kDefaultDpi;
}

// Bytes deflated and then written as ASCII85, as the PostScript filters read them back.
class SampleWriter {
public:
    explicit SampleWriter(std::ostream& out) : out_(out) {
        stream_.zalloc = Z_NULL;
        stream_.zfree = Z_NULL;
        stream_.opaque = Z_NULL;
        ready_ = deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK;
    }
    ~SampleWriter() {
        if (ready_)
            deflateEnd(&stream_);
    }
    // The z_stream owns zlib's internal state; a copy would end it twice.
    SampleWriter(const SampleWriter&) = delete;
    SampleWriter& operator=(const SampleWriter&) = delete;

    bool Ready() const { return ready_; }

    void Put(const uint8_t* data, std::size_t size) { Deflate(data, size, Z_NO_FLUSH); }

    // The rest of the deflated data and the ASCII85 end mark.
    void Finish() {
        // Must run once, after the last Put: it ends the deflate stream, and what is left in the
        // group is less than four bytes.
        Deflate(nullptr, 0, Z_FINISH);
        if (held_ > 0) {
            // A last group of n bytes gives its first n + 1 characters.
            uint32_t value = 0;
            // Missing bytes count as zero: a lone 0x41 gives 0x41000000, whose first two digits
            // are "5l". A short group of zeros is written out in digits, since "z" stands for four
            // whole bytes.
            for (int i = 0; i < 4; ++i)
                value = value << 8 | (i < held_ ? group_[i] : 0);
            char digits[5];
            Digits(value, digits);
            Emit(digits, static_cast<std::size_t>(held_) + 1);
        }
        out_ << "~>\n";
    }

private:
    void Deflate(const uint8_t* data, std::size_t size, int flush) {
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        uint8_t buffer[65536];
        int result = Z_OK;
        // A full buffer means that deflate may hold more output, so it is called again. When
        // finishing, Z_OK means the end is not reached yet, and the loop goes on until the result
        // changes.
        do {
            stream_.next_out = buffer;
            stream_.avail_out = sizeof buffer;
            result = deflate(&stream_, flush);
            Encode(buffer, sizeof buffer - stream_.avail_out);
        } while (stream_.avail_out == 0 || (flush == Z_FINISH && result == Z_OK));
    }

    static void Digits(uint32_t value, char digits[5]) {
        // Filled from the back, so the highest digit comes first. Five digits suffice because 85^5
        // is greater than 2^32.
        for (int i = 4; i >= 0; --i) {
            digits[i] = static_cast<char>('!' + value % 85);
            value /= 85;
        }
    }

    void Encode(const uint8_t* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            // The group lives across calls, since deflate's output need not come in multiples of
            // four bytes.
            group_[held_++] = data[i];
            if (held_ < 4)
                continue;
            held_ = 0;
            const uint32_t value = static_cast<uint32_t>(group_[0]) << 24 |
                                   static_cast<uint32_t>(group_[1]) << 16 |
                                   static_cast<uint32_t>(group_[2]) << 8 | group_[3];
            if (value == 0) {
                Emit("z", 1);
                continue;
            }
            char digits[5];
            Digits(value, digits);
            Emit(digits, 5);
        }
    }

    void Emit(const char* text, std::size_t size) {
        out_.write(text, static_cast<std::streamsize>(size));
        column_ += size;
        // A line ends after the group that reaches column 75, so it has at most 74 + 5 = 79
        // characters. The decoder skips the line ends.
        if (column_ >= 75) {
            out_ << '\n';
            column_ = 0;
        }
    }

    std::ostream& out_;
    z_stream stream_{};
    bool ready_ = false;
    uint8_t group_[4] = {};
    int held_ = 0;
    std::size_t column_ = 0;
};

struct Raster {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;  // ABGR as libtiff packs them, rows top to bottom
    bool grey = false;
    bool bilevel = false;
};

// The current directory's picture; false with the reason.
bool ReadPage(TIFF* tiff, Errors& errors, int page, Raster& raster, std::string& reason) {
    const std::string which = "page " + std::to_string(page);
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &raster.width) != 1 ||
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &raster.height) != 1 || raster.width == 0 ||
        raster.height == 0) {
        reason = which + " has no picture size";
        return false;
    }
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32. The limit of 2^28 pixels keeps
    // the raster within 1 GiB.
    if (uint64_t{raster.width} * raster.height > kMostPixels) {
        reason = which + " is too large: " + std::to_string(raster.width) + " x " +
                 std::to_string(raster.height) + " pixels";
        return false;
    }
    char message[1024] = {};
    // Asked before the raster is allocated, so that a format libtiff cannot convert costs no
    // memory.
    if (TIFFRGBAImageOK(tiff, message) != 1) {
        reason = which + ": " + message;
        return false;
    }
    // The photometric tag has no default in libtiff; without it this value stays and the page is
    // treated as colour.
    uint16_t photometric = PHOTOMETRIC_RGB;
    uint16_t bits = 8;
    uint16_t samples = 1;
    uint16_t extra = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    // Extra samples such as alpha do not count as colour: grey with alpha has 2 - 1 = 1 and stays
    // grey.
    raster.grey =
        (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) &&
        samples - extra == 1;
    // With alpha, blending on white can give values between black and white, so such a page needs
    // eight bits.
    raster.bilevel = raster.grey && bits == 1 && extra == 0;
    raster.pixels.assign(std::size_t{raster.width} * raster.height, 0);
    // The 1 makes libtiff stop at the first error. The record is checked as well, because damage
    // can be reported while the call still returns success.
    if (TIFFReadRGBAImageOriented(tiff, raster.width, raster.height, raster.pixels.data(),
                                  ORIENTATION_TOPLEFT, 1) != 1 ||
        !errors.first.empty()) {
        reason = which + " cannot be read: " +
                 (errors.first.empty() ? std::string("the library gave no reason") : errors.first);
        return false;
    }
    return true;
}

bool WritePage(TIFF* tiff, const Raster& raster, int page, std::ostream& out) {
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    // A pixel count over dpi gives inches, at 72 points each: 2550 pixels at 300 dpi are 612
    // points. The two axes may differ in resolution.
    const double width = raster.width * 72.0 / Resolution(tiff, TIFFTAG_XRESOLUTION, unit);
    const double height = raster.height * 72.0 / Resolution(tiff, TIFFTAG_YRESOLUTION, unit);
    const int components = raster.grey ? 1 : 3;
    const int bits = raster.bilevel ? 1 : 8;
    char head[512];
    // The scale stretches the unit square over the page. The negative height in the matrix turns
    // the picture, since rows come from the top while PostScript counts upwards. The ASCII85
    // filter gets a name of its own so that it can be flushed after the image.
    std::snprintf(head, sizeof head,
                  "%%%%Page: %d %d\n<< /PageSize [%.4f %.4f] >> setpagedevice\n"
                  "%.4f %.4f scale\n/%s setcolorspace\n"
                  "/VorlaA85 currentfile /ASCII85Decode filter def\n"
                  "/VorlaSamples VorlaA85 /FlateDecode filter def\n"
                  "<< /ImageType 1 /Width %u /Height %u /BitsPerComponent %d /Decode [%s]\n"
                  "   /ImageMatrix [%u 0 0 -%u 0 %u] /DataSource VorlaSamples >> image\n",
                  page, page, width, height, width, height,
                  raster.grey ? "DeviceGray" : "DeviceRGB", raster.width, raster.height, bits,
                  raster.grey ? "0 1" : "0 1 0 1 0 1", raster.width, raster.height, raster.height);
    out << head;
    // The interpreter reads the samples from the text right behind the image operator, so nothing
    // else may go to the stream until Finish has written the end mark.
    SampleWriter writer(out);
    if (!writer.Ready())
        return false;
    // Rows of single bits are padded to whole bytes: 10 pixels take 2 bytes.
    const std::size_t rowBytes =
        raster.bilevel ? (raster.width + 7) / 8 : std::size_t{raster.width} * components;
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t y = 0; y < raster.height; ++y) {
        const uint32_t* pixel = raster.pixels.data() + std::size_t{y} * raster.width;
        // The bilevel branch below only sets bits, so those of the previous row must go first.
        std::fill(row.begin(), row.end(), 0);
        for (uint32_t x = 0; x < raster.width; ++x, ++pixel) {
            // The raster's colours are premultiplied by their alpha: laid on white.
            const uint32_t white = 255 - TIFFGetA(*pixel);
            // With alpha 128, a stored 64 becomes 64 + 127 = 191, and a fully transparent pixel
            // becomes 255. The cap guards against a colour greater than its alpha, which would
            // wrap in eight bits.
            const auto channel = [white](uint32_t c) {
                return static_cast<uint8_t>(std::min<uint32_t>(255, c + white));
            };
            if (raster.bilevel) {
                // A set bit is white. Pixel 10 goes to byte 1 with the mask 0x80 >> 2 = 0x20.
                if (channel(TIFFGetR(*pixel)) >= 128)
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else if (raster.grey) {
                // Red stands for all three channels, which are equal in a grey raster.
                row[x] = channel(TIFFGetR(*pixel));
            } else {
                row[3 * x] = channel(TIFFGetR(*pixel));
                row[3 * x + 1] = channel(TIFFGetG(*pixel));
                row[3 * x + 2] = channel(TIFFGetB(*pixel));
            }
        }
        writer.Put(row.data(), row.size());
    }
    writer.Finish();
    // The Flate filter may stop before it has read the ASCII85 end mark; flushfile reads up to it,
    // so that the interpreter goes on with showpage and not with leftover data.
    out << "VorlaA85 flushfile\nshowpage\n";
    return true;
}

}  // namespace

bool Write(const std::filesystem::path& file, std::ostream& out, std::string& reason) {
    // Declared before the handle's owner below and so destroyed after it: the handler may still
    // write here while the file is closed.
    Errors errors;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        reason = "no memory to read the TIFF";
        return false;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &errors);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, nullptr);
    TIFF* tiff = TIFFOpenExt(file.c_str(), "r", options);
    // The open handle keeps its own copy of the handlers, so the options can go whether or not the
    // open succeeded.
    TIFFOpenOptionsFree(options);
    if (tiff == nullptr) {
        reason = errors.first.empty() ? "the file is no TIFF the library reads" : errors.first;
        return false;
    }
    const std::unique_ptr<TIFF, void (*)(TIFF*)> closing(tiff, TIFFClose);
    out << "%!PS-Adobe-3.0\n%%Creator: Vorla PDF\n%%EndComments\n";
    int page = 0;
    // Opening has already read the first directory, so the body runs before TIFFReadDirectory
    // moves to the next.
    do {
        ++page;
        // Made anew for each page, so that one raster at a time is held in memory.
        Raster raster;
        if (!ReadPage(tiff, errors, page, raster, reason))
            return false;
        if (!WritePage(tiff, raster, page, out)) {
            reason = "no memory to compress page " + std::to_string(page);
            return false;
        }
    } while (TIFFReadDirectory(tiff) == 1);
    // The directory after the last one read could not be read: its pages are lost.
    if (!errors.first.empty()) {
        reason = "page " + std::to_string(page + 1) + " cannot be read: " + errors.first;
        return false;
    }
    out << "%%EOF\n";
    // A failed write leaves its mark on the stream, so one check at the end covers all the pages.
    if (!out) {
        reason = "the pictures cannot be written for the converter";
        return false;
    }
    return true;
}

}  // namespace TiffPostScript
