// Graphics-state parameter dictionaries from arbitrary bytes: the input is the body of object
// 1 of a small file that also holds a form, a font and a function for the entries to name. The
// state loads (or fails with an engine exception), applies itself to graphics parameters and a
// text state, unloads, loads again and saves; nothing else may escape, crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/text_state.h"
#include "engine/page/resources/graphics_state.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "fuzz/fuzz_input_file.h"
#include "fuzz/fuzz_open_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Core::Testing::PdfBuilder pdf;
    pdf.Object(1, std::string_view(reinterpret_cast<const char*>(data), size));
    pdf.Object(2, Core::Testing::PdfBuilder::Stream("/Subtype /Form /BBox [0 0 10 10]", "0 g"));
    pdf.Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    pdf.Object(4, "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>");
    pdf.Object(5, "<< /Type /Catalog >>");
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 6 /Root 5 0 R");
    static FuzzInput::MemoryFile input;
    const std::string& path = input.Fill(pdf.Finish(xref));

    Core::PDFFile file;
    if (!FuzzInput::LoadFile(file, path)) {
        return 0;
    }
    Core::Repository repository(file);
    Core::PDFObjectReference reference(1, 0);
    for (int round = 0; round < 2; ++round) {
        std::shared_ptr<Core::CGraphics_State> state;
        try {
            state = repository.GetGraphicsState(&reference);
        } catch (const Core::CCore_Exception&) {
            return 0;
        }
        if (state == nullptr)
            return 0;
        Core::GraphicsParameters params;
        state->ApplyToGraphicsParameters(params);
        Core::TextState text;
        state->ApplyToTextState(text);
        if (state->IsPresent(Core::CGraphics_State::kDash) &&
            params.dashArray != state->GetDashArray())
            __builtin_trap();
        (void)state->Save(&repository);
        repository.ReleaseUse(state);
    }
    return 0;
}
