/*
 * Builds functions from PDF objects and evaluates them behind a one-entry cache. Creation resolves
 * the entry, picks the kind from the object's class and type number, and sets domain and range
 * before the kind's Load, which may read them through the base. One limits object is passed by
 * reference down a tree, so nested creations add to the same count. Evaluation runs under the
 * object's lock and reaches DoEvaluate when the input differs from the last one.
 */
#include "engine/render/colour/function.h"

#include <utility>

#include "engine/base/runtime/core_exception.h"
#include "engine/render/colour/function_exponent.h"
#include "engine/render/colour/function_post_script.h"
#include "engine/render/colour/function_sampled.h"
#include "engine/render/colour/function_stitching.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

// "FunctionType", an integer held directly in the dictionary.
std::optional<int64_t> FunctionTypeOf(const PDFObject* value) {
    if (value == nullptr || !PDFObjectInt::ClassOf(*value))
        return std::nullopt;
    return static_cast<const PDFObjectInt*>(value)->GetInteger();
}

// "Domain" and "Range" as numbers, held directly.
std::optional<std::vector<float>> Interval(const PDFObject* value, PDFObjectResolver& file) {
    // An empty array is not a missing one: a calculator function with "Domain [ ]" still loads and
    // takes zero inputs.
    if (value == nullptr || !PDFObjectArray::ClassOf(*value))
        return std::nullopt;
    return PdfValues::Numbers(value, file);
}

}  // namespace

template <class Kind, class Source>
std::shared_ptr<Function> Function::Build(Source& source, PDFObjectResolver& file,
                                          bool rangeRequired, FunctionLoadLimits& limits) {
    std::optional<std::vector<float>> domain = Interval(source.GetObject("Domain"), file);
    if (!domain)
        return nullptr;
    std::optional<std::vector<float>> range = Interval(source.GetObject("Range"), file);
    if (rangeRequired && !range)
        return nullptr;
    // Counted before the kind's Load, so parts loaded from inside it add to a total that already
    // includes their parent. Function 4096 passes and the next one throws.
    if (++limits.functions > FunctionLoadLimits::kMaxFunctions)
        CORE_THROW(CObjects_Exception, 21, "Error while loading function");
    auto function = std::make_shared<Kind>();
    Function& base = *function;
    base.SetDomain(std::move(*domain));
    base.SetRange(std::move(range));
    function->Load(source, file, limits);
    return function;
}

Function::~Function() = default;

std::shared_ptr<Function> Function::CreateFromDictionary(PDFObject* object,
                                                         PDFObjectResolver& file) {
    FunctionLoadLimits limits;
    return Create(object, file, limits);
}

std::shared_ptr<Function> Function::CreateFromStream(PDFObject* object, PDFObjectResolver& file) {
    FunctionLoadLimits limits;
    return Create(object, file, limits);
}

std::shared_ptr<Function> Function::Create(PDFObject* entry, PDFObjectResolver& file) {
    FunctionLoadLimits limits;
    return Create(entry, file, limits);
}

std::shared_ptr<Function> Function::Create(PDFObject* entry, PDFObjectResolver& file,
                                           FunctionLoadLimits& limits) {
    PDFObject* object = entry == nullptr ? nullptr : entry->Resolve(file);
    if (object == nullptr)
        return nullptr;
    if (PDFObjectDictionary::ClassOf(*object)) {
        auto& dictionary = static_cast<PDFObjectDictionary&>(*object);
        // A missing or non-integer type becomes -1, which matches no case and so gives no
        // function.
        switch (FunctionTypeOf(dictionary.GetObject("FunctionType")).value_or(-1)) {
            case kExponent:
                return Build<FunctionExponent>(dictionary, file, false, limits);
            case kStitching:
                return Build<FunctionStitching>(dictionary, file, false, limits);
            default:
                return nullptr;
        }
    }
    if (PDFObjectStream::ClassOf(*object)) {
        auto& stream = static_cast<PDFObjectStream&>(*object);
        switch (FunctionTypeOf(stream.GetObject("FunctionType")).value_or(-1)) {
            case kSampled:
                // Stream kinds need "Range" because it supplies their output count; an exponential
                // function can derive its count from C0 and C1.
                return Build<FunctionSampled>(stream, file, true, limits);
            case kPostScript:
                return Build<FunctionPostScript>(stream, file, true, limits);
            default:
                return nullptr;
        }
    }
    return nullptr;
}

std::vector<float> Function::Evaluate(const std::vector<float>& input) {
    // Held through DoEvaluate and the copy of the result, so DoEvaluate must not call Evaluate on
    // the same object: the mutex is not recursive.
    std::lock_guard guard(lock_);
    // Element-wise float comparison: 0.0 equals -0.0 and a NaN never compares equal.
    if (!cached_ || input != lastInput_) {
        // Computed into a local first, so a throwing DoEvaluate cannot pair the new input with the
        // old output.
        std::vector<float> output = DoEvaluate(input);
        lastInput_ = input;
        lastOutput_ = std::move(output);
        // Without this flag, the first call with an empty input would match the initially empty
        // lastInput_ and return no outputs.
        cached_ = true;
    }
    return lastOutput_;
}

void Function::SetDomain(std::vector<float> domain) {
    // The size is read before the move empties the vector. An unpaired last value adds no input:
    // five values count as two.
    inputCount_ = static_cast<int32_t>(domain.size() / 2);
    domain_ = std::move(domain);
}

void Function::SetRange(std::optional<std::vector<float>> range) {
    outputCount_ = range ? static_cast<int32_t>(range->size() / 2) : 0;
    range_ = std::move(range);
}

float Function::ClipToDomain(const std::vector<float>& input, size_t i) const {
    return ClipValue(input.at(i), domain_.at(2 * i), domain_.at(2 * i + 1));
}

float Function::ClipToRange(float value, size_t i) const {
    // With four range values, output 1 uses indices 2 and 3, while output 2 would need index 5 and
    // passes through unclipped.
    if (!range_ || 2 * i + 1 >= range_->size())
        return value;
    return ClipValue(value, (*range_)[2 * i], (*range_)[2 * i + 1]);
}

}  // namespace Core
