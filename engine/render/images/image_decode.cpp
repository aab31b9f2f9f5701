/*
 * Chooses a decoder from the leading bytes alone and returns its result unchanged, while the
 * C-style overload runs that same choice through CallCodec and then turns the reported colour
 * family into a colour space.
 */
#include "engine/render/images/image_decode.h"

#include "engine/render/colour/color_space.h"
#include "engine/render/images/dct_codec.h"
#include "engine/render/images/image_color_space.h"
#include "engine/render/images/jpx_codec.h"

namespace Core {

bool DecodeImage(std::span<const uint8_t> data, MallocBuffer& output, ImageCodecInfo* info,
                 const ImageDecodeLimits& limits) {
    // The size test comes first so that shorter data is not read past its end.
    if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
        return DecodeDCT(data, output, info, limits);
    }
    if (IsJPEG2000Data(data)) {
        return DecodeJPX(data, output, info, limits);
    }
    // No decoder runs on this path, so a reused buffer would otherwise keep its old bytes.
    output.Reset();
    return false;
}

bool DecodeImage(const uint8_t* data, int32_t size, uint8_t** output, int32_t* outputSize,
                 std::shared_ptr<ColorSpace>* colorSpace) {
    ImageCodecInfo info;
    const bool ok = CallCodec(data, size, output, outputSize,
                              [&](std::span<const uint8_t> in, MallocBuffer& out) {
                                  // Fills `info`, which is read once CallCodec has returned; the
                                  // default limits apply.
                                  return DecodeImage(in, out, &info);
                              });
    if (ok && colorSpace != nullptr) {
        if (std::shared_ptr<ColorSpace> space = MakeImageColorSpace(info.family)) {
            *colorSpace = std::move(space);
        }
    }
    return ok;
}

}  // namespace Core
