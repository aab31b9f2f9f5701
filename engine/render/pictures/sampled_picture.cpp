/*
 * Turns the bytes of a picture file into engine images that keep the file's own components and
 * depth. The signature picks the path: JPEG data has its header checked and is then decoded by the
 * DCT codec, while PNG data goes through ReadPngSamples. Both paths end in NewImage, and a failure
 * at any step gives an empty result. The densities passed in reach only JPEG images; a PNG uses
 * those its reader found.
 */
#include "engine/render/pictures/sampled_picture.h"

#include <vector>

#include "engine/base/geometry/point.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/dct_codec.h"
#include "engine/render/images/image1.h"
#include "engine/render/pictures/picture_readers.h"
#include "engine/syntax/codecs/malloc_buffer.h"

namespace Core {

namespace {

constexpr int32_t kRelativeColorimetric = 1;

std::shared_ptr<Image1> NewImage(int32_t width, int32_t height, int32_t bits,
                                 std::shared_ptr<ColorSpace> space, std::vector<Math::Point> decode,
                                 bool interpolate, std::span<const uint8_t> samples, float dpiX,
                                 float dpiY) {
    auto image = std::make_shared<Image1>(width, height, bits, std::move(space), std::move(decode),
                                          kRelativeColorimetric, interpolate, false);
    // The samples must fill the image exactly. A negative size is ruled out first, since the cast
    // would turn it into a huge positive number.
    if (image->GetDataSize() < 0 || static_cast<uint64_t>(image->GetDataSize()) != samples.size())
        return nullptr;
    image->FillSamples(samples);
    image->SetResolution(dpiX, dpiY);
    return image;
}

std::optional<SampledPicture> JpegSamples(std::span<const uint8_t> data, float dpiX, float dpiY,
                                          const PictureLimits& limits) {
    ImageCodecInfo frame;
    // Reading the header first turns away colour families not kept here before the cost of a full
    // decode.
    if (!ReadDCTHeader(data, frame) ||
        (frame.family != ImageColorFamily::Gray && frame.family != ImageColorFamily::Cmyk))
        return std::nullopt;
    MallocBuffer decoded;
    ImageCodecInfo info;
    ImageDecodeLimits bounds;
    // Allows four bytes a pixel, enough for 8-bit CMYK: 16 pixels give 64 bytes. The comparison
    // keeps the product from overflowing.
    bounds.maxBytes = limits.maxPixels <= INT64_MAX / 4 ? limits.maxPixels * 4 : INT64_MAX;
    // The colour space is chosen from the header's family, so the decoded data must have the
    // component count that the header announced.
    if (!DecodeDCT(data, decoded, &info, bounds) || info.componentCount != frame.componentCount)
        return std::nullopt;
    const bool cmyk = frame.family == ImageColorFamily::Cmyk;
    std::vector<Math::Point> decode;
    // One reversed range for each CMYK component, so a stored 255 means no ink and a stored 0 full
    // ink. Otherwise the list stays empty.
    if (cmyk && IsDCTInvertedCmyk(data))
        decode.assign(4, Math::Point(1.0f, 0.0f));
    SampledPicture picture;
    picture.colour = NewImage(info.width, info.height, 8,
                              cmyk ? std::shared_ptr<ColorSpace>(ColorSpaceDeviceCmyk::GetShared())
                                   : std::shared_ptr<ColorSpace>(ColorSpaceDeviceGray::GetShared()),
                              std::move(decode), true,
                              std::span<const uint8_t>(decoded.Data(), decoded.Size()), dpiX, dpiY);
    if (picture.colour == nullptr)
        return std::nullopt;
    return picture;
}

std::optional<SampledPicture> PngSamples(std::span<const uint8_t> data,
                                         const PictureLimits& limits) {
    PictureReaders::PngSamples samples;
    if (!PictureReaders::ReadPngSamples(data, limits, samples))
        return std::nullopt;
    SampledPicture picture;
    picture.colour = NewImage(samples.width, samples.height, samples.bits,
                              samples.components == 1
                                  ? std::shared_ptr<ColorSpace>(ColorSpaceDeviceGray::GetShared())
                                  : std::shared_ptr<ColorSpace>(ColorSpaceDeviceRgb::GetShared()),
                              {}, true, samples.colour, samples.dpiX, samples.dpiY);
    if (picture.colour == nullptr)
        return std::nullopt;
    // The alpha becomes a grey image of the same size and depth, without interpolation. If it
    // cannot be built the whole result is dropped, so the colour is not returned as if it were
    // opaque.
    if (!samples.alpha.empty()) {
        picture.alpha =
            NewImage(samples.width, samples.height, samples.bits, ColorSpaceDeviceGray::GetShared(),
                     {}, false, samples.alpha, samples.dpiX, samples.dpiY);
        if (picture.alpha == nullptr)
            return std::nullopt;
    }
    return picture;
}

}  // namespace

std::optional<SampledPicture> ReadSampledPicture(std::span<const uint8_t> data, float dpiX,
                                                 float dpiY, const PictureLimits& limits) {
    switch (DetectPictureFormat(data)) {
        case PictureFormat::Jpeg:
            return JpegSamples(data, dpiX, dpiY, limits);
        case PictureFormat::Png:
            return PngSamples(data, limits);
        default:
            return std::nullopt;
    }
}

}  // namespace Core
