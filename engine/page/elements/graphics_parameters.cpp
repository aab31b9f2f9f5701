#include "engine/page/elements/graphics_parameters.h"

#include <cmath>
#include <string_view>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/matrix_writing.h"
#include "engine/page/resources/graphics_state.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/soft_mask.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/pattern.h"
#include "engine/render/graphics/surface.h"
#include "engine/syntax/objects/pdf_syntax_writer.h"

namespace Core {

namespace {

// The alpha byte of a surface alpha: truncated, kept inside 0 to 255.
uint8_t AlphaByte(float alpha) {
    if (!(alpha > 0.0f))
        return 0;
    if (alpha >= 1.0f)
        return 255;
    return static_cast<uint8_t>(alpha * 255.0f);
}

uint32_t WithAlpha(uint8_t alpha, uint32_t rgb) {
    return (uint32_t{alpha} << 24) | (rgb & 0x00FFFFFFu);
}

// The default colour, DeviceGray black, recognised without making one.
bool IsDefaultColor(const Color* color) {
    return color != nullptr && color->GetSpace() == ColorSpaceDeviceGray::GetShared() &&
           color->GetPattern() == nullptr && color->GetComponents().size() == 1 &&
           color->GetComponents()[0] == 0.0f;
}

bool SameColor(const Color* color, const Color* other) {
    if (color == other)
        return true;
    return color != nullptr && other != nullptr && *color == *other;
}

// The brush a pattern colour paints with: an uncoloured pattern in its base colour, any
// other in black, under the alpha. None when the colour has no pattern or the pattern makes
// no brush.
std::shared_ptr<Graphics::Brush> PatternBrush(const Color& color, DrawContext* context,
                                              uint8_t alpha, int32_t intent) {
    const std::shared_ptr<Pattern>& pattern = color.GetPattern();
    if (pattern == nullptr)
        return nullptr;
    uint32_t rgb = 0;
    if (color.IsUncoloredPattern()) {
        if (std::shared_ptr<Color> base = color.GetBaseColor())
            rgb = base->ToRGB(intent);
    }
    return pattern->CreateBrush(context, WithAlpha(alpha, rgb));
}

bool IsInvertible(const Math::Matrix& m) {
    const float determinant = m.a() * m.d() - m.b() * m.c();
    return std::isfinite(determinant) && std::fabs(determinant) > 1e-12f && std::isfinite(m.e()) &&
           std::isfinite(m.f());
}

void WriteNumber(OutputBuffer& out, float value, std::string_view op) {
    out.WriteReal(value);
    out.WriteString(op);
}

void WriteInteger(OutputBuffer& out, int32_t value, std::string_view op) {
    WritePDFInteger(out, value);
    out.WriteString(op);
}

}  // namespace

GraphicsParameters::GraphicsParameters()
    : fillColor(Color::MakeGray(0.0f)), strokeColor(Color::MakeGray(0.0f)) {}

GraphicsParameters::~GraphicsParameters() = default;

GraphicsParameters GraphicsParameters::InForce(const GraphicsParameters* caller) const {
    GraphicsParameters resolved(*this);
    if (caller == nullptr || inherited == 0)
        return resolved;
    if (inherited & kInheritsFill)
        resolved.fillColor = caller->fillColor;
    if (inherited & kInheritsStroke)
        resolved.strokeColor = caller->strokeColor;
    if (inherited & kInheritsLineWidth)
        resolved.lineWidth = caller->lineWidth;
    if (inherited & kInheritsMiterLimit)
        resolved.miterLimit = caller->miterLimit;
    if (inherited & kInheritsLineCap)
        resolved.lineCap = caller->lineCap;
    if (inherited & kInheritsLineJoin)
        resolved.lineJoin = caller->lineJoin;
    if (inherited & kInheritsDash) {
        resolved.dashArray = caller->dashArray;
        resolved.dashPhase = caller->dashPhase;
    }
    // The caller's own placeholders (a form drawn where nothing gives them) stay as they are.
    resolved.inherited = inherited & caller->inherited;
    return resolved;
}

bool GraphicsParameters::PaintsAlike(const GraphicsParameters& other) const {
    return SameColor(fillColor.get(), other.fillColor.get()) &&
           SameColor(strokeColor.get(), other.strokeColor.get()) && lineWidth == other.lineWidth &&
           miterLimit == other.miterLimit && lineCap == other.lineCap &&
           lineJoin == other.lineJoin && dashArray == other.dashArray &&
           dashPhase == other.dashPhase;
}

void GraphicsParameters::WriteContent(OutputBuffer& out, PageResources& resources,
                                      ContentWriteContext& context, PDFFile& file) const {
    std::optional<WrittenState> previous;
    const auto takeBack = [&] {
        if (context.empty()) {
            previous.reset();
            return;
        }
        previous = std::move(context.back());
        context.pop_back();
    };
    takeBack();

    // What this block takes from the caller of a form must be the caller's in the stream too:
    // where the stream has set such a parameter, the states saved before that are restored.
    const auto ownOverInherited = [&](const GraphicsParameters& written) {
        return inherited & ~written.inherited & kInheritsAll;
    };
    while (!context.inTextObject && previous && previous->params &&
           ownOverInherited(*previous->params) != 0 && !context.empty()) {
        out.WriteString("Q\n");
        takeBack();
    }

    const CClipping* previousClipping =
        previous && previous->params ? previous->params->clipping.get() : nullptr;
    if (previousClipping != nullptr && clipping == nullptr) {
        out.WriteString("Q\n");
        takeBack();
    } else if (previousClipping != nullptr && previousClipping != clipping.get() &&
               !clipping->ClipsAlike(previousClipping)) {
        out.WriteString("Q\nq\n");
        takeBack();
        if (previous)
            context.push_back(*previous);
        clipping->WriteAll(out, resources, file);
    } else if (previousClipping == nullptr && clipping != nullptr) {
        out.WriteString("q\n");
        context.push_back(previous ? *previous : WrittenState());
        clipping->WriteAll(out, resources, file);
    }

    const GraphicsParameters* before = previous && previous->params ? &*previous->params : nullptr;

    // A parameter the stream still takes from the form's caller holds an unknown value: one of
    // this block's own is written whatever it is, in a state of its own (outside any clipping,
    // which already has one), so that a later block taking the caller's can restore it.
    const uint32_t callerWritten = before != nullptr ? before->inherited & kInheritsAll : 0u;
    const uint32_t ownOverCaller = callerWritten & (~inherited | context.setInText);
    if (ownOverCaller != 0 && clipping == nullptr && !context.inTextObject) {
        out.WriteString("q\n");
        context.push_back(*previous);
    }
    // Whether the parameter is to be written: never when it is the caller's, always when the
    // stream has the caller's, otherwise when it differs from what was written.
    const auto differs = [&](uint32_t bit, bool changed) {
        if (inherited & bit)
            return false;
        return (callerWritten & bit) != 0 || changed;
    };

    if (fillColor != nullptr &&
        differs(kInheritsFill, before != nullptr
                                   ? !SameColor(fillColor.get(), before->fillColor.get())
                                   : !IsDefaultColor(fillColor.get())))
        fillColor->WriteOperators(out, true, resources);
    if (strokeColor != nullptr &&
        differs(kInheritsStroke, before != nullptr
                                     ? !SameColor(strokeColor.get(), before->strokeColor.get())
                                     : !IsDefaultColor(strokeColor.get())))
        strokeColor->WriteOperators(out, false, resources);

    // Compared with the state written before, or with the defaults.
    if (differs(kInheritsLineWidth, lineWidth != (before != nullptr ? before->lineWidth : 1.0f)))
        WriteNumber(out, lineWidth, " w\n");
    if (differs(kInheritsMiterLimit,
                miterLimit != (before != nullptr ? before->miterLimit : 10.0f)))
        WriteNumber(out, miterLimit, " M\n");
    if (differs(kInheritsLineCap, lineCap != (before != nullptr ? before->lineCap : 0)))
        WriteInteger(out, lineCap, " J\n");
    if (differs(kInheritsLineJoin, lineJoin != (before != nullptr ? before->lineJoin : 0)))
        WriteInteger(out, lineJoin, " j\n");
    const bool sameDash = before != nullptr
                              ? dashPhase == before->dashPhase && dashArray == before->dashArray
                              : dashPhase == 0.0f && dashArray.empty();
    if (differs(kInheritsDash, !sameDash)) {
        out.PutChar('[');
        for (float value : dashArray) {
            out.WriteReal(value);
            out.PutChar(' ');
        }
        out.PutChar(']');
        WriteNumber(out, dashPhase, " d\n");
    }
    if (renderingIntent != (before != nullptr ? before->renderingIntent : 1)) {
        switch (renderingIntent) {
            case 0:
                // After an earlier state this intent ends in a space, not a line feed, so the
                // next operator follows on the same line.
                out.WriteString(before != nullptr ? "/Perceptual ri " : "/Perceptual ri\n");
                break;
            case 1:
                out.WriteString("/RelativeColorimetric ri\n");
                break;
            case 2:
                out.WriteString("/Saturation ri\n");
                break;
            case 3:
                out.WriteString("/AbsoluteColorimetric ri\n");
                break;
            default:
                break;
        }
    }
    if (flatness != (before != nullptr ? before->flatness : 1.0f))
        WriteNumber(out, flatness, " i\n");

    // The parameters without an operator, gathered in a graphics state made only when one of
    // them differs.
    std::shared_ptr<CGraphics_State> state;
    const auto newState = [&]() -> CGraphics_State& {
        if (state == nullptr)
            state = std::make_shared<CGraphics_State>();
        return *state;
    };
    if (strokeAdjustment != (before != nullptr && before->strokeAdjustment))
        newState().SetStrokeAdjustment(strokeAdjustment);
    if (blendMode != (before != nullptr ? before->blendMode : 0))
        newState().SetBlendMode(blendMode);
    if (softMask != (before != nullptr ? before->softMask : nullptr))
        newState().SetSoftMask(softMask);
    if (strokeAlpha != (before != nullptr ? before->strokeAlpha : 1.0f))
        newState().SetStrokeAlpha(strokeAlpha);
    if (fillAlpha != (before != nullptr ? before->fillAlpha : 1.0f))
        newState().SetFillAlpha(fillAlpha);
    if (alphaIsShape != (before != nullptr && before->alphaIsShape))
        newState().SetAlphaIsShape(alphaIsShape);
    if (strokeOverprint != (before != nullptr && before->strokeOverprint))
        newState().SetStrokeOverprint(strokeOverprint);
    if (fillOverprint != (before != nullptr && before->fillOverprint))
        newState().SetFillOverprint(fillOverprint);
    if (overprintMode != (before != nullptr ? before->overprintMode : 0))
        newState().SetOverprintMode(overprintMode);
    // Without an earlier state, smoothness counts as changed only beyond a tolerance around
    // its default.
    if (before != nullptr ? smoothness != before->smoothness
                          : smoothness > 0.011f || smoothness < 0.009f)
        newState().SetSmoothness(smoothness);
    if (state != nullptr) {
        // A soft mask lies where the CTM was when its gs came, and content is written with the
        // CTM of its start: the mask's matrix is set around the operator and taken back after
        // it, as a clip's is, so that the mask stays in place and the CTM does not change.
        const bool placed = state->IsPresent(CGraphics_State::kSoftMask) && softMask != nullptr &&
                            !softMask->matrix.IsIdentity() && IsInvertible(softMask->matrix);
        if (placed)
            WriteMatrixConcatenation(out, softMask->matrix);
        WritePDFName(out, resources.AddResource(state));
        out.WriteString(" gs\n");
        if (placed)
            WriteInverseConcatenation(out, softMask->matrix);
    }

    WrittenState entry = previous ? std::move(*previous) : WrittenState();
    entry.params = *this;
    context.push_back(std::move(entry));
}

std::shared_ptr<Graphics::Brush> GraphicsParameters::MakeBrush(DrawContext* context) const {
    if (inherited != 0 && context->callerState != nullptr)
        return InForce(context->callerState).MakeBrushInForce(context);
    return MakeBrushInForce(context);
}

std::shared_ptr<Graphics::Pen> GraphicsParameters::MakePen(DrawContext* context) const {
    if (inherited != 0 && context->callerState != nullptr)
        return InForce(context->callerState).MakePenInForce(context);
    return MakePenInForce(context);
}

std::shared_ptr<Graphics::Brush> GraphicsParameters::MakeBrushInForce(DrawContext* context) const {
    Graphics::Surface& surface = *context->surface;
    const uint8_t alpha = AlphaByte(surface.fillAlpha);
    if (fillColor == nullptr)
        return surface.CreateBrush(0);
    if (fillColor->IsPattern()) {
        std::shared_ptr<Graphics::Brush> brush =
            PatternBrush(*fillColor, context, alpha, renderingIntent);
        if (brush == nullptr)
            return surface.CreateBrush(0);
        // The surface transform includes the element's matrix; the pattern stays in its own
        // space.
        brush->Transform().Multiply(ctm.GetInverted());
        return brush;
    }
    return surface.CreateBrush(WithAlpha(alpha, fillColor->ToRGB(renderingIntent)));
}

std::shared_ptr<Graphics::Pen> GraphicsParameters::MakePenInForce(DrawContext* context) const {
    Graphics::Surface& surface = *context->surface;
    const uint8_t alpha = AlphaByte(surface.strokeAlpha);
    std::shared_ptr<Graphics::Pen> pen;
    if (strokeColor == nullptr) {
        pen = surface.CreatePen(0u, 1.0f);
    } else if (strokeColor->IsPattern()) {
        std::shared_ptr<Graphics::Brush> brush =
            PatternBrush(*strokeColor, context, alpha, renderingIntent);
        pen = brush != nullptr ? surface.CreatePen(brush, 1.0f) : surface.CreatePen(0u, 1.0f);
    } else {
        pen = surface.CreatePen(WithAlpha(alpha, strokeColor->ToRGB(renderingIntent)), 1.0f);
    }
    pen->SetWidth(lineWidth);
    pen->SetMiterLimit(miterLimit);
    pen->SetLineCap(lineCap);
    pen->SetLineJoin(lineJoin);
    pen->SetOnWholePixels(true);
    if (!dashArray.empty()) {
        // The pen measures dashes and their offset in pen widths; an odd array repeats once.
        const size_t count = dashArray.size();
        std::vector<float> pattern(count % 2 == 0 ? count : 2 * count);
        for (size_t i = 0; i < pattern.size(); ++i) {
            float length = dashArray[i % count];
            if (lineWidth > 0.0f)
                length /= lineWidth;
            pattern[i] = length == 0.0f ? 0.00001f : length;
        }
        pen->SetDashPattern(pattern);
        pen->SetDashOffset(lineWidth > 0.0f ? dashPhase / lineWidth : dashPhase);
    }
    return pen;
}

}  // namespace Core
