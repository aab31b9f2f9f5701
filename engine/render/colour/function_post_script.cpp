/*
 * Copies a calculator program out of its stream, parses it once at load and runs it on a fresh
 * stack for each evaluation. A program that fails to parse or run yields zeros.
 */
#include "engine/render/colour/function_post_script.h"

#include <algorithm>
#include <cstring>

#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

void FunctionPostScript::Load(PDFObjectStream& stream, PDFObjectResolver& file,
                              FunctionLoadLimits& /*limits*/) {
    std::string text;
    if (file.LoadStreamData(stream) && stream.GetData() != nullptr) {
        const auto* data = reinterpret_cast<const char*>(stream.GetData());
        // The length is bounded by the data size, so data without a zero byte is not read past its
        // end.
        text.assign(data, strnlen(data, stream.GetDataSize()));
    }
    stream.FreeData();
    LoadProgram(text);
}

bool FunctionPostScript::LoadProgram(std::string_view text) {
    size_t position = 0;
    program_ = PostScriptItem::Parse(text, position);
    // A top-level item that is no procedure is dropped, leaving Run with a procedure or null.
    if (program_ != nullptr && program_->GetKind() != PostScriptItem::kProcedure)
        program_.reset();
    return program_ != nullptr;
}

bool FunctionPostScript::Run(PostScriptStack& stack) const {
    return program_ != nullptr && program_->Execute(stack);
}

std::vector<float> FunctionPostScript::DoEvaluate(const std::vector<float>& input) {
    const size_t n = static_cast<size_t>(std::max(GetOutputCount(), 0));
    std::vector<float> output(n, 0.0f);
    PostScriptStack stack;
    // For inputs 0.75 and 0.25, exch leaves 0.75 on top; it fills output 1, where a range of [0
    // 0.5] holds it to 0.5.
    for (size_t i = 0; i < static_cast<size_t>(GetInputCount()); ++i)
        stack.Push(PostScriptValue::Real(ClipToDomain(input, i)));
    if (!Run(stack))
        return output;
    // The top of the stack is the last output, and it is held inside the last range pair.
    for (size_t c = 0; c < n; ++c)
        output[n - 1 - c] = ClipToRange(stack.Peek(static_cast<int64_t>(c)).ToReal(), n - 1 - c);
    return output;
}

}  // namespace Core
