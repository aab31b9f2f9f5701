// Decodes arbitrary RunLength data and checks that encoding then decoding gives the input.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/syntax/codecs/run_length.h"

// The input is first decoded as it stands and the result dropped. It is then encoded and, if the
// encoder accepts it, the decoded copy must match it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    Core::MallocBuffer decoded;
    Core::DecodeRunLength(input, decoded);

    Core::MallocBuffer encoded;
    if (Core::EncodeRunLength(input, encoded)) {
        Core::MallocBuffer restored;
        // The encoding may take at most 2 * size + 1 bytes, so 7 for an input of 3.
        if (encoded.Size() > 2 * size + 1 || !Core::DecodeRunLength(encoded.Span(), restored) ||
            restored.Size() != size ||
            (size > 0 && std::memcmp(restored.Data(), data, size) != 0)) {
            std::abort();
        }
    }
    return 0;
}
