#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Core {

class PDFObject;
class PDFObjectResolver;

// Limits that keep the load of one function tree finite on damaged files: how deeply stitching
// functions may nest and how many functions one tree may hold (a chain of stitching functions
// that name one another, or themselves, would otherwise never end).
struct FunctionLoadLimits {
    static constexpr int32_t kMaxDepth = 16;
    static constexpr int32_t kMaxFunctions = 4096;

    int32_t depth = 0;
    int32_t functions = 0;
};

// Base of the PDF functions (sampled, exponential, stitching, PostScript calculator): m inputs
// to n outputs. Evaluate keeps the last input and its output, so that evaluating again at the
// same point, the common case while shadings are filled and tints converted, costs one
// comparison. It is safe to call from several threads.
class Function {
public:
    enum FunctionType : int32_t {
        kSampled = 0,
        kExponent = 2,
        kStitching = 3,
        kPostScript = 4,
    };

    explicit Function(int32_t functionType) : functionType_(functionType) {}
    virtual ~Function();
    Function(const Function&) = delete;
    Function& operator=(const Function&) = delete;

    // A function of type 2 or 3 from its dictionary; empty for another or no "FunctionType"
    // (an integer held in the dictionary) and without "Domain". The kind's Load throws
    // CObjects_Exception code 21 "Error while loading function" for missing or unusable
    // entries; nothing is left behind then.
    static std::shared_ptr<Function> CreateFromDictionary(PDFObject* object,
                                                          PDFObjectResolver& file);
    // A function of type 0 or 4 from its stream; empty for another type and without "Domain"
    // or "Range".
    static std::shared_ptr<Function> CreateFromStream(PDFObject* object, PDFObjectResolver& file);
    // The rule for every entry whose value is a function: resolved through the file, a
    // dictionary goes to CreateFromDictionary, a stream to CreateFromStream; anything else (the
    // name Identity, a number) is no function.
    static std::shared_ptr<Function> Create(PDFObject* entry, PDFObjectResolver& file);
    // The same within the load of a function tree (stitching functions load their parts so).
    static std::shared_ptr<Function> Create(PDFObject* entry, PDFObjectResolver& file,
                                            FunctionLoadLimits& limits);

    // The outputs for the inputs: the kind's DoEvaluate, unless the input equals the last one
    // (the same count and every value equal as a float; a NaN equals nothing). An exception of
    // DoEvaluate passes on and leaves the cache as it was.
    virtual std::vector<float> Evaluate(const std::vector<float>& input);

    int32_t GetFunctionType() const noexcept { return functionType_; }
    int32_t GetInputCount() const noexcept { return inputCount_; }
    int32_t GetOutputCount() const noexcept { return outputCount_; }
    // Minimum and maximum of each input, in input order.
    const std::vector<float>& GetDomain() const noexcept { return domain_; }
    // Minimum and maximum of each output; none when the function has no Range.
    const std::optional<std::vector<float>>& GetRange() const noexcept { return range_; }

protected:
    // The kind's own evaluation; called only by Evaluate, under its lock.
    virtual std::vector<float> DoEvaluate(const std::vector<float>& input) = 0;

    // Set by the loaders: m and the domain's 2m values, n and the range's 2n values.
    void SetDomain(std::vector<float> domain);
    void SetRange(std::optional<std::vector<float>> range);
    void SetOutputCount(int32_t count) noexcept { outputCount_ = count; }

    // Input i held inside its domain pair; std::out_of_range when the input or the domain is
    // shorter.
    float ClipToDomain(const std::vector<float>& input, size_t i) const;
    // The value held inside output i's range pair; unchanged without one.
    float ClipToRange(float value, size_t i) const;

private:
    // The factories' common part: "Domain" and "Range", then the kind's Load.
    template <class Kind, class Source>
    static std::shared_ptr<Function> Build(Source& source, PDFObjectResolver& file,
                                           bool rangeRequired, FunctionLoadLimits& limits);

    int32_t functionType_;
    int32_t inputCount_ = 0;
    int32_t outputCount_ = 0;
    std::vector<float> domain_;
    std::optional<std::vector<float>> range_;

    std::mutex lock_;
    bool cached_ = false;  // Whether the last input and output hold an evaluation.
    std::vector<float> lastInput_;
    std::vector<float> lastOutput_;
};

// The linear map of x from [x0, x1] onto [y0, y1]: y0 at or below x0, y1 at or above x1 (so
// x1 = x0 never divides by zero).
inline float Interpolate(float x, float x0, float x1, float y0, float y1) {
    if (x <= x0)
        return y0;
    if (x >= x1)
        return y1;
    return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

// A double as a float; beyond the float range the infinity of its sign (the conversion itself
// would be undefined there).
inline float NarrowToFloat(double value) {
    constexpr double kLargest = 3.4028234663852886e38;
    if (value > kLargest)
        return __builtin_huge_valf();
    if (value < -kLargest)
        return -__builtin_huge_valf();
    return static_cast<float>(value);
}

// The value held inside [minimum, maximum]: the maximum when the value is not below it (a NaN
// too), otherwise the larger of the value and the minimum.
inline float ClipValue(float value, float minimum, float maximum) {
    if (!(value < maximum))
        return maximum;
    return value > minimum ? value : minimum;
}

}  // namespace Core
