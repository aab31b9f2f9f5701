/*
 * Scales a shared font's metrics by the selected size and writes the Tf operator, entering the
 * font in the resources first.
 */
#include "engine/page/resources/core_font.h"

#include "engine/base/runtime/output_buffer.h"
#include "engine/fonts/font_resource.h"
#include "engine/page/resources/page_resources.h"
#include "engine/syntax/objects/pdf_syntax_writer.h"

namespace Core {

float CCore_Font::GetAscent() const {
    return font != nullptr ? font->GetAscent() * size : 0.0f;
}

float CCore_Font::GetDescent() const {
    return font != nullptr ? font->GetDescent() * size : 0.0f;
}

void CCore_Font::Write(OutputBuffer& out, PageResources& resources) {
    // Without a font the stored name is written as it stands.
    if (font != nullptr)
        name = resources.AddResource(font);
    WritePDFName(out, name);
    out.PutChar(' ');
    out.WriteReal(size);
    out.WriteString(" Tf\n");
}

}  // namespace Core
