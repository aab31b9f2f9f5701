#pragma once

#include <memory>
#include <vector>

#include "engine/render/colour/function.h"

namespace Core {

class PDFObjectDictionary;

// A stitching function (type 3): k functions of one input, each over its subdomain between
// the bounds, its input mapped onto its Encode pair.
class FunctionStitching final : public Function {
public:
    FunctionStitching() : Function(kStitching) {}

    // After "Domain" and "Range": "Functions", "Bounds" and "Encode". Throws
    // CObjects_Exception code 21 "Error while loading function" without one of them, for
    // fewer than k - 1 bounds or 2k Encode values, without a domain pair, and when the tree of
    // functions nests too deeply or grows too large (a stitching function that names itself);
    // std::out_of_range when "Functions" yields no function. The outputs are those of the
    // first function.
    void Load(PDFObjectDictionary& dictionary, PDFObjectResolver& file, FunctionLoadLimits& limits);

    // In "Functions" order; an element of an unsupported type is an empty entry.
    const std::vector<std::shared_ptr<Function>>& GetFunctions() const noexcept {
        return functions_;
    }
    const std::vector<float>& GetBounds() const noexcept { return bounds_; }
    const std::vector<float>& GetEncode() const noexcept { return encode_; }

protected:
    std::vector<float> DoEvaluate(const std::vector<float>& input) override;

private:
    std::vector<std::shared_ptr<Function>> functions_;
    std::vector<float> bounds_;
    std::vector<float> encode_;
};

}  // namespace Core
