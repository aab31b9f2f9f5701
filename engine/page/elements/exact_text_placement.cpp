/*
 * Brings the double-precision placement back in step with the floats: a double or matrix that
 * still matches its float keeps its extra digits, any other takes the float's value.
 */
#include "engine/page/elements/exact_text_placement.h"

#include "engine/page/elements/text_state.h"

namespace Core {

namespace {

void KeepNumber(double& exact, float value) {
    // Compared as floats, since 0.1 and 0.1f differ as doubles.
    if (static_cast<float>(exact) != value)
        exact = value;
}

}  // namespace

void ExactTextPlacement::KeepTo(const TextState& state, const Math::Matrix& floatCtm,
                                const Math::Matrix& floatTextMatrix) {
    if (!ctm.Agrees(floatCtm))
        ctm = Math::ExactMatrix::Of(floatCtm);
    if (!textMatrix.Agrees(floatTextMatrix))
        textMatrix = Math::ExactMatrix::Of(floatTextMatrix);
    KeepNumber(fontSize, state.font.size);
    KeepNumber(characterSpacing, state.characterSpacing);
    KeepNumber(wordSpacing, state.wordSpacing);
    KeepNumber(horizontalScaling, state.horizontalScaling);
}

}  // namespace Core
