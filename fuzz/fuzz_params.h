#pragma once

// Shared by the codec fuzz targets: turns the leading bytes of an input into predictor
// parameters, including odd and invalid ones.

#include <cstddef>
#include <cstdint>

#include "engine/syntax/codecs/predictor_filter.h"

namespace FuzzParams {

inline constexpr size_t kHeaderBytes = 4;

inline Core::PredictorParams Predictor(const uint8_t* header) {
    static constexpr int32_t kPredictors[] = {1, 2, 10, 11, 12, 13, 14, 15, 3, 0, -1, 255};
    static constexpr int32_t kBits[] = {1, 2, 4, 8, 16, 3, 5, 12, 24, 32, 40, 0};
    Core::PredictorParams p;
    p.predictor = kPredictors[header[0] % std::size(kPredictors)];
    p.colors = header[1] % 6;  // 0 is invalid on purpose
    p.bitsPerComponent = kBits[header[2] % std::size(kBits)];
    p.columns = header[3] % 70;
    return p;
}

}  // namespace FuzzParams
