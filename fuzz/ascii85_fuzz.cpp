// Decodes arbitrary ASCII85 text and checks that encoding then decoding gives the input.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/syntax/codecs/ascii85.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    Core::MallocBuffer decoded;
    Core::DecodeASCII85(input, decoded);

    Core::MallocBuffer encoded;
    if (Core::EncodeASCII85(input, encoded)) {
        Core::MallocBuffer restored;
        if (!Core::DecodeASCII85(encoded.Span(), restored) || restored.Size() != size ||
            (size > 0 && std::memcmp(restored.Data(), data, size) != 0)) {
            std::abort();
        }
    }
    return 0;
}
