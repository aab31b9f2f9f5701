#pragma once

#include <vector>

#include "engine/render/colour/function.h"

namespace Core {

class PDFObjectDictionary;

// An exponential interpolation function (type 2): y = C0 + (C1 - C0) × x^N of one input.
class FunctionExponent final : public Function {
public:
    FunctionExponent() : Function(kExponent) {}

    // After "Domain" and "Range": "N", "C0" and "C1". The outputs are as many as C1 has, else
    // C0, else the range's pairs, else 1; a shorter C0 is filled up with 0 and a shorter C1
    // with 1. Throws CObjects_Exception code 21 "Error while loading function" without "N" (or
    // with one that is no number) and without a domain pair.
    void Load(PDFObjectDictionary& dictionary, PDFObjectResolver& file, FunctionLoadLimits& limits);

    const std::vector<float>& GetC0() const noexcept { return c0_; }
    const std::vector<float>& GetC1() const noexcept { return c1_; }
    float GetN() const noexcept { return n_; }

protected:
    std::vector<float> DoEvaluate(const std::vector<float>& input) override;

private:
    std::vector<float> c0_;
    std::vector<float> c1_;
    float n_ = 0.0f;
};

}  // namespace Core
