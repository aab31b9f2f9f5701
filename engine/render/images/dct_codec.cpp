/*
 * Decodes JPEG data to rows of 8-bit samples, reads JPEG headers alone, and encodes grey or RGB
 * pixels, all through libjpeg. Each public function checks its arguments and calls a wrapper that
 * owns the libjpeg object. A library error jumps back into that wrapper, which destroys the object
 * and returns false. Pixel and output blocks come from malloc and pass to the caller's
 * MallocBuffer on success.
 */
#include "engine/render/images/dct_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace Core {

namespace {

// Progressive files with thousands of tiny scans cost time without adding a picture.
constexpr int kMaxScans = 1000;

// The library knows only pub. It must stay the first member, because ErrorExit casts the pointer
// to it back to the whole struct to find the jump buffer.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg requires that its error exit does not return. The jump skips every frame in between, so
// setjmp must already have run in a wrapper that is still active.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings and traces are not shown.
void SilentMessage(j_common_ptr, int) {}
void SilentOutput(j_common_ptr) {}

// libjpeg calls this as progress monitor while it works through the scans; scan 1001 ends the
// decoding like any other error.
void LimitScans(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > kMaxScans) {
            ErrorExit(cinfo);
        }
    }
}

void InstallErrorManager(ErrorManager& errors) {
    // Fills in the whole table, so the three replacements have to come after it.
    jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.emit_message = SilentMessage;
    errors.pub.output_message = SilentOutput;
}

// Holds only trivially destructible state, since the library leaves through longjmp.
struct DecodeState {
    // A malloc block. It belongs to the caller once DecodeWithLibjpeg returns true, and is null
    // after a library error.
    uint8_t* pixels = nullptr;
    size_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;
};

// Checks the size twice: from the header, before the library allocates its working memory, and
// again from the final output dimensions.
bool DecodeWithLibjpeg(const uint8_t* data, size_t size, int64_t limit, DecodeState& state) {
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    // With the object zeroed, destroying it does no harm even when the error comes before creation
    // has finished.
    std::memset(&cinfo, 0, sizeof cinfo);
    InstallErrorManager(errors);
    cinfo.err = &errors.pub;
    // The second return, after an error. The pixel pointer lives in the caller's state and not in
    // a local variable, whose value could be lost by the jump. It may still be null here, which
    // free accepts.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        std::free(state.pixels);
        state.pixels = nullptr;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // Set only after creation, which clears the object apart from its error manager.
    progress.progress_monitor = LimitScans;
    cinfo.progress = &progress;
    cinfo.mem->max_memory_to_use = static_cast<long>(limit) * 2 + (16 << 20);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const int64_t bytes =
        DecodedImageBytes(cinfo.image_width, cinfo.image_height, cinfo.num_components, 8, limit);
    if (bytes < 0 || bytes > static_cast<int64_t>(kMaxCodecOutputSize)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    // The output fields are final only after the start call. An image of 100 x 50 with 3
    // components has rows of 300 bytes and 15000 bytes in all.
    const size_t rowBytes =
        static_cast<size_t>(cinfo.output_width) * static_cast<size_t>(cinfo.output_components);
    state.size = rowBytes * cinfo.output_height;
    if (state.size == 0 || static_cast<int64_t>(state.size) > limit) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    state.pixels = static_cast<uint8_t*>(std::malloc(state.size));
    if (state.pixels == nullptr) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // The library advances output_scanline with each row it delivers, and the row address follows
    // from it.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = state.pixels + rowBytes * cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            break;
        }
    }
    if (cinfo.output_scanline < cinfo.output_height) {
        // Only a suspending source stops early; ours never suspends, but leave no gap.
        std::memset(state.pixels + rowBytes * cinfo.output_scanline, 0,
                    rowBytes * (cinfo.output_height - cinfo.output_scanline));
    }
    state.width = static_cast<int32_t>(cinfo.output_width);
    state.height = static_cast<int32_t>(cinfo.output_height);
    state.components = cinfo.output_components;
    // Abort and not finish: finishing reads on to the end of the file and can raise an error
    // there, which would throw away a complete picture.
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Holds only trivially destructible state, since the library leaves through longjmp.
struct HeaderState {
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;
    // The colour space stored in the file, not the one a decoder would convert it to.
    J_COLOR_SPACE space = JCS_UNKNOWN;
    bool adobe = false;
};

// Stops after the header, so no pixel is decoded and no scan limit is needed.
bool ReadHeaderWithLibjpeg(const uint8_t* data, size_t size, HeaderState& state) {
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    std::memset(&cinfo, 0, sizeof cinfo);
    InstallErrorManager(errors);
    cinfo.err = &errors.pub;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    state.width = static_cast<int32_t>(cinfo.image_width);
    state.height = static_cast<int32_t>(cinfo.image_height);
    state.components = cinfo.num_components;
    state.space = cinfo.jpeg_color_space;
    state.adobe = cinfo.saw_Adobe_marker != 0;
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// A destination that grows a block of the C allocator, owned by this code and not by the
// library, so that an error in the middle of a frame frees it exactly once.
struct GrowingDestination {
    // First member, since the callbacks cast cinfo->dest back to this struct.
    jpeg_destination_mgr pub;
    uint8_t* data = nullptr;
    size_t capacity = 0;
    // Set by TermDestination; it stays 0 until a frame is finished.
    size_t size = 0;
};

// Nothing to do: EncodeWithLibjpeg sets the write position before compression starts.
void InitDestination(j_compress_ptr) {}

// Called when the block is full, so all of the old capacity is data. A block of 64 KiB becomes 128
// KiB, and writing goes on at offset 65536.
boolean EmptyDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<GrowingDestination*>(cinfo->dest);
    const size_t grown = dest->capacity * 2;
    if (grown > kMaxCodecOutputSize) {
        ErrorExit(reinterpret_cast<j_common_ptr>(cinfo));
    }
    auto* data = static_cast<uint8_t*>(std::realloc(dest->data, grown));
    // A failed realloc leaves the old block alive and still in dest->data, where EncodeJPEGPixels
    // frees it.
    if (data == nullptr) {
        ErrorExit(reinterpret_cast<j_common_ptr>(cinfo));
    }
    dest->pub.next_output_byte = data + dest->capacity;
    dest->pub.free_in_buffer = grown - dest->capacity;
    dest->data = data;
    dest->capacity = grown;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<GrowingDestination*>(cinfo->dest);
    // With a capacity of 131072 and 31072 bytes free, the file has 100000 bytes.
    dest->size = dest->capacity - dest->pub.free_in_buffer;
}

// Never frees dest.data: the block stays the caller's on success and on failure.
bool EncodeWithLibjpeg(const uint8_t* pixels, int32_t width, int32_t height, int32_t components,
                       int32_t quality, GrowingDestination& dest) {
    jpeg_compress_struct cinfo;
    ErrorManager errors;
    std::memset(&cinfo, 0, sizeof cinfo);
    InstallErrorManager(errors);
    cinfo.err = &errors.pub;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    dest.pub.init_destination = InitDestination;
    dest.pub.empty_output_buffer = EmptyDestination;
    dest.pub.term_destination = TermDestination;
    dest.pub.next_output_byte = dest.data;
    dest.pub.free_in_buffer = dest.capacity;
    cinfo.dest = &dest.pub;
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // Needs the input colour space set above, and resets the quality, so the quality must follow
    // it.
    jpeg_set_defaults(&cinfo);
    // A quality of -1, from an unknown index, keeps the library's default.
    if (quality > 0) {
        jpeg_set_quality(&cinfo, quality, TRUE);
    }
    jpeg_start_compress(&cinfo, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(components);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The library takes rows as non-const but only reads them.
        JSAMPROW row = const_cast<uint8_t*>(pixels) + rowBytes * cinfo.next_scanline;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Writes out what is still buffered and calls TermDestination, which sets dest.size.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

// The output is emptied first and stays empty on failure, while info is written only on success.
// Two components, for example, still decode, with the family None.
bool DecodeDCT(std::span<const uint8_t> data, MallocBuffer& output, ImageCodecInfo* info,
               const ImageDecodeLimits& limits) {
    output.Reset();
    if (data.size() < 2 || limits.maxBytes <= 0) {
        return false;
    }
    DecodeState state;
    if (!DecodeWithLibjpeg(data.data(), data.size(), limits.maxBytes, state)) {
        return false;
    }
    output.Reset(state.pixels, state.size);
    if (info != nullptr) {
        info->width = state.width;
        info->height = state.height;
        info->componentCount = state.components;
        info->bitsPerComponent = 8;
        info->family = state.components == 1   ? ImageColorFamily::Gray
                       : state.components == 3 ? ImageColorFamily::Rgb
                       : state.components == 4 ? ImageColorFamily::Cmyk
                                               : ImageColorFamily::None;
    }
    return true;
}

// Clears info first, so a failure leaves default values. The family depends on the stored colour
// space too: three components in an unknown space give None.
bool ReadDCTHeader(std::span<const uint8_t> data, ImageCodecInfo& info) {
    info = ImageCodecInfo{};
    HeaderState state;
    if (data.size() < 2 || !ReadHeaderWithLibjpeg(data.data(), data.size(), state))
        return false;
    info.width = state.width;
    info.height = state.height;
    info.componentCount = state.components;
    info.bitsPerComponent = 8;
    const bool rgb = state.components == 3 && (state.space == JCS_YCbCr || state.space == JCS_RGB);
    const bool cmyk = state.components == 4 && (state.space == JCS_CMYK || state.space == JCS_YCCK);
    info.family = state.components == 1 ? ImageColorFamily::Gray
                  : rgb                 ? ImageColorFamily::Rgb
                  : cmyk                ? ImageColorFamily::Cmyk
                                        : ImageColorFamily::None;
    return true;
}

// Adobe programs store CMYK inverted, so their marker in a four-component file is taken as the
// sign. Unreadable data gives false.
bool IsDCTInvertedCmyk(std::span<const uint8_t> data) {
    HeaderState state;
    return data.size() >= 2 && ReadHeaderWithLibjpeg(data.data(), data.size(), state) &&
           state.components == 4 && (state.space == JCS_CMYK || state.space == JCS_YCCK) &&
           state.adobe;
}

// Index 3 gives 60; -1 or 5 gives -1.
int32_t JpegQualityForIndex(int32_t qualityIndex) {
    static constexpr int32_t kQualities[] = {10, 20, 30, 60, 90};
    if (qualityIndex < 0 || qualityIndex >= static_cast<int32_t>(std::size(kQualities))) {
        return -1;
    }
    return kQualities[qualityIndex];
}

bool EncodeJPEGPixels(std::span<const uint8_t> pixels, int32_t width, int32_t height,
                      int32_t components, int32_t qualityIndex, MallocBuffer& output) {
    output.Reset();
    // Dividing avoids the overflow a product could have, and the earlier tests rule out a zero
    // divisor. An RGB image of 10 x 4 needs 120 bytes: 119 / 10 / 3 is 3, less than 4, and is
    // refused.
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION ||
        (components != 1 && components != 3) ||
        pixels.size() / static_cast<size_t>(width) / static_cast<size_t>(components) <
            static_cast<size_t>(height)) {
        return false;
    }
    GrowingDestination dest;
    dest.capacity = 64 * 1024;
    dest.data = static_cast<uint8_t*>(std::malloc(dest.capacity));
    if (dest.data == nullptr) {
        return false;
    }
    if (!EncodeWithLibjpeg(pixels.data(), width, height, components,
                           JpegQualityForIndex(qualityIndex), dest) ||
        dest.size == 0) {
        std::free(dest.data);
        return false;
    }
    // Gives back the unused tail. If that fails, the larger block is still valid and is handed
    // over as it is.
    if (auto* trimmed = static_cast<uint8_t*>(std::realloc(dest.data, dest.size))) {
        dest.data = trimmed;
    }
    output.Reset(dest.data, dest.size);
    return true;
}

}  // namespace Core
