#pragma once

#include <deque>
#include <memory>
#include <optional>

#include "engine/page/elements/graphics_parameters.h"

namespace Core {

class OutputBuffer;
class TextState;

// One state of written content: the graphics parameters and the text state it has in force,
// each possibly none. Text states are never changed once recorded, so entries share them.
class WrittenState {
public:
    std::optional<GraphicsParameters> params;
    std::shared_ptr<const TextState> textState;
};

// The states of one content stream being written, used as a stack: the last entry is the
// state in force where the writing stands, those below it were saved by the "q" that the
// writer emitted for clipping. One context serves every element of one stream.
class ContentWriteContext : public std::deque<WrittenState> {
public:
    // Ends the clipping the writer put in force with its own "q", so that what comes next
    // stands outside it: q and Q must pair within a stream and within each marked-content
    // sequence, and content appended after the stream must not be clipped by it.
    void EndClipping(OutputBuffer& out);

    // Set between BT and ET, where no state may be saved or restored.
    bool inTextObject = false;
    // Parameters of a form's caller (GraphicsParameters::InheritedParameter bits) that the
    // text object about to be written sets inside BT ... ET: its state is saved before BT.
    uint32_t setInText = 0;
};

}  // namespace Core
