#pragma once

#include <cstdint>

#include "engine/base/geometry/matrix.h"
#include "engine/page/resources/core_font.h"

namespace Core {

class ContentWriteContext;
class OutputBuffer;
class PageResources;
class PDFFile;

// The text parameters in force for a shown string (Tc, Tw, Tz, TL, Tf, Tr, Ts), the text
// knockout of a graphics-state dictionary and the text matrix.
class TextState {
public:
    // Writes the operators that differ from the text state the context last recorded (all
    // that differ from the defaults, and always the font, when it has none), then records a
    // copy of this state there.
    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) const;

    // Whether runs in this state draw nothing (rendering modes 3 and 7).
    bool IsInvisible() const noexcept { return renderingMode % 4 == 3; }
    // Whether runs in this state add to the clip (rendering modes 4 to 7).
    bool IsClipping() const noexcept { return renderingMode >= 4 && renderingMode <= 7; }

    float characterSpacing = 0.0f;
    float wordSpacing = 0.0f;
    float horizontalScaling = 100.0f;
    float leading = 0.0f;
    CCore_Font font;
    int32_t renderingMode = 0;
    float rise = 0.0f;
    bool textKnockout = true;
    Math::Matrix textMatrix;
};

}  // namespace Core
