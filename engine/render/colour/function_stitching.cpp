/*
 * Evaluates a function of one input by choosing the subfunction whose interval holds the input,
 * mapping the input onto that subfunction's Encode pair and calling its Evaluate. Load creates the
 * subfunctions through Function::Create, passing on the same limits so that nested stitching
 * functions share one depth count. It leaves k - 1 bounds and at least 2k Encode values for k
 * functions, and DoEvaluate indexes by those counts without checking again.
 */
#include "engine/render/colour/function_stitching.h"

#include <cmath>
#include <stdexcept>

#include "engine/base/runtime/core_exception.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/syntax/objects/pdf_objects.h"

#define FUNCTION_LOAD_ERROR() CORE_THROW(CObjects_Exception, 21, "Error while loading function")

namespace Core {
namespace {

// Counts one level of nesting for the life of a scope.
class Nesting {
public:
    explicit Nesting(FunctionLoadLimits& limits) : limits_(limits) { ++limits_.depth; }
    // Runs also when a load error leaves the scope, so the shared depth is back at its former
    // level for whoever catches the error.
    ~Nesting() { --limits_.depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    FunctionLoadLimits& limits_;
};

}  // namespace

void FunctionStitching::Load(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                             FunctionLoadLimits& limits) {
    PDFObject* functions = dictionary.GetObject("Functions");
    if (functions == nullptr)
        FUNCTION_LOAD_ERROR();
    const PDFObjectArray* array = functions->AsArray(file);
    if (array == nullptr)
        FUNCTION_LOAD_ERROR();
    {
        Nesting nesting(limits);
        // The guard has already counted this level, so a depth equal to kMaxDepth still loads.
        if (limits.depth > FunctionLoadLimits::kMaxDepth)
            FUNCTION_LOAD_ERROR();
        for (size_t i = 0; i < array->GetCount(); ++i) {
            PDFObject* element = const_cast<PDFObject*>(array->Get(i))->Resolve(file);
            // Other kinds of element are left out altogether and do not count towards k, unlike an
            // empty result of Create, which keeps its place.
            if (element != nullptr &&
                (PDFObjectDictionary::ClassOf(*element) || PDFObjectStream::ClassOf(*element)))
                functions_.push_back(Function::Create(element, file, limits));
        }
    }
    const std::shared_ptr<Function>* first = nullptr;
    for (const auto& function : functions_) {
        if (function != nullptr) {
            first = &function;
            break;
        }
    }
    // Reached both for an empty list and for one that holds only empty entries.
    if (first == nullptr)
        throw std::out_of_range("invalid vector<T> subscript");
    SetOutputCount((*first)->GetOutputCount());

    PDFObject* bounds = dictionary.GetObject("Bounds");
    if (bounds == nullptr)
        FUNCTION_LOAD_ERROR();
    std::optional<std::vector<float>> boundValues = PdfValues::Numbers(bounds, file);
    if (!boundValues || boundValues->size() + 1 < functions_.size())
        FUNCTION_LOAD_ERROR();
    bounds_ = std::move(*boundValues);
    // At least one entry exists here, so the subtraction cannot wrap below zero. Surplus bounds
    // are dropped.
    bounds_.resize(functions_.size() - 1);

    PDFObject* encode = dictionary.GetObject("Encode");
    if (encode == nullptr)
        FUNCTION_LOAD_ERROR();
    std::optional<std::vector<float>> encodeValues = PdfValues::Numbers(encode, file);
    // The evaluation reads the first domain pair as the outer ends of the first and last
    // intervals.
    if (!encodeValues || encodeValues->size() < 2 * functions_.size() || GetDomain().size() < 2)
        FUNCTION_LOAD_ERROR();
    encode_ = std::move(*encodeValues);
}

std::vector<float> FunctionStitching::DoEvaluate(const std::vector<float>& input) {
    const float domain0 = GetDomain()[0];
    const float domain1 = GetDomain()[1];
    // An empty input throws std::out_of_range here.
    float x = input.at(0);
    // A NaN fails every comparison and would reach the last branch below, which for k = 2 needs a
    // second bound that does not exist.
    if (std::isnan(x))
        x = domain0;
    const size_t k = functions_.size();
    size_t chosen = 0;
    float low = domain0;
    float high = domain1;
    // With domain 0 to 1 and bounds 0.25 and 0.5, an input of 0.25 goes to function 1 over 0.25 to
    // 0.5, and 0.5 goes to function 2 over 0.5 to 1. A single function takes the whole domain.
    if (k > 1) {
        if (x < bounds_[0]) {
            high = bounds_[0];
        } else if (x >= bounds_[k - 2]) {
            chosen = k - 1;
            low = bounds_[k - 2];
        } else {
            // A value on a bound belongs to the function on its right.
            size_t j = 0;
            // Keeps the last bound not above x. The final bound is excluded, as the branch before
            // has dealt with it, so bounds_[j + 1] exists.
            for (size_t b = 0; b + 2 < k; ++b)
                if (x >= bounds_[b])
                    j = b;
            chosen = j + 1;
            low = bounds_[j];
            high = bounds_[j + 1];
        }
    }
    const float mapped = Interpolate(x, low, high, encode_[2 * chosen], encode_[2 * chosen + 1]);
    std::vector<float> output;
    if (const std::shared_ptr<Function>& function = functions_[chosen])
        output = function->Evaluate({mapped});
    else  // An element of an unsupported type has nothing to give.
        output.assign(static_cast<size_t>(GetOutputCount()), 0.0f);
    for (size_t i = 0; i < output.size(); ++i)
        output[i] = ClipToRange(output[i], i);
    return output;
}

}  // namespace Core
