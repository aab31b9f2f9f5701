#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace Core {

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

private:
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

}  // namespace Core
