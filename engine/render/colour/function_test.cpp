/*
 * Checks that Function::Evaluate keeps its last input and output, using a test function that
 * counts its real evaluations. An equal input must leave the counter alone, while a changed input,
 * a NaN or a failing input must raise it. The threaded test compares outputs only, since the
 * number of evaluations there depends on scheduling.
 */
#include "engine/render/colour/function.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Core {
namespace {

// out = (2 * in[0], count of inputs); counts its evaluations and fails on negative input.
class Doubling final : public Function {
public:
    Doubling() : Function(kExponent) {
        SetDomain({0, 1});
        SetRange(std::vector<float>{0, 2, 0, 10});
    }
    // Atomic because the threaded test evaluates one object from several threads.
    std::atomic<int> evaluations{0};
    bool slow = false;

protected:
    std::vector<float> DoEvaluate(const std::vector<float>& input) override {
        // Counted before the throw, so failed attempts show in the counter too.
        ++evaluations;
        if (!input.empty() && input[0] < 0)
            throw std::runtime_error("negative input");
        // A costly function, that evaluations on other threads overlap: the test's input.
        if (slow)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        // The second output tells {0.25} from {0.25, 0}, whose first outputs are both 0.5; a
        // wrongly reused result would show.
        return {input.empty() ? 0.0f : 2 * input[0], static_cast<float>(input.size())};
    }
};

TEST(FunctionCache, EvaluatesOnceForAnEqualInput) {
    Doubling f;
    EXPECT_EQ(f.GetFunctionType(), Function::kExponent);
    EXPECT_EQ(f.GetInputCount(), 1);
    EXPECT_EQ(f.GetOutputCount(), 2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Step {
        std::vector<float> input;
        int evaluationsAfter;
    };
    // The steps share one function, so their order matters: {0.25} is evaluated again at count 4
    // because {0.5, 0} has replaced it.
    const Step steps[] = {
        {{0.25f}, 1},
        {{0.25f}, 1},
        {{0.25f, 0.0f}, 2},   // Another count of values.
        {{0.25f, -0.0f}, 2},  // -0.0 equals 0.0.
        {{0.5f, 0.0f}, 3},
        {{0.25f}, 4},  // Only the last input is kept.
        {{nan}, 5},
        {{nan}, 6},  // A NaN never equals.
        {{}, 7},
        {{}, 7},
    };
    for (const Step& step : steps) {
        std::vector<float> output = f.Evaluate(step.input);
        EXPECT_EQ(f.evaluations, step.evaluationsAfter) << step.input.size();
        ASSERT_EQ(output.size(), 2u);
        EXPECT_EQ(output[1], static_cast<float>(step.input.size()));
    }
}

TEST(FunctionCache, TheFirstEvaluationIsNeverTakenFromTheEmptyCache) {
    Doubling f;
    // An empty input equals a default-built vector, so a cache that compared inputs without
    // knowing whether it was filled would answer here without evaluating.
    EXPECT_EQ(f.Evaluate({}), (std::vector<float>{0, 0}));
    EXPECT_EQ(f.evaluations, 1);
}

TEST(FunctionCache, AFailedEvaluationLeavesTheCache) {
    Doubling f;
    EXPECT_EQ(f.Evaluate({0.5f}), (std::vector<float>{1.0f, 1.0f}));
    EXPECT_THROW(f.Evaluate({-1.0f}), std::runtime_error);
    EXPECT_EQ(f.evaluations, 2);
    // The count stays at 2, which shows that the output for 0.5 outlived the failure.
    EXPECT_EQ(f.Evaluate({0.5f}), (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(f.evaluations, 2);
    // The failing input was not cached either: it fails again.
    EXPECT_THROW(f.Evaluate({-1.0f}), std::runtime_error);
}

TEST(FunctionCache, ThreadsAlwaysGetTheOutputOfTheirOwnInput) {
    Doubling f;
    f.slow = true;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&f, &wrong, t] {
            for (int i = 0; i < 200; ++i) {
                // Eight threads cycle through the same five inputs from shifted starts, so equal
                // and different inputs meet. Eighths are exact in binary, which lets the outputs
                // be compared with ==.
                const float x = static_cast<float>((t + i) % 5) / 8.0f;
                if (f.Evaluate({x}) != std::vector<float>{2 * x, 1.0f})
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace Core
