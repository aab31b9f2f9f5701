/*
 * Caches the last evaluation of a function and derives its input and output counts from the domain
 * and range.
 */
#include "colour/function.h"

#include <utility>

namespace Core {

Function::~Function() = default;

// The lock is held during DoEvaluate, which therefore must not call Evaluate on the same object.
std::vector<float> Function::Evaluate(const std::vector<float>& input) {
    std::lock_guard guard(lock_);
    // Element-wise float comparison: 0.0 equals -0.0 and a NaN never compares equal.
    if (!cached_ || input != lastInput_) {
        std::vector<float> output = DoEvaluate(input);
        lastInput_ = input;
        lastOutput_ = std::move(output);
        cached_ = true;
    }
    return lastOutput_;
}

void Function::SetDomain(std::vector<float> domain) {
    inputCount_ = static_cast<int32_t>(domain.size() / 2);
    domain_ = std::move(domain);
}

// Without a range the count becomes 0, so a SetOutputCount has to come afterwards.
void Function::SetRange(std::optional<std::vector<float>> range) {
    outputCount_ = range ? static_cast<int32_t>(range->size() / 2) : 0;
    range_ = std::move(range);
}

}  // namespace Core
