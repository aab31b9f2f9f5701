// Decodes arbitrary fax data with parameters taken from the first bytes, and checks what must
// hold for any input: whole rows, pad bits of the background colour, Rows honoured without
// EndOfBlock, both entry points agreeing, and BlackIs1 giving the exact complement.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "engine/syntax/codecs/ccitt_fax_decoder.h"

namespace {

constexpr size_t kHeaderBytes = 6;

struct Params {
    int32_t k;
    bool endOfLine;
    bool encodedByteAlign;
    bool endOfBlock;
    bool blackIs1;
    int32_t columns;
    int32_t rows;
};

Params ReadParams(const uint8_t* h) {
    Params p;
    switch (h[0] % 4) {
        case 0:
            p.k = -1;
            break;
        case 1:
            p.k = 0;
            break;
        case 2:
            p.k = 1 + (h[0] / 4) % 8;
            break;
        default:
            p.k = static_cast<int8_t>(h[0]);
            break;
    }
    p.endOfLine = h[1] & 1;
    p.encodedByteAlign = h[1] & 2;
    p.endOfBlock = h[1] & 4;
    p.blackIs1 = h[1] & 8;
    // Small enough that the largest result stays far below the fuzzer's memory limit.
    p.columns = (h[2] | (h[3] << 8)) % 4100;
    p.rows = (h[4] | (h[5] << 8)) % 2000;
    if (h[1] & 16) {
        p.rows = -p.rows;  // refused by Setup
    }
    return p;
}

bool Setup(Core::CCITTFaxDecoder& state, const Params& p, bool blackIs1) {
    return Core::CCITTFaxDecoder::Setup(p.columns, p.endOfLine, &state, p.k, p.encodedByteAlign,
                                        p.rows, p.endOfBlock, blackIs1);
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeaderBytes) {
        return 0;
    }
    const Params p = ReadParams(data);
    const std::span<const uint8_t> body(data + kHeaderBytes, size - kHeaderBytes);

    Core::CCITTFaxDecoder state;
    if (!Setup(state, p, p.blackIs1)) {
        Check(p.rows < 0);
        return 0;
    }
    Core::MallocBuffer rows;
    const bool ok = Core::CCITTFaxDecoder::DecodeAll(&state, body, rows);
    const auto rowBytes = static_cast<size_t>(state.GetRowBytes());
    if (!ok) {
        Check(rows.Empty() && rows.Data() == nullptr);
    } else {
        Check(rows.Size() == rowBytes * static_cast<size_t>(state.GetRowsDecoded()));
        Check((rows.Data() == nullptr) == rows.Empty());
        if (!p.endOfBlock && p.rows > 0) {
            Check(state.GetRowsDecoded() <= p.rows);
        }
        // Pixels past the last column are background: 0 when black is 1, else 1.
        if (p.columns % 8 != 0) {
            const auto pad = static_cast<uint8_t>(0xFF >> (p.columns % 8));
            for (size_t i = rowBytes - 1; i < rows.Size(); i += rowBytes) {
                Check((rows.Data()[i] & pad) == (p.blackIs1 ? 0 : pad));
            }
        }
    }
    Core::CCITTFaxDecoder::Release(&state);

    // The C-style entry point gives the same bytes.
    Core::CCITTFaxDecoder again;
    Check(Setup(again, p, p.blackIs1));
    uint8_t* out = nullptr;
    int32_t outSize = -1;
    Check(Core::CCITTFaxDecoder::DecodeAll(&again, body.data(), static_cast<int32_t>(body.size()),
                                           &out, &outSize) == ok);
    Check(static_cast<size_t>(outSize) == rows.Size() &&
          (outSize == 0 || std::memcmp(out, rows.Data(), rows.Size()) == 0));
    std::free(out);

    // The other BlackIs1 gives the complement of every byte.
    Core::CCITTFaxDecoder flipped;
    Check(Setup(flipped, p, !p.blackIs1));
    Core::MallocBuffer complement;
    Check(Core::CCITTFaxDecoder::DecodeAll(&flipped, body, complement) == ok);
    Check(complement.Size() == rows.Size());
    for (size_t i = 0; i < rows.Size(); ++i) {
        Check(complement.Data()[i] == static_cast<uint8_t>(~rows.Data()[i]));
    }
    return 0;
}
