// Calculator programs from arbitrary bytes: parsed as a function stream's program and run at a
// few inputs, through the factory and the cached evaluation. Only the calculator's own
// errors may come out; every output is held inside its range.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/render/colour/function.h"
#include "engine/render/colour/function_post_script.h"
#include "engine/render/colour/test_resource_context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    Core::Testing::MemoryFile file;
    auto stream = std::make_unique<Core::PDFObjectStream>(
        std::string_view(reinterpret_cast<const char*>(data), size));
    auto domain = Core::Testing::ObjectText::Parse("[0 1 -10 10]");
    auto range = Core::Testing::ObjectText::Parse("[0 1 -5 5 0 100]");
    stream->SetObject("FunctionType", Core::PDFObjectInt(4));
    stream->SetObject("Domain", *domain);
    stream->SetObject("Range", *range);
    std::shared_ptr<Core::Function> function = Core::Function::CreateFromStream(stream.get(), file);
    if (function == nullptr)
        __builtin_trap();  // A type 4 stream with a domain and a range is always a function.
    const float inputs[][2] = {{0.0f, 0.0f}, {0.5f, -3.0f}, {1.0f, 10.0f}, {0.25f, 7.5f}};
    for (const auto& input : inputs) {
        try {
            const std::vector<float> output = function->Evaluate({input[0], input[1]});
            if (output.size() != 3)
                __builtin_trap();
            if (!(output[0] >= 0.0f && output[0] <= 1.0f) ||
                !(output[1] >= -5.0f && output[1] <= 5.0f) ||
                !(output[2] >= 0.0f && output[2] <= 100.0f))
                __builtin_trap();
        } catch (const std::runtime_error&) {
        } catch (const std::out_of_range&) {
        }
    }
    return 0;
}
