#pragma once

#include "engine/base/geometry/exact_matrix.h"

namespace Core {

class TextState;

// What places shown glyphs, in double precision beside the floats of the text state and the
// graphics state: the CTM, the text matrix, the Tf size, Tc, Tw and Tz. Content read with it
// keeps each run's matrix as other readers compute it, and a copy writes the run back there.
struct ExactTextPlacement {
    Math::ExactMatrix ctm;
    Math::ExactMatrix textMatrix;
    double fontSize = 0.0;
    double characterSpacing = 0.0;
    double wordSpacing = 0.0;
    double horizontalScaling = 100.0;

    // Each number that is not the float's own value (a state changed where only the float
    // was) becomes the float's.
    void KeepTo(const TextState& state, const Math::Matrix& floatCtm,
                const Math::Matrix& floatTextMatrix);
};

}  // namespace Core
