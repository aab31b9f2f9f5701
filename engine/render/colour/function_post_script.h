#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/colour/function.h"
#include "engine/render/colour/post_script_calculator.h"

namespace Core {

class PDFObjectStream;

// A PostScript calculator function (type 4): its program is parsed once, at load, and run on
// a new operand stack for every evaluation. A text that is not one well-formed procedure gives
// no program, and then every output is 0.
class FunctionPostScript final : public Function {
public:
    FunctionPostScript() : Function(kPostScript) {}

    // After "Domain" and "Range": the program, the stream's decoded bytes up to the first zero
    // byte.
    void Load(PDFObjectStream& stream, PDFObjectResolver& file, FunctionLoadLimits& limits);
    // Parses a program text into the function; true when it holds a program.
    bool LoadProgram(std::string_view text);
    // Runs the program on the stack; false without a program. Errors are those of
    // PostScriptItem::Execute.
    bool Run(PostScriptStack& stack) const;

    const PostScriptItem* GetProgram() const noexcept { return program_.get(); }

protected:
    // The inputs, held inside the domain, go on the stack as reals, the last on top; after the
    // run the top of the stack is the last output, each output held inside its range.
    std::vector<float> DoEvaluate(const std::vector<float>& input) override;

private:
    std::unique_ptr<PostScriptItem> program_;
};

}  // namespace Core
