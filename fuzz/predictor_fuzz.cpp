// Runs the PNG and TIFF predictors with arbitrary parameters over arbitrary rows; block and
// byte reads must agree.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/syntax/codecs/predictor_filter.h"
#include "fuzz/fuzz_params.h"

namespace {

// Two filters get the same parameters and the same bytes. One is drained with Read in 13-byte
// blocks and the other with NextByte, and the run aborts at the first difference in value or
// length. BytesFilter is the source below the predictor: it hands out the raw bytes through
// GetByte and answers -1 at the end. It keeps its own position, so each way of reading needs an
// instance of its own.
class BytesFilter : public Core::CPredictor_Filter {
public:
    BytesFilter(const Core::PredictorParams& params, const uint8_t* data, size_t size)
        : CPredictor_Filter(params), data_(data), size_(size) {}
    int32_t GetByte() override { return position_ < size_ ? data_[position_++] : -1; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < FuzzParams::kHeaderBytes) {
        return 0;
    }
    const Core::PredictorParams params = FuzzParams::Predictor(data);
    const uint8_t* body = data + FuzzParams::kHeaderBytes;
    const size_t bodySize = size - FuzzParams::kHeaderBytes;

    BytesFilter blocks(params, body, bodySize);
    std::vector<uint8_t> out;
    uint8_t chunk[13];
    for (size_t got; (got = blocks.Read(chunk, sizeof chunk)) > 0;) {
        out.insert(out.end(), chunk, chunk + got);
    }
    BytesFilter bytes(params, body, bodySize);
    size_t count = 0;
    for (int32_t c; (c = bytes.NextByte()) >= 0; ++count) {
        if (count >= out.size() || out[count] != c) {
            std::abort();
        }
    }
    // The loop stops only on surplus or differing bytes; byte reads that end early are caught
    // here.
    if (count != out.size()) {
        std::abort();
    }
    return 0;
}
