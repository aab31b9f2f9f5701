/*
 * Chooses between the JPEG and JPEG 2000 decoders; data that neither test accepts clears the
 * output, so no earlier image is left in it.
 */
#include "images/image_decode.h"

#include "images/dct_codec.h"
#include "images/jpx_codec.h"

namespace Core {

bool DecodeImage(std::span<const uint8_t> data, MallocBuffer& output, ImageCodecInfo* info,
                 const ImageDecodeLimits& limits) {
    if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
        return DecodeDCT(data, output, info, limits);
    }
    if (IsJPEG2000Data(data)) {
        return DecodeJPX(data, output, info, limits);
    }
    output.Reset();
    return false;
}

}  // namespace Core
