// The four kinds of PDF function: loading from their objects and evaluating.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/render/colour/function.h"
#include "engine/render/colour/function_exponent.h"
#include "engine/render/colour/function_post_script.h"
#include "engine/render/colour/function_sampled.h"
#include "engine/render/colour/function_stitching.h"
#include "engine/render/colour/test_resource_context.h"

namespace Core {
namespace {

using Testing::MemoryFile;
using Testing::ObjectText;

class Functions : public ::testing::Test {
protected:
    std::shared_ptr<Function> Make(std::string_view text) {
        objects_.push_back(ObjectText::Parse(text));
        return Function::Create(objects_.back().get(), file_);
    }
    // A sampled function stream with binary sample bytes.
    std::shared_ptr<Function> Sampled(std::string_view dictionary, const std::string& samples) {
        auto stream = std::make_unique<PDFObjectStream>(samples);
        auto entries = ObjectText::Parse(dictionary);
        for (const auto& [key, value] : static_cast<PDFObjectDictionary&>(*entries).GetEntries())
            stream->SetObject(key, *value);
        objects_.push_back(std::move(stream));
        return Function::Create(objects_.back().get(), file_);
    }
    static void ExpectLoadError(const std::function<void()>& load) {
        try {
            load();
            ADD_FAILURE() << "no error";
        } catch (const CObjects_Exception& e) {
            EXPECT_EQ(e.GetCode(), 21);
            EXPECT_NE(std::string(e.what()).find("Error while loading function"),
                      std::string::npos);
        }
    }

    MemoryFile file_;
    std::vector<std::unique_ptr<PDFObject>> objects_;
};

TEST_F(Functions, FactoriesGiveNoFunctionForWhatTheyDoNotKnow) {
    const char* none[] = {
        "/Identity",
        "1",
        "<< /FunctionType 2 /N 1 >>",                         // no Domain
        "<< /FunctionType 5 /Domain [0 1] >>",                // no such type
        "<< /FunctionType 2.0 /Domain [0 1] /N 1 >>",         // a real is no type
        "<< /FunctionType 0 /Domain [0 1] /Range [0 1] >>",   // a sampled function is a stream
        "<< /FunctionType 4 /Domain [0 1] >> stream({})",     // no Range
        "<< /FunctionType 2 /Domain [0 1] /N 1 >> stream()",  // an exponential one is no stream
    };
    for (const char* text : none)
        EXPECT_EQ(Make(text), nullptr) << text;
    file_.Put(5, "<< /FunctionType 2 /Domain [0 1] /N 1 >>");
    auto referenced = Make("5 0 R");
    ASSERT_NE(referenced, nullptr);
    EXPECT_EQ(referenced->GetFunctionType(), Function::kExponent);
}

TEST_F(Functions, SampledFunctionsInterpolateBetweenTheirSamples) {
    auto f = Sampled("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >>",
                     std::string("\x00\xFF", 2));
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->Evaluate({0.5f})[0], 0.5f);  // Encode [0 1] and Decode the range.
    EXPECT_FLOAT_EQ(f->Evaluate({1.0f})[0], 1.0f);  // At the maximum the last sample alone.
    EXPECT_FLOAT_EQ(f->Evaluate({7.0f})[0], 1.0f);  // Held inside the domain.
    EXPECT_FLOAT_EQ(f->Evaluate({-1.0f})[0], 0.0f);
    EXPECT_THROW(f->Evaluate({}), std::out_of_range);

    // Two inputs, two outputs: the first input varies fastest, outputs of a point together.
    auto grid = Sampled(
        "<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1 0 10] /Size [2 2] /BitsPerSample 8 "
        "/Decode [0 1 0 10] >>",
        std::string("\x00\x00\xFF\x33\x00\x66\xFF\xFF", 8));
    const std::vector<float> corner = grid->Evaluate({1, 0});
    EXPECT_FLOAT_EQ(corner[0], 1.0f);
    EXPECT_FLOAT_EQ(corner[1], 2.0f);
    const std::vector<float> middle = grid->Evaluate({0.5f, 0.5f});
    EXPECT_FLOAT_EQ(middle[0], 0.5f);
    EXPECT_NEAR(middle[1], (0 + 2 + 4 + 10) / 4.0f, 1e-5);
}

TEST_F(Functions, SampledFunctionsReadEverySampleWidth) {
    struct Case {
        int bits;
        std::string bytes;
        std::vector<uint32_t> samples;
    };
    const Case cases[] = {
        {1, "\xA0", {1, 0, 1, 0}},
        {2, "\x1B", {0, 1, 2, 3}},
        {4, "\x12\x3F", {1, 2, 3, 15}},
        {8, "\x05\xFA", {5, 250}},
        {12, "\x12\x34\x56", {0x123, 0x456}},
        {16, "\x12\x34\xFF\xFE", {0x1234, 0xFFFE}},
        {24, "\x01\x02\x03\xFF\xFF\xFF", {0x010203, 0xFFFFFF}},
        {32, std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\x01", 8), {0xFFFFFFFFu, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        auto f = std::dynamic_pointer_cast<FunctionSampled>(
            Sampled("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [" +
                        std::to_string(c.samples.size()) + "] /BitsPerSample " +
                        std::to_string(c.bits) + " >>",
                    c.bytes));
        ASSERT_NE(f, nullptr);
        for (size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_EQ(f->ReadSample(i), c.samples[i]) << i;
    }
    // 32 bits: the largest sample decodes to the Decode maximum, 0 to its minimum.
    auto wide = Sampled(
        "<< /FunctionType 0 /Domain [0 1] /Range [0 100] /Decode [10 90] /Size [2] "
        "/BitsPerSample 32 >>",
        std::string("\x00\x00\x00\x00\xFF\xFF\xFF\xFF", 8));
    EXPECT_FLOAT_EQ(wide->Evaluate({0})[0], 10.0f);
    EXPECT_FLOAT_EQ(wide->Evaluate({1})[0], 90.0f);
}

TEST_F(Functions, SampledFunctionsThatCannotBeReadSafelyAreRejected) {
    const std::string four(4, '\x10');
    struct Case {
        const char* dictionary;
        std::string samples;
    };
    const Case cases[] = {
        {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /BitsPerSample 8 >>", four},  // no Size
        {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [4] >>", four},         // no width
        {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [5] /BitsPerSample 8 >>", four},
        {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [4 1] /BitsPerSample 8 >>", four},
        {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [0] /BitsPerSample 8 >>", four},
        {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [-4] /BitsPerSample 8 >>", four},
        {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [4] /BitsPerSample 3 >>", four},
        {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [4.5] /BitsPerSample 8 >>", four},
        {"<< /FunctionType 0 /Domain [] /Range [0 1] /Size [] /BitsPerSample 8 >>", four},
        {"<< /FunctionType 0 /Domain [0 1] /Range [] /Size [4] /BitsPerSample 8 >>", four},
        // Sizes whose product overflows any integer.
        {"<< /FunctionType 0 /Domain [0 1 0 1 0 1] /Range [0 1] /Size [2147483647 2147483647 "
         "2147483647] /BitsPerSample 32 >>",
         four},
        // Seventeen inputs.
        {"<< /FunctionType 0 /Domain [0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 "
         "0 1 0 1] /Range [0 1] /Size [1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1] /BitsPerSample 8 >>",
         four},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dictionary);
        ExpectLoadError([&] { Sampled(c.dictionary, c.samples); });
    }
    // Encode and Decode that are too short are replaced by their defaults.
    auto f = std::dynamic_pointer_cast<FunctionSampled>(Sampled(
        "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [4] /BitsPerSample 8 /Encode [0] "
        "/Decode [1] >>",
        four));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetEncode(), (std::vector<float>{0, 3}));
    EXPECT_EQ(f->GetDecode(), (std::vector<float>{0, 1}));
}

TEST_F(Functions, ExponentialFunctions) {
    auto square = Make("<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 2 >>");
    EXPECT_FLOAT_EQ(square->Evaluate({0.5f})[0], 0.25f);
    // Without C0, C1 and Range: one output, x^N.
    auto bare = Make("<< /FunctionType 2 /Domain [0 10] /N 3 >>");
    EXPECT_EQ(bare->GetOutputCount(), 1);
    EXPECT_FLOAT_EQ(bare->Evaluate({2})[0], 8.0f);
    EXPECT_FLOAT_EQ(bare->Evaluate({20})[0], 1000.0f);  // Held inside the domain.
    // C1 sets the count; a shorter C0 is filled with 0; the range holds each output.
    auto mixed =
        Make("<< /FunctionType 2 /Domain [0 1] /Range [0 0.5 0 1 0 1] /C0 [1] /C1 [1 1 1] /N 1 >>");
    EXPECT_EQ(mixed->Evaluate({0.25f}), (std::vector<float>{0.5f, 0.25f, 0.25f}));
    ExpectLoadError([&] { Make("<< /FunctionType 2 /Domain [0 1] >>"); });
    ExpectLoadError([&] { Make("<< /FunctionType 2 /Domain [0 1] /N /Two >>"); });
    ExpectLoadError([&] { Make("<< /FunctionType 2 /Domain [] /N 1 >>"); });
}

TEST_F(Functions, StitchingChoosesTheFunctionOfTheSubdomain) {
    // f0 maps t to t, f1 to 10 + t; the second half's Encode runs from 1 down to 0.
    auto f = Make(
        "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 1 0] /Functions [<< "
        "/FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> << /FunctionType 2 /Domain [0 1] "
        "/C0 [10] /C1 [11] /N 1 >>] >>");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetOutputCount(), 1);
    struct Case {
        float x, y;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.25f, 0.5f}, Case{0.5f, 11.0f},
                          Case{0.75f, 10.5f}, Case{1.0f, 10.0f},
                          // Outside the domain: held at the ends of the first and last part.
                          Case{-3.0f, 0.0f}, Case{4.0f, 10.0f}}) {
        EXPECT_FLOAT_EQ(f->Evaluate({c.x})[0], c.y) << c.x;
    }
}

TEST_F(Functions, StitchingLoadErrors) {
    const char* f = "<< /FunctionType 2 /Domain [0 1] /N 1 >>";
    ExpectLoadError([&] { Make("<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] >>"); });
    ExpectLoadError([&] {
        Make(std::string("<< /FunctionType 3 /Domain [0 1] /Encode [0 1] /Functions [") + f +
             "] >>");
    });
    ExpectLoadError([&] {
        Make(std::string("<< /FunctionType 3 /Domain [0 1] /Bounds [] /Functions [") + f + "] >>");
    });
    ExpectLoadError([&] {  // Two functions need one bound and four Encode values.
        Make(std::string("<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1 0 1] "
                         "/Functions [") +
             f + f + "] >>");
    });
    ExpectLoadError([&] {
        Make(std::string("<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1] "
                         "/Functions [") +
             f + f + "] >>");
    });
    EXPECT_THROW(Make("<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [1 "
                      "/X] >>"),
                 std::out_of_range);
    // An element of an unsupported type is an empty entry: never evaluated, no output count.
    auto gap = std::dynamic_pointer_cast<FunctionStitching>(
        Make(std::string("<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] "
                         "/Functions [<< /FunctionType 7 /Domain [0 1] >> << /FunctionType 2 "
                         "/Domain [0 1] /C0 [0 0] /C1 [1 1] /N 1 >>] >>")));
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->GetFunctions()[0], nullptr);
    EXPECT_EQ(gap->GetOutputCount(), 2);
    EXPECT_EQ(gap->Evaluate({0.25f}), (std::vector<float>{0, 0}));
    EXPECT_EQ(gap->Evaluate({0.75f}), (std::vector<float>{0.5f, 0.5f}));
}

TEST_F(Functions, StitchingFunctionsThatNameThemselvesStopAtLoad) {
    // Directly, and through a chain of two.
    file_.Put(1, "<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [1 0 R] >>");
    file_.Put(2, "<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [3 0 R] >>");
    file_.Put(3, "<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [2 0 R] >>");
    ExpectLoadError([&] { Make("1 0 R"); });
    ExpectLoadError([&] { Make("2 0 R"); });
    // A tree that shares one part many times over would grow without end as well.
    std::string wide = "[";
    for (int i = 0; i < 64; ++i)
        wide += " 4 0 R";
    wide += "]";
    file_.Put(4, "<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [5 0 R] >>");
    file_.Put(
        5, "<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions " + wide + " >>");
    ExpectLoadError([&] { Make("4 0 R"); });
}

TEST_F(Functions, CalculatorFunctionsRunTheirProgram) {
    auto add = Make("<< /FunctionType 4 /Domain [] /Range [0 10] >> stream({ 2 3 add })");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->Evaluate({}), std::vector<float>{5.0f});
    // Inputs in order, the last on top; the top of the stack is the last output, held inside
    // its own range pair.
    auto swap = Make("<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 0.5] >> stream({ exch })");
    EXPECT_EQ(swap->Evaluate({0.25f, 0.75f}), (std::vector<float>{0.75f, 0.25f}));
    EXPECT_EQ(swap->Evaluate({0.75f, 0.25f}), (std::vector<float>{0.25f, 0.5f}));
    // Text after a zero byte is not part of the program; a broken program gives zeros.
    auto stopped =
        Make(std::string("<< /FunctionType 4 /Domain [0 1] /Range [0 9] >> stream({ 1 "
                         "add }\0 junk)",
                         sizeof("<< /FunctionType 4 /Domain [0 1] /Range [0 9] >> "
                                "stream({ 1 add }\0 junk)") -
                             1));
    EXPECT_EQ(stopped->Evaluate({0.5f}), std::vector<float>{1.5f});
    auto broken = Make("<< /FunctionType 4 /Domain [0 1] /Range [0 9 0 9] >> stream({ 1 oops })");
    EXPECT_EQ(std::static_pointer_cast<FunctionPostScript>(broken)->GetProgram(), nullptr);
    EXPECT_EQ(broken->Evaluate({0.5f}), (std::vector<float>{0, 0}));
    // Fewer values than outputs: an error that leaves the function usable.
    auto shortStack = Make("<< /FunctionType 4 /Domain [0 1] /Range [0 9 0 9] >> stream({ })");
    EXPECT_THROW(shortStack->Evaluate({0.5f}), std::runtime_error);
    EXPECT_THROW(shortStack->Evaluate({0.5f}), std::runtime_error);
}

}  // namespace
}  // namespace Core
