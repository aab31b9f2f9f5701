// Sampled functions from arbitrary bytes: the leading bytes choose the dictionary (inputs,
// outputs, Size, BitsPerSample, Encode, Decode, odd and invalid values included), the rest are
// the samples. A function is either refused at load with the engine's error or evaluates
// without reading past its samples, its outputs inside its range.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/render/colour/function.h"
#include "engine/render/colour/test_resource_context.h"

namespace {

// The leading bytes are turned into the text of a function dictionary, which is parsed and copied
// onto a stream holding the samples. The engine then makes a function from that stream; a
// CObjects_Exception or a null result ends the run. A function that loads is evaluated at a few
// fixed points and its outputs are checked against its own range.
constexpr size_t kHeader = 8;

std::string Numbers(const uint8_t* bytes, size_t count, float scale, float offset) {
    std::string text = "[";
    for (size_t i = 0; i < count; ++i)
        text += " " + std::to_string(bytes[i] * scale + offset);
    return text + "]";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeader + 16)
        return 0;
    static constexpr int kBits[] = {1, 2, 4, 8, 12, 16, 24, 32, 3, 0, -8, 64};
    const int m = data[0] % 5;                   // 0 and 4 included
    const int n = data[1] % 4 + (data[1] >> 7);  // 0 to 4
    const int bits = kBits[data[2] % std::size(kBits)];
    const uint8_t flags = data[3];
    std::string sizes = "[";
    for (int i = 0; i < m; ++i) {
        const int s = data[4 + i] % 9 - (flags & 0x40 ? 1 : 0);  // -1 to 8
        // The top flag replaces the first size with the largest 32-bit int, so multiplying it by
        // another size of 2 or more no longer fits an int.
        sizes += " " + std::to_string(flags & 0x80 && i == 0 ? 2147483647 : s);
    }
    sizes += "]";
    // With at most 4 inputs and 4 outputs, Domain takes bytes 0 to 7 and Range 8 to 15. Encode and
    // Decode reuse the same bytes and stay within the 16.
    const uint8_t* values = data + kHeader;  // 16 bytes for the arrays
    std::string dictionary = "<< /FunctionType 0 /Domain " + Numbers(values, 2 * m, 0.1f, -5) +
                             " /Range " + Numbers(values + 8, 2 * n, 1, -100) + " /Size " + sizes +
                             " /BitsPerSample " + std::to_string(bits);
    // The array lengths ignore the input and output counts, so they can be short, odd or empty:
    // flags 0x11 gives 8 Encode numbers and 17 / 4 = 4 Decode numbers.
    if (flags & 1)
        dictionary += " /Encode " + Numbers(values, (flags >> 1) % 9, 0.5f, -10);
    if (flags & 0x10)
        dictionary += " /Decode " + Numbers(values + 4, (flags >> 2) % 9, 3, -300);
    dictionary += " >>";

    Core::Testing::MemoryFile file;
    auto parsed = Core::Testing::ObjectText::Parse(dictionary);
    auto stream = std::make_unique<Core::PDFObjectStream>(
        std::string_view(reinterpret_cast<const char*>(data + kHeader + 16), size - kHeader - 16));
    for (const auto& [key, value] : static_cast<Core::PDFObjectDictionary&>(*parsed).GetEntries())
        stream->SetObject(key, *value);
    std::shared_ptr<Core::Function> function;
    try {
        function = Core::Function::CreateFromStream(stream.get(), file);
    } catch (const Core::CObjects_Exception&) {
        return 0;
    }
    if (function == nullptr)
        return 0;
    const std::vector<float>& range = *function->GetRange();
    for (float x : {-1e9f, -5.0f, 0.0f, 0.37f, 1.0f, 20.0f, 1e9f}) {
        const std::vector<float> input(static_cast<size_t>(function->GetInputCount()), x);
        const std::vector<float> output = function->Evaluate(input);
        if (output.size() != static_cast<size_t>(function->GetOutputCount()))
            __builtin_trap();
        for (size_t j = 0; j < output.size(); ++j) {
            const float low = range[2 * j];
            const float high = range[2 * j + 1];
            // Range pairs are not sorted: bytes 200 and 100 give [100 0], which no value can
            // satisfy, so such pairs are skipped. The negated test also traps on NaN.
            if (low <= high && !(output[j] >= low && output[j] <= high))
                __builtin_trap();
        }
    }
    return 0;
}
