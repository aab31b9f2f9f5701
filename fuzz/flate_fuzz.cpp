// Inflates arbitrary bytes with and without a predictor, through the whole-buffer and the
// byte-by-byte paths, which must agree; and compresses them back.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "engine/base/runtime/input_buffer.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/codecs/flate_compress.h"
#include "engine/syntax/codecs/flate_filter.h"
#include "fuzz/fuzz_params.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < FuzzParams::kHeaderBytes) {
        return 0;
    }
    const Core::PredictorParams params = FuzzParams::Predictor(data);
    const std::span<const uint8_t> body(data + FuzzParams::kHeaderBytes,
                                        size - FuzzParams::kHeaderBytes);

    Core::CFlate_Filter whole(params);
    Core::MallocBuffer decoded;
    whole.DecodeMemory(body, decoded);

    Core::CFlate_Filter bytewise(params);
    bytewise.SetInput(body);
    size_t count = 0;
    for (int32_t c; (c = bytewise.NextByte()) >= 0; ++count) {
        if (count >= decoded.Size() || decoded.Data()[count] != c) {
            std::abort();
        }
    }
    if (count != decoded.Size()) {
        std::abort();
    }

    // Without a predictor the result is what zlib gives from all the data in one call.
    if (!whole.HasPredictor()) {
        z_stream z{};
        if (inflateInit(&z) == Z_OK) {
            std::vector<uint8_t> reference(decoded.Size() + 1);
            z.next_in = const_cast<Bytef*>(body.data());
            z.avail_in = static_cast<uInt>(body.size());
            z.next_out = reference.data();
            z.avail_out = static_cast<uInt>(reference.size());
            inflate(&z, Z_SYNC_FLUSH);
            const size_t made = reference.size() - z.avail_out;
            inflateEnd(&z);
            // An empty result may have no buffer at all.
            if (made != decoded.Size() ||
                (made > 0 && std::memcmp(reference.data(), decoded.Data(), made) != 0)) {
                std::abort();
            }
        }
    }

    // The same through input and output buffers.
    Core::MemoryInputBuffer source(body.data(), body.size());
    Core::CMemory_Output_Buffer sink(1024);
    Core::CFlate_Filter buffered(params);
    if (!buffered.DecodeToBuffer(&source, &sink) || sink.GetString() != decoded.View()) {
        std::abort();
    }

    uint8_t* compressed = nullptr;
    int32_t compressedSize = 0;
    if (Core::FlateCompress(body.data(), static_cast<int32_t>(body.size()), &compressed,
                            &compressedSize)) {
        Core::CFlate_Filter back;
        Core::MallocBuffer restored;
        if (!back.DecodeMemory({compressed, static_cast<size_t>(compressedSize)}, restored) ||
            restored.Size() != body.size() ||
            (!body.empty() && std::memcmp(restored.Data(), body.data(), body.size()) != 0)) {
            std::abort();
        }
        std::free(compressed);
    }
    return 0;
}
