#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/images/image_codec_info.h"

namespace Core {

// The file formats a picture is decoded from.
enum class PictureFormat { Unknown, Png, Jpeg, Tiff, Gif, Bmp };

// A picture decoded from an image file (PNG, JPEG, TIFF, GIF or BMP, told by its first
// bytes): the first frame as straight (not premultiplied) 32-bit ARGB pixels, rows top to
// bottom, with the resolution the file states (96 dpi when it states none).
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    float dpiX = 96.0f;
    float dpiY = 96.0f;
    // Whether the file stores an alpha channel: PNG with alpha or a transparency chunk, TIFF
    // with an alpha sample, BMP with an alpha mask. Palette transparency of GIF is not one.
    bool hasAlpha = false;
    std::vector<uint32_t> pixels;  // width x height, 0xAARRGGBB
    // What the file was: a JPEG's pixels already went through a lossy encoder.
    PictureFormat format = PictureFormat::Unknown;
};

// Bounds for decoding untrusted image files; the fuzz target passes smaller ones.
struct PictureLimits {
    // Pixels of the picture (and of any frame or canvas the decoder builds on the way).
    int64_t maxPixels = kMaxImageBytes / 4;
    // Bytes of an image file read from disk.
    int64_t maxFileBytes = kMaxImageBytes;
};

// The format of image file data by its signature.
PictureFormat DetectPictureFormat(std::span<const uint8_t> data);

// Decodes image file data; nothing for data of no known format, data that does not decode, or
// a picture beyond the limits (checked before its pixels are allocated).
std::optional<Picture> DecodePicture(std::span<const uint8_t> data,
                                     const PictureLimits& limits = {});

// Reads and decodes an image file; nothing when it cannot be read or decoded.
std::optional<Picture> ReadPictureFile(const std::filesystem::path& path,
                                       const PictureLimits& limits = {});

}  // namespace Core
