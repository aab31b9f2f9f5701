/*
 * Compresses RGB rows to a JPEG in memory with libjpeg. The library reports errors through
 * callbacks, so OnError jumps back into EncodeJpeg, which then cleans up and returns an empty
 * vector.
 */
#include "app/shell/error_report/jpeg_picture.h"

#include <cstdio>
// The library's header needs the standard declarations first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>

namespace ErrorReport {

namespace {

// The manager must stay the first member: OnError receives a pointer to it and casts that to the
// whole structure to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void Silent(j_common_ptr) {}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const uint8_t* rgb, int width, int height) {
    if (rgb == nullptr || width <= 0 || height <= 0 || width > 65500 || height > 65500)
        return {};
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnError;
    error.manager.output_message = Silent;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Derives its defaults from in_color_space, so that must be set before.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // Computed as size_t because a row's offset can pass 32 bits: 65500 * 3 * 65500 is about 12.9
    // billion.
    const size_t stride = static_cast<size_t>(width) * 3;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + length);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

}  // namespace ErrorReport
