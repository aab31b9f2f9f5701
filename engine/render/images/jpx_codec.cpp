/*
 * Converts between JPEG 2000 data and interleaved 8-bit samples by driving OpenJPEG through
 * callbacks that work on memory blocks. Decoding reads the caller's bytes through a MemoryReader,
 * checks the picture size both before and after the library decodes, and has StoreComponent scale
 * one component at a time into the result. Encoding splits the pixels into one plane per component
 * and lets the library write through a FixedWriter, whose block can't grow. Both directions reset
 * their output at the start and assign it as the last step that can matter, so a failed call
 * leaves it empty.
 */
#include "engine/render/images/jpx_codec.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace Core {

namespace {

constexpr uint8_t kJp2Signature[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50,
                                     0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr uint8_t kCodestreamStart[] = {0xFF, 0x4F, 0xFF, 0x51};
// Compared with the size of the compressed data, not of the picture: from 65536 bytes on,
// DecodeJPX asks the library for worker threads.
constexpr size_t kThreadedDecodeBytes = 64 * 1024;

// The size is tested first, so memcmp stays inside `data`; data shorter than the prefix simply
// doesn't match.
bool StartsWith(std::span<const uint8_t> data, std::span<const uint8_t> prefix) {
    return data.size() >= prefix.size() &&
           std::memcmp(data.data(), prefix.data(), prefix.size()) == 0;
}

// Big-endian, as JP2 boxes and ICC profiles store numbers. There is no bound here: the caller must
// have checked that four bytes are readable.
uint32_t ReadU32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The parameter type accepts just a literal of four characters plus its terminating null, which
// isn't read. "GRAY" gives 0x47524159, directly comparable with a value from ReadU32.
uint32_t FourCC(const char (&text)[5]) {
    return ReadU32(reinterpret_cast<const uint8_t*>(text));
}

// Finds the content of the first box of `type` among the boxes that fill `data`.
std::span<const uint8_t> FindBox(std::span<const uint8_t> data, uint32_t type) {
    size_t pos = 0;
    // `pos` never passes the end, because a box length is checked against the remaining bytes
    // before it is added; the subtraction therefore can't wrap. Fewer than 8 bytes can't hold a
    // box header and end the search.
    while (data.size() - pos >= 8) {
        uint64_t length = ReadU32(data.data() + pos);
        const uint32_t boxType = ReadU32(data.data() + pos + 4);
        size_t header = 8;
        // A 32-bit length of 1 means that the real length follows the type as 64 bits, which makes
        // the header 16 bytes long. A length of 0 means that the box runs to the end of the data.
        if (length == 1) {
            if (data.size() - pos < 16) {
                break;
            }
            length =
                (uint64_t{ReadU32(data.data() + pos + 8)} << 32) | ReadU32(data.data() + pos + 12);
            header = 16;
        } else if (length == 0) {
            length = data.size() - pos;
        }
        // The length includes the header. A length of 4 would make the content size 4 - 8 wrap
        // around, and one beyond the data would give a span past its end. The search stops here,
        // since the start of the next box can't be known.
        if (length < header || length > data.size() - pos) {
            break;
        }
        if (boxType == type) {
            return data.subspan(pos + header, static_cast<size_t>(length) - header);
        }
        pos += static_cast<size_t>(length);
    }
    // A missing box, a damaged one before it and a box without content all look the same to the
    // caller.
    return {};
}

// The colour family that a JP2 header's colour box ('colr') names, from its enumerated
// colour space or the colour space of its ICC profile.
ImageColorFamily JP2ColorFamily(std::span<const uint8_t> file) {
    // The content of 'jp2h' is itself a row of boxes, so the same search works one level down. If
    // it is missing, the second search runs on an empty span and the size test below ends it.
    const std::span<const uint8_t> header = FindBox(file, FourCC("jp2h"));
    const std::span<const uint8_t> colr = FindBox(header, FourCC("colr"));
    // Three bytes (method, precedence, approximation) come before the colour data, and an
    // enumerated colour space takes four more: 7 in all.
    if (colr.size() < 7) {
        return ImageColorFamily::None;
    }
    const uint8_t method = colr[0];
    if (method == 1) {
        switch (ReadU32(colr.data() + 3)) {
            case 16:  // sRGB
            case 20:  // e-sRGB
            case 21:  // ROMM-RGB
                return ImageColorFamily::Rgb;
            case 17:  // greyscale
                return ImageColorFamily::Gray;
            case 12:
                return ImageColorFamily::Cmyk;
            case 14:
                return ImageColorFamily::Lab;
            default:  // YCbCr variants, bi-level, CMY, YCCK and the rest
                return ImageColorFamily::None;
        }
    }
    // The ICC profile starts after the same three bytes and names its colour space in its bytes 16
    // to 19, so 23 bytes must be present. The names are four characters long, the short ones
    // padded with spaces.
    if ((method == 2 || method == 3) && colr.size() >= 3 + 20) {
        const uint32_t space = ReadU32(colr.data() + 3 + 16);
        if (space == FourCC("GRAY")) {
            return ImageColorFamily::Gray;
        }
        if (space == FourCC("RGB ")) {
            return ImageColorFamily::Rgb;
        }
        if (space == FourCC("CMYK")) {
            return ImageColorFamily::Cmyk;
        }
        if (space == FourCC("Lab ")) {
            return ImageColorFamily::Lab;
        }
        if (space == FourCC("XYZ ")) {
            return ImageColorFamily::Xyz;
        }
    }
    return ImageColorFamily::None;
}

// A view of the caller's bytes and the place reached in them. The callbacks keep `position` at or
// below `size`, which is what lets them subtract the two without wrapping.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t position;
};

// Gives what is left when less than `count` remains. With 10 bytes left, a request for 65536
// returns 10 and the next one returns -1, which OpenJPEG takes as the end of the data.
OPJ_SIZE_T ReadMemory(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* reader = static_cast<MemoryReader*>(user);
    const size_t n = std::min<size_t>(count, reader->size - reader->position);
    if (n == 0) {
        return static_cast<OPJ_SIZE_T>(-1);
    }
    std::memcpy(buffer, reader->data + reader->position, n);
    reader->position += n;
    return n;
}

// Moves either way, stops at the ends of the data and returns the distance really moved: from
// position 5 a skip of -8 goes to 0 and returns -5.
OPJ_OFF_T SkipMemory(OPJ_OFF_T count, void* user) {
    auto* reader = static_cast<MemoryReader*>(user);
    if (count < 0) {
        const size_t back = std::min<size_t>(static_cast<size_t>(-count), reader->position);
        reader->position -= back;
        return -static_cast<OPJ_OFF_T>(back);
    }
    const size_t n = std::min<size_t>(static_cast<size_t>(count), reader->size - reader->position);
    reader->position += n;
    return static_cast<OPJ_OFF_T>(n);
}

// Refuses a target outside the data instead of stopping at its end as a skip does. A position
// equal to the size is valid; the next read then reports the end.
OPJ_BOOL SeekMemory(OPJ_OFF_T position, void* user) {
    auto* reader = static_cast<MemoryReader*>(user);
    if (position < 0 || static_cast<uint64_t>(position) > reader->size) {
        return OPJ_FALSE;
    }
    reader->position = static_cast<size_t>(position);
    return OPJ_TRUE;
}

// Output into a block of fixed capacity: writing past it fails the encoding.
struct FixedWriter {
    uint8_t* data;
    size_t capacity;
    size_t position = 0;
    // The furthest position reached, and so the length of the file. It is kept apart from
    // `position` because the library seeks back to fill in box lengths, which must not shorten the
    // result.
    size_t size = 0;
};

// Writes all or nothing. Comparing with the remaining room, not adding to `position`, keeps a huge
// count from overflowing.
OPJ_SIZE_T WriteFixed(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* writer = static_cast<FixedWriter*>(user);
    if (count > writer->capacity - writer->position) {
        return static_cast<OPJ_SIZE_T>(-1);
    }
    std::memcpy(writer->data + writer->position, buffer, count);
    writer->position += count;
    writer->size = std::max(writer->size, writer->position);
    return count;
}

// A skip extends the output as a write does, since the library leaves room for a box header this
// way and fills it in later. Backward skips are refused.
OPJ_OFF_T SkipFixed(OPJ_OFF_T count, void* user) {
    auto* writer = static_cast<FixedWriter*>(user);
    if (count < 0 || static_cast<uint64_t>(count) > writer->capacity - writer->position) {
        return -1;
    }
    writer->position += static_cast<size_t>(count);
    writer->size = std::max(writer->size, writer->position);
    return count;
}

// Leaves `size` alone: going back doesn't cut the output, and going forward counts only once
// something is written or skipped there.
OPJ_BOOL SeekFixed(OPJ_OFF_T position, void* user) {
    auto* writer = static_cast<FixedWriter*>(user);
    if (position < 0 || static_cast<uint64_t>(position) > writer->capacity) {
        return OPJ_FALSE;
    }
    writer->position = static_cast<size_t>(position);
    return OPJ_TRUE;
}

void SilentHandler(const char*, void*) {}

// Drops the library's messages, so a failure shows only in the return values of its calls.
void SilenceCodec(opj_codec_t* codec) {
    opj_set_info_handler(codec, SilentHandler, nullptr);
    opj_set_warning_handler(codec, SilentHandler, nullptr);
    opj_set_error_handler(codec, SilentHandler, nullptr);
}

// These deleters let the early returns below release the library's objects without cleanup code of
// their own.
struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
using CodecPtr = std::unique_ptr<opj_codec_t, CodecDeleter>;
using StreamPtr = std::unique_ptr<opj_stream_t, StreamDeleter>;
using ImagePtr = std::unique_ptr<opj_image_t, ImageDeleter>;

// Writes component `c` of every pixel into the interleaved output, scaled to 0-255 and
// sampled from the component's own grid when it is smaller than the image.
bool StoreComponent(const opj_image_comp_t& comp, uint32_t width, uint32_t height,
                    uint32_t components, uint32_t c, uint8_t* output) {
    // One unusable component fails the whole decode. Precision 0 has to be refused before the next
    // lines: it would make `maximum`, the divisor of the scaling, 0.
    if (comp.data == nullptr || comp.w == 0 || comp.h == 0 || comp.prec == 0 || comp.prec > 31) {
        return false;
    }
    // Moves signed samples to a range that starts at 0. For 12 signed bits the offset is 2048, so
    // -2048 becomes 0 and 2047 becomes 4095, the maximum.
    const int64_t offset = comp.sgnd ? int64_t{1} << (comp.prec - 1) : 0;
    const int64_t maximum = (int64_t{1} << comp.prec) - 1;
    // A table for every precision up to 16 bits; wider ones are computed.
    std::vector<uint8_t> table;
    if (comp.prec <= 16) {
        table.resize(static_cast<size_t>(maximum) + 1);
        for (int64_t v = 0; v <= maximum; ++v) {
            // Adding half the divisor rounds to nearest. At 12 bits, 2048 gives (522240 + 2047) /
            // 4095 = 128, and the maximum gives exactly 255.
            table[static_cast<size_t>(v)] = static_cast<uint8_t>((v * 255 + maximum / 2) / maximum);
        }
    }
    auto scale = [&](int32_t sample) -> uint8_t {
        // The clamp also keeps the table index valid, whatever value the decoder left in the
        // sample.
        const int64_t v = std::clamp<int64_t>(int64_t{sample} + offset, 0, maximum);
        return table.empty() ? static_cast<uint8_t>((v * 255 + maximum / 2) / maximum)
                             : table[static_cast<size_t>(v)];
    };
    const bool fullSize = comp.w == width && comp.h == height;
    std::vector<uint32_t> columns;
    if (!fullSize) {
        columns.resize(width);
        for (uint32_t x = 0; x < width; ++x) {
            // The nearest column to the left in the component's grid. Stretching 3 columns over 5
            // gives 0, 0, 1, 1, 2. As x stays below `width`, the result stays below comp.w, and
            // the 64-bit product can't overflow.
            columns[x] = static_cast<uint32_t>(uint64_t{x} * comp.w / width);
        }
    }
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t sourceRow =
            fullSize ? y : static_cast<uint32_t>(uint64_t{y} * comp.h / height);
        const int32_t* row = comp.data + size_t{sourceRow} * comp.w;
        // Starts at component `c` of the row's first pixel; the loops then step a whole pixel at a
        // time. In a 6 pixel wide RGB image, row 1 of component 2 starts at byte 20.
        uint8_t* target = output + (size_t{y} * width * components) + c;
        if (fullSize) {
            for (uint32_t x = 0; x < width; ++x) {
                target[size_t{x} * components] = scale(row[x]);
            }
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                target[size_t{x} * components] = scale(row[columns[x]]);
            }
        }
    }
    return true;
}

}  // namespace

// A look at the first bytes only. DecodeJPX makes the same test, so data refused here is refused
// there too, but data accepted here may still fail to decode.
bool IsJPEG2000Data(std::span<const uint8_t> data) {
    return StartsWith(data, kJp2Signature) || StartsWith(data, kCodestreamStart);
}

// Follows the order OpenJPEG needs: set up the codec, read the header, decode, finish. `info` is
// filled after the last step that can fail, so a failed call leaves the caller's values as they
// were.
bool DecodeJPX(std::span<const uint8_t> data, MallocBuffer& output, ImageCodecInfo* info,
               const ImageDecodeLimits& limits) {
    output.Reset();
    const bool isJp2 = StartsWith(data, kJp2Signature);
    if ((!isJp2 && !StartsWith(data, kCodestreamStart)) || limits.maxBytes <= 0) {
        return false;
    }
    CodecPtr codec(opj_create_decompress(isJp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    if (!codec) {
        return false;
    }
    SilenceCodec(codec.get());
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) {
        return false;
    }
    // Large pictures decode their code-blocks on several threads. The library takes the
    // thread count before the header, so the size of the data decides.
    if (data.size() >= kThreadedDecodeBytes) {
        // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into
        // 1 and stops at 8.
        const unsigned cores = std::thread::hardware_concurrency();
        opj_codec_set_threads(codec.get(), static_cast<int>(std::clamp(cores, 1u, 8u)));
    }
    // The stream keeps a pointer to this local. It is declared before the stream so that it is
    // destroyed after it.
    MemoryReader reader{data.data(), data.size(), 0};
    StreamPtr stream(opj_stream_create(64 * 1024, OPJ_TRUE));
    if (!stream) {
        return false;
    }
    // No release function is passed, because `reader` lives on the stack.
    opj_stream_set_user_data(stream.get(), &reader, nullptr);
    // The library compares lengths found in the file with what is left of this total.
    opj_stream_set_user_data_length(stream.get(), data.size());
    opj_stream_set_read_function(stream.get(), ReadMemory);
    opj_stream_set_skip_function(stream.get(), SkipMemory);
    opj_stream_set_seek_function(stream.get(), SeekMemory);

    opj_image_t* rawImage = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &rawImage)) {
        // `rawImage` may still be null here, which opj_image_destroy accepts.
        opj_image_destroy(rawImage);
        return false;
    }
    ImagePtr image(rawImage);
    // Both differences below are unsigned and would wrap to huge sizes if an end lay before its
    // start.
    if (image->x1 <= image->x0 || image->y1 <= image->y0 || image->numcomps == 0) {
        return false;
    }
    const uint32_t width = image->x1 - image->x0;
    const uint32_t height = image->y1 - image->y0;

    // Checked on the header's figures before opj_decode, because a few bytes of data can announce
    // an enormous picture.
    int64_t bytes = DecodedImageBytes(width, height, image->numcomps, 8, limits.maxBytes);
    if (bytes < 0 || bytes > static_cast<int64_t>(kMaxCodecOutputSize)) {
        return false;
    }
    if (!opj_decode(codec.get(), stream.get(), image.get()) ||
        !opj_end_decompress(codec.get(), stream.get())) {
        return false;
    }
    // Opacity channels are no colour: a picture with one is still RGB or grey, not four
    // colour components.
    std::vector<uint32_t> colour;
    // Maps places in the output to components of the file. With opacity stored first and then
    // three colours, `colour` becomes {1, 2, 3}.
    for (uint32_t c = 0; c < image->numcomps; ++c) {
        if (image->comps[c].alpha == 0) {
            colour.push_back(c);
        }
    }
    // When all components are marked as opacity they are taken as colour, so the count below is
    // never 0.
    if (colour.empty()) {
        for (uint32_t c = 0; c < image->numcomps; ++c) {
            colour.push_back(c);
        }
    }
    const auto components = static_cast<uint32_t>(colour.size());
    // A palette may have made more components than the header announced.
    bytes = DecodedImageBytes(width, height, components, 8, limits.maxBytes);
    if (bytes < 0 || bytes > static_cast<int64_t>(kMaxCodecOutputSize)) {
        return false;
    }
    MallocBuffer pixels = MallocBuffer::Allocate(static_cast<size_t>(bytes));
    if (pixels.Data() == nullptr) {
        return false;
    }
    for (uint32_t c = 0; c < components; ++c) {
        if (!StoreComponent(image->comps[colour[c]], width, height, components, c, pixels.Data())) {
            return false;
        }
    }
    output = std::move(pixels);
    if (info != nullptr) {
        info->width = static_cast<int32_t>(width);
        info->height = static_cast<int32_t>(height);
        info->componentCount = static_cast<int32_t>(components);
        info->bitsPerComponent = 8;
        // Opacity is already gone from the count, so RGB with an alpha channel arrives here as 3
        // and isn't taken for CMYK.
        if (components == 4) {
            info->family = ImageColorFamily::Cmyk;
        } else if (isJp2) {
            info->family = JP2ColorFamily(data);
        } else {
            info->family = components == 1   ? ImageColorFamily::Gray
                           : components == 3 ? ImageColorFamily::Rgb
                                             : ImageColorFamily::None;
        }
    }
    return true;
}

// Values out of range are no error; the defaults stay. Index 7 with tile size 100 gives rate 0 and
// one tile.
Jpeg2000Options Jpeg2000OptionsFor(int32_t rateIndex, int32_t tileSize) {
    static constexpr double kRates[] = {0.024, 0.04, 0.06, 0.09, 0.107};
    Jpeg2000Options options;
    if (rateIndex >= 0 && rateIndex < static_cast<int32_t>(std::size(kRates))) {
        options.rate = kRates[rateIndex];
    }
    if (tileSize >= 128 && tileSize <= 2048) {
        options.tileSize = tileSize;
    }
    return options;
}

bool EncodeJPEG2000Pixels(std::span<const uint8_t> pixels, int32_t width, int32_t height,
                          int32_t components, const Jpeg2000Options& options, size_t capacity,
                          MallocBuffer& output) {
    output.Reset();
    // Dividing the buffer size avoids a product that could overflow, and the tests before it rule
    // out a zero divisor. For 300 x 200 RGB, 180000 bytes give 200 rows and pass, while 179999
    // give 199 and fail. Surplus bytes are accepted and ignored.
    if (width <= 0 || height <= 0 || (components != 1 && components != 3) || capacity == 0 ||
        capacity > kMaxCodecOutputSize ||
        pixels.size() / static_cast<size_t>(width) / static_cast<size_t>(components) <
            static_cast<size_t>(height)) {
        return false;
    }
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.irreversible = 1;
    parameters.tcp_numlayers = 1;
    // Makes the library spend bytes by the rates given in tcp_rates, of which one layer uses only
    // the first. A rate of 0.04 becomes the ratio 25; 0 sets no target.
    parameters.cp_disto_alloc = 1;
    // The library's rates are compression ratios, the inverse of a fraction of the size.
    parameters.tcp_rates[0] = options.rate > 0.0 ? static_cast<float>(1.0 / options.rate) : 0.0f;
    int32_t smallest = std::min(width, height);
    if (options.tileSize > 0) {
        parameters.tile_size_on = OPJ_TRUE;
        parameters.cp_tdx = options.tileSize;
        parameters.cp_tdy = options.tileSize;
        // Tiles are transformed separately, so the shorter side of a tile can limit the levels
        // more than the picture does.
        smallest = std::min(smallest, options.tileSize);
    }
    // Every resolution level halves the picture: small images get fewer.
    int32_t resolutions = 1;
    // Stops once another halving would leave nothing: a shorter side of 10 gives 4 levels, 1 gives
    // 1, and 32 or more gives the full 6.
    while (resolutions < 6 && (smallest >> resolutions) > 0) {
        ++resolutions;
    }
    parameters.numresolution = resolutions;
    // The colour transform mixes three components, so it can't be on for grey.
    parameters.tcp_mct = components == 3 ? 1 : 0;

    std::vector<opj_image_cmptparm_t> componentParameters(static_cast<size_t>(components));
    for (opj_image_cmptparm_t& p : componentParameters) {
        std::memset(&p, 0, sizeof p);
        p.dx = 1;
        p.dy = 1;
        p.w = static_cast<OPJ_UINT32>(width);
        p.h = static_cast<OPJ_UINT32>(height);
        p.prec = 8;
        p.sgnd = 0;
    }
    ImagePtr image(opj_image_create(static_cast<OPJ_UINT32>(components), componentParameters.data(),
                                    components == 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY));
    if (!image) {
        return false;
    }
    // opj_image_create sizes the planes from the component parameters; the picture's own area must
    // be set here, since the encoder works from it.
    image->x0 = 0;
    image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(width);
    image->y1 = static_cast<OPJ_UINT32>(height);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (int32_t c = 0; c < components; ++c) {
        OPJ_INT32* target = image->comps[c].data;
        for (size_t i = 0; i < count; ++i) {
            // Takes one component out of the interleaved pixels: for RGB, component 1 of pixel 2
            // is byte 7.
            target[i] = pixels[i * static_cast<size_t>(components) + static_cast<size_t>(c)];
        }
    }

    CodecPtr codec(opj_create_compress(OPJ_CODEC_JP2));
    if (!codec) {
        return false;
    }
    SilenceCodec(codec.get());
    if (!opj_setup_encoder(codec.get(), &parameters, image.get())) {
        return false;
    }
    MallocBuffer block = MallocBuffer::Allocate(capacity);
    if (block.Data() == nullptr) {
        return false;
    }
    FixedWriter writer{block.Data(), capacity};
    StreamPtr stream(opj_stream_create(64 * 1024, OPJ_FALSE));
    if (!stream) {
        return false;
    }
    opj_stream_set_user_data(stream.get(), &writer, nullptr);
    opj_stream_set_write_function(stream.get(), WriteFixed);
    opj_stream_set_skip_function(stream.get(), SkipFixed);
    opj_stream_set_seek_function(stream.get(), SeekFixed);
    // The calls must run in this order, and the first failure skips the rest. A write that
    // WriteFixed refuses for lack of room makes them fail.
    if (!opj_start_compress(codec.get(), image.get(), stream.get()) ||
        !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get())) {
        return false;
    }
    // Flushes what the stream still buffers before the size is read.
    stream.reset();
    if (writer.size == 0) {
        return false;
    }
    // Copies just the bytes used, so the caller doesn't hold on to a block of the full capacity.
    output = MallocBuffer::CopyOf({block.Data(), writer.size});
    return !output.Empty();
}

}  // namespace Core
