// How a graphics-state parameter dictionary changes the state of the content that names it
// with gs: the parameters it holds go into the graphics parameters and the text state.
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/text_state.h"
#include "engine/page/resources/core_font.h"
#include "engine/page/resources/graphics_state.h"
#include "engine/page/resources/soft_mask.h"

namespace Core {

void CGraphics_State::ApplyToGraphicsParameters(GraphicsParameters& target) const {
    if (IsPresent(kLineWidth)) {
        target.lineWidth = lineWidth_;
        target.inherited &= ~GraphicsParameters::kInheritsLineWidth;
    }
    if (IsPresent(kMiterLimit)) {
        target.miterLimit = miterLimit_;
        target.inherited &= ~GraphicsParameters::kInheritsMiterLimit;
    }
    if (IsPresent(kLineCap)) {
        target.lineCap = lineCap_;
        target.inherited &= ~GraphicsParameters::kInheritsLineCap;
    }
    if (IsPresent(kLineJoin)) {
        target.lineJoin = lineJoin_;
        target.inherited &= ~GraphicsParameters::kInheritsLineJoin;
    }
    if (IsPresent(kDash)) {
        target.dashArray = dashArray_;
        target.dashPhase = dashPhase_;
        target.inherited &= ~GraphicsParameters::kInheritsDash;
    }
    if (IsPresent(kRenderingIntent))
        target.renderingIntent = renderingIntent_;
    if (IsPresent(kStrokeOverprint))
        target.strokeOverprint = strokeOverprint_;
    if (IsPresent(kFillOverprint))
        target.fillOverprint = fillOverprint_;
    if (IsPresent(kOverprintMode))
        target.overprintMode = overprintMode_;
    if (IsPresent(kFlatness))
        target.flatness = flatness_;
    if (IsPresent(kSmoothness))
        target.smoothness = smoothness_;
    if (IsPresent(kStrokeAdjustment))
        target.strokeAdjustment = strokeAdjustment_;
    if (IsPresent(kBlendMode))
        target.blendMode = blendMode_;
    if (IsPresent(kSoftMask)) {
        // The mask lies where the CTM is at this gs. The state is one resource for every gs
        // naming it: a use under another CTM takes a copy placed there, so that an earlier
        // use keeps its own place.
        std::shared_ptr<SoftMask> mask = softMask_;
        if (mask != nullptr && !(mask->matrix == target.ctm))
            mask = mask->PlacedAt(target.ctm);
        target.softMask = std::move(mask);
    }
    if (IsPresent(kStrokeAlpha))
        target.strokeAlpha = strokeAlpha_;
    if (IsPresent(kFillAlpha))
        target.fillAlpha = fillAlpha_;
    if (IsPresent(kAlphaIsShape))
        target.alphaIsShape = alphaIsShape_;
}

void CGraphics_State::ApplyToTextState(TextState& target) const {
    if (IsPresent(kFont) && font_ != nullptr)
        target.font = *font_;
    if (IsPresent(kTextKnockout))
        target.textKnockout = textKnockout_;
}

}  // namespace Core
