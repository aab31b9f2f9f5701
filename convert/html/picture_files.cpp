/*
 * Saves a picture under a path and tells by a single bool whether that worked. The extension
 * chooses the way: JPEG files are encoded here with libjpeg, others go through the image's own
 * Save. JPEG has no transparency, so the pixels are laid over white before encoding. Errors from
 * libjpeg come back by a long jump, those of Save as exceptions or a status, and SavePicture
 * brings them together and clears up after a failure.
 */
#include "convert/html/picture_files.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>
#include <vector>

#include "convert/utf16_file_writer.h"
#include "engine/render/graphics/cairo_image.h"

namespace Converter::HtmlConverter {

namespace {

constexpr int kJpegQuality = 90;

// The manager has to stay the first member: libjpeg hands back a pointer to it, which OnJpegError
// casts to the whole struct.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg expects this handler not to return, so it jumps back into WriteJpeg.
void OnJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

// Keeps libjpeg's messages off the standard error stream.
void Silent(j_common_ptr) {}

// The rows of the picture as RGB over white.
std::vector<uint8_t> OverWhite(Graphics::Image& image) {
    const uint32_t width = image.GetWidth();
    const uint32_t height = image.GetHeight();
    // Allocated before the lock, so running out of memory does not leave the image locked.
    std::vector<uint8_t> rgb(size_t{width} * height * 3);
    const Graphics::LockedBits bits = image.LockBits(false);
    if (bits.second == nullptr)
        return {};
    for (uint32_t y = 0; y < height; ++y) {
        // Steps by the stride, which may be longer than the pixels of a row.
        const uint8_t* row = bits.second + static_cast<size_t>(bits.first) * y;
        uint8_t* out = rgb.data() + size_t{width} * 3 * y;
        for (uint32_t x = 0; x < width; ++x, out += 3) {
            uint32_t argb = 0;
            std::memcpy(&argb, row + 4 * x, 4);
            // Premultiplied: white shows through as much as the pixel lets it.
            const uint32_t clear = 255 - (argb >> 24);
            // Half-transparent red, 0x80800000, has clear = 127 and becomes 255, 127, 127. The
            // limit of 255 catches a colour larger than its alpha, which would otherwise wrap
            // round.
            out[0] = static_cast<uint8_t>(std::min<uint32_t>(((argb >> 16) & 0xFF) + clear, 255));
            out[1] = static_cast<uint8_t>(std::min<uint32_t>(((argb >> 8) & 0xFF) + clear, 255));
            out[2] = static_cast<uint8_t>(std::min<uint32_t>((argb & 0xFF) + clear, 255));
        }
    }
    image.UnlockBits();
    return rgb;
}

bool WriteJpeg(Graphics::Image& image, const std::filesystem::path& path) {
    const uint32_t width = image.GetWidth();
    const uint32_t height = image.GetHeight();
    if (width == 0 || height == 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return false;
    // Converted before the file is opened, so unreadable pixels do not leave an emptied file.
    std::vector<uint8_t> rgb = OverWhite(image);
    if (rgb.empty())
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // Zeroed, so destroying it is harmless even if creating it failed early.
    jpeg_compress_struct info{};
    JpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = OnJpegError;
    failure.manager.output_message = Silent;
    // Errors in the calls below arrive here. The file and the pixels are set before this point and
    // not reassigned after it, so both still hold their values after the jump.
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(file);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Reads the colour space set above and resets the quality, so it stands between the two.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // jpeg_write_scanlines moves next_scanline on, which ends the loop.
        JSAMPROW row = rgb.data() + static_cast<size_t>(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    // fclose stands first, so the file is closed even when the flush failed.
    return std::fclose(file) == 0 && flushed;
}

}  // namespace

bool SavePicture(Graphics::Image& image, const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    std::error_code error;
    // Looks at the path itself and not through a link, so a dangling link counts as existing and
    // is then refused for JPEG.
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path, error));
    bool saved = false;
    if (extension == ".jpeg" || extension == ".jpg") {
        saved = !existed || std::filesystem::is_regular_file(path, error) ? WriteJpeg(image, path)
                                                                          : false;
    } else {
        try {
            image.Save(path);
            auto* cairo = dynamic_cast<Graphics::CairoImage*>(&image);
            // A cairo image is asked for its status as well; for other kinds the file's presence
            // has to do.
            saved = (cairo == nullptr || cairo->GetLastStatus() == CAIRO_STATUS_SUCCESS) &&
                    std::filesystem::is_regular_file(path, error);
        } catch (const std::exception&) {
            saved = false;
        }
    }
    if (!saved)
        RemovePartialFile(path);
    return saved;
}

}  // namespace Converter::HtmlConverter
