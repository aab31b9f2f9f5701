/*
 * Turns a text state into content stream operators by comparing it with the state recorded in the
 * last entry of the write context. The font is handled first, then the numeric parameters, and a
 * copy of this state is recorded at the end as the basis for the next comparison. The text matrix
 * and the text knockout are not written here.
 */
#include "engine/page/elements/text_state.h"

#include <memory>
#include <string_view>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/syntax/objects/pdf_syntax_writer.h"

namespace Core {

namespace {

void WriteNumber(OutputBuffer& out, float value, std::string_view op) {
    out.WriteReal(value);
    out.WriteString(op);
}

}  // namespace

void TextState::WriteContent(OutputBuffer& out, PageResources& resources,
                             ContentWriteContext& context, PDFFile&) const {
    // The last entry is read below and replaced at the end, so the stack must not be empty.
    if (context.empty())
        context.emplace_back();
    const std::shared_ptr<const TextState> last = context.back().textState;
    if (last == nullptr || font != last->font) {
        // Writing may give the font another name; the state recorded keeps the run's own, so
        // that the next run of the same font compares equal.
        CCore_Font named(font);
        named.Write(out, resources);
    }
    // Without a recorded state, a word spacing of 0 writes nothing; after a recorded 2 it writes a
    // Tw that sets it back to 0.
    const auto differs = [&](float value, float lastValue, float defaultValue) {
        return last != nullptr ? value != lastValue : value != defaultValue;
    };
    if (differs(characterSpacing, last ? last->characterSpacing : 0.0f, 0.0f))
        WriteNumber(out, characterSpacing, " Tc\n");
    if (differs(wordSpacing, last ? last->wordSpacing : 0.0f, 0.0f))
        WriteNumber(out, wordSpacing, " Tw\n");
    if (differs(horizontalScaling, last ? last->horizontalScaling : 100.0f, 100.0f))
        WriteNumber(out, horizontalScaling, " Tz\n");
    if (differs(leading, last ? last->leading : 0.0f, 0.0f))
        WriteNumber(out, leading, " TL\n");
    if (last != nullptr ? renderingMode != last->renderingMode : renderingMode != 0) {
        WritePDFInteger(out, renderingMode);
        out.WriteString(" Tr\n");
    }
    if (differs(rise, last ? last->rise : 0.0f, 0.0f))
        WriteNumber(out, rise, " Ts\n");
    context.back().textState = std::make_shared<TextState>(*this);
}

}  // namespace Core
