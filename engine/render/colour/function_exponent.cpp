/*
 * Loads an exponent and two coefficient lists brought to one common length, then blends between
 * the lists by a power of the clipped input.
 */
#include "engine/render/colour/function_exponent.h"

#include <cmath>

#include "engine/base/runtime/core_exception.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

void FunctionExponent::Load(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                            FunctionLoadLimits& /*limits*/) {
    std::optional<float> exponent = PdfValues::Number(dictionary.GetObject("N"), file);
    // DoEvaluate reads the first domain pair, so a domain without one is refused here.
    if (!exponent || GetDomain().size() < 2)
        CORE_THROW(CObjects_Exception, 21, "Error while loading function");
    n_ = *exponent;
    int32_t outputs = GetOutputCount() > 0 ? GetOutputCount() : 1;
    if (auto c0 = PdfValues::Numbers(dictionary.GetObject("C0"), file)) {
        c0_ = std::move(*c0);
        outputs = static_cast<int32_t>(c0_.size());
    }
    if (auto c1 = PdfValues::Numbers(dictionary.GetObject("C1"), file)) {
        c1_ = std::move(*c1);
        outputs = static_cast<int32_t>(c1_.size());
    }
    // C0 [1] with C1 [1 1 1] becomes [1 0 0], while a C0 longer than C1 is cut. Equal lengths let
    // DoEvaluate index both lists with one counter.
    c0_.resize(static_cast<size_t>(outputs), 0.0f);
    c1_.resize(static_cast<size_t>(outputs), 1.0f);
    SetOutputCount(outputs);
}

std::vector<float> FunctionExponent::DoEvaluate(const std::vector<float>& input) {
    const float x = ClipToDomain(input, 0);
    // The power is taken in double and narrowed with overflow going to infinity.
    const float power = NarrowToFloat(std::pow(static_cast<double>(x), n_));
    std::vector<float> output(c0_.size());
    for (size_t i = 0; i < output.size(); ++i)
        output[i] = ClipToRange(c0_[i] + (c1_[i] - c0_[i]) * power, i);
    return output;
}

}  // namespace Core
