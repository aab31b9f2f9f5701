/*
 * File bytes become ARGB pixels in steps: the file is read whole, its leading signature picks a
 * decoder, and the result is accepted only if its dimensions and pixel count agree.
 * ReadPictureFile ends in DecodePicture, and both report failure as an empty optional. The helpers
 * in PictureReaders serve the decoders.
 */
#include "engine/render/pictures/picture.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <new>
#include <system_error>

#include "engine/render/pictures/picture_readers.h"

namespace Core {

namespace PictureReaders {

// The sides must be checked beforehand, as a negative one would turn into a huge size_t. Width and
// height are set only once the memory is there, so a failed allocation leaves them as they were.
bool AllocatePixels(Picture& picture, int32_t width, int32_t height, uint32_t fill) {
    try {
        picture.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
    } catch (const std::bad_alloc&) {
        return false;
    }
    picture.width = width;
    picture.height = height;
    return true;
}

float DpiFromDotsPerMetre(double dotsPerMetre) {
    const double dpi = dotsPerMetre * 0.0254;
    // Written as a negated range so that NaN falls back to 96 as well, along with zero and
    // negative densities.
    if (!(dpi >= 1.0 && dpi < 1.0e6))
        return 96.0f;
    // A file keeps whole dots per metre, rounded or cut: a whole number of dots per inch whose
    // density lies within one dot of the one stored is that resolution (150 per inch is kept
    // as 5906 or 5905 per metre).
    const double whole = std::round(dpi);
    // For 5905 the dpi is 149.987, rounded to 150; 150 per inch is 5905.51 per metre, 0.51 away,
    // so 150 is returned. For 3000 the nearest whole value, 76, is about 7.9 away, so 76.2 stays.
    if (std::fabs(whole / 0.0254 - dotsPerMetre) < 1.0)
        return static_cast<float>(whole);
    return static_cast<float>(dpi);
}

}  // namespace PictureReaders

namespace {

// The length is passed in because some signatures contain a zero byte, where a C string would end.
bool StartsWith(std::span<const uint8_t> data, const char* signature, size_t length) {
    return data.size() >= length && std::memcmp(data.data(), signature, length) == 0;
}

}  // namespace

PictureFormat DetectPictureFormat(std::span<const uint8_t> data) {
    if (StartsWith(data, "\x89PNG\r\n\x1A\n", 8)) {
        return PictureFormat::Png;
    }
    if (StartsWith(data, "\xFF\xD8\xFF", 3)) {
        return PictureFormat::Jpeg;
    }
    // II marks little-endian and MM big-endian data; the number 42 ('*') is classic TIFF and 43
    // ('+') BigTIFF.
    if (StartsWith(data, "II*\0", 4) || StartsWith(data, "MM\0*", 4) ||
        StartsWith(data, "II+\0", 4) || StartsWith(data, "MM\0+", 4)) {
        return PictureFormat::Tiff;
    }
    if (StartsWith(data, "GIF87a", 6) || StartsWith(data, "GIF89a", 6)) {
        return PictureFormat::Gif;
    }
    if (StartsWith(data, "BM", 2)) {
        return PictureFormat::Bmp;
    }
    return PictureFormat::Unknown;
}

std::optional<Picture> DecodePicture(std::span<const uint8_t> data, const PictureLimits& limits) {
    Picture picture;
    bool decoded = false;
    picture.format = DetectPictureFormat(data);
    switch (picture.format) {
        case PictureFormat::Png:
            decoded = PictureReaders::ReadPng(data, limits, picture);
            break;
        case PictureFormat::Jpeg:
            decoded = PictureReaders::ReadJpeg(data, limits, picture);
            break;
        case PictureFormat::Tiff:
            decoded = PictureReaders::ReadTiff(data, limits, picture);
            break;
        case PictureFormat::Gif:
            decoded = PictureReaders::ReadGif(data, limits, picture);
            break;
        case PictureFormat::Bmp:
            decoded = PictureReaders::ReadBmp(data, limits, picture);
            break;
        case PictureFormat::Unknown:
            break;
    }
    // A decoder's success is not enough: callers index pixels by width and height, so the three
    // must agree.
    if (!decoded || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() !=
            static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
        return std::nullopt;
    }
    return picture;
}

std::optional<Picture> ReadPictureFile(const std::filesystem::path& path,
                                       const PictureLimits& limits) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // The size is tested before any memory is taken for it, and the error code form keeps a
    // missing file from throwing.
    if (error || size == 0 || size > static_cast<uint64_t>(limits.maxFileBytes)) {
        return std::nullopt;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // A file that shrank while it was read decodes from what was read.
    bytes.resize(static_cast<size_t>(stream.gcount()));
    return DecodePicture(bytes, limits);
}

}  // namespace Core
