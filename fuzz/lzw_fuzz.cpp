// Decodes arbitrary LZW data with both EarlyChange values and a predictor, through the
// whole-buffer and the byte-by-byte paths, which must agree.

#include <cstdint>
#include <cstdlib>

#include "engine/syntax/codecs/lzw_filter.h"
#include "fuzz/fuzz_params.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < FuzzParams::kHeaderBytes) {
        return 0;
    }
    const Core::PredictorParams params = FuzzParams::Predictor(data);
    // The top bit of the byte that also gives the colour count: 0x83 means EarlyChange 0 and 131 %
    // 6 = 5 colours.
    const int32_t earlyChange = data[1] & 0x80 ? 0 : 1;
    const std::span<const uint8_t> body(data + FuzzParams::kHeaderBytes,
                                        size - FuzzParams::kHeaderBytes);

    Core::CLZW_Filter whole(params, earlyChange);
    Core::MallocBuffer decoded;
    const bool ok = whole.DecodeAll(body, decoded);

    Core::CLZW_Filter bytewise(params, earlyChange);
    bytewise.SetInput(body.data(), body.size());
    size_t count = 0;
    // A negative value ends the data. The size test comes first so that a longer bytewise result
    // aborts before it reads past the buffer.
    for (int32_t c; (c = bytewise.NextByte()) >= 0; ++count) {
        if (count >= decoded.Size() || decoded.Data()[count] != c) {
            std::abort();
        }
    }
    // Catches a bytewise result that stops short, and requires a bad code to be seen exactly when
    // DecodeAll failed. Bytes decoded before the damage must match as well.
    if (count != decoded.Size() || bytewise.BadCodeSeen() == ok) {
        std::abort();
    }
    return 0;
}
