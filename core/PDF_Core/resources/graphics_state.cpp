#include "resources/graphics_state.h"

#include <array>
#include <utility>

#include "colour/function.h"
#include "colour/resource_context.h"
#include "objects/pdf_objects.h"
#include "resources/soft_mask.h"

namespace Core {

namespace {

constexpr std::array<std::string_view, 4> kIntentNames = {"Perceptual", "RelativeColorimetric",
                                                          "Saturation", "AbsoluteColorimetric"};

constexpr std::array<std::string_view, 16> kBlendModeNames = {
    "Normal",     "Multiply",   "Screen",    "Overlay",   "Darken",     "Lighten",
    "ColorDodge", "ColorBurn",  "HardLight", "SoftLight", "Difference", "Exclusion",
    "Hue",        "Saturation", "Color",     "Luminosity"};

}  // namespace

CGraphics_State::CGraphics_State() : Resource(kGraphicsState) {}

CGraphics_State::~CGraphics_State() = default;

std::string_view CGraphics_State::RenderingIntentName(int32_t intent) {
    return intent >= 0 && intent < static_cast<int32_t>(kIntentNames.size())
               ? kIntentNames[static_cast<size_t>(intent)]
               : std::string_view();
}

std::string_view CGraphics_State::BlendModeName(int32_t mode) {
    return mode >= 0 && mode < static_cast<int32_t>(kBlendModeNames.size())
               ? kBlendModeNames[static_cast<size_t>(mode)]
               : std::string_view();
}

void CGraphics_State::DoLoad(PDFObject*, ResourceContext*) {}

std::unique_ptr<PDFObject> CGraphics_State::DoSave(ResourceContext* context) {
    if (const PDFObjectReference* reference = GetReference())
        return reference->Clone();
    auto dictionary = std::make_shared<PDFObjectDictionary>();
    const auto real = [&](std::string_view key, Parameter bit, float value) {
        if (IsPresent(bit))
            dictionary->SetObject(key, std::make_unique<PDFObjectReal>(value));
    };
    const auto integer = [&](std::string_view key, Parameter bit, int32_t value) {
        if (IsPresent(bit))
            dictionary->SetObject(key, std::make_unique<PDFObjectInt>(value));
    };
    const auto boolean = [&](std::string_view key, Parameter bit, bool value) {
        if (IsPresent(bit))
            dictionary->SetObject(key, std::make_unique<PDFObjectBool>(value));
    };
    real("LW", kLineWidth, lineWidth_);
    real("ML", kMiterLimit, miterLimit_);
    integer("LC", kLineCap, lineCap_);
    integer("LJ", kLineJoin, lineJoin_);
    if (IsPresent(kDash)) {
        auto values = std::make_unique<PDFObjectArray>();
        for (float value : dashArray_)
            values->Add(std::make_unique<PDFObjectReal>(value));
        auto dash = std::make_unique<PDFObjectArray>();
        dash->Add(std::move(values));
        dash->Add(std::make_unique<PDFObjectReal>(dashPhase_));
        dictionary->SetObject("D", std::move(dash));
    }
    if (IsPresent(kRenderingIntent))
        dictionary->SetObject("RI", std::make_unique<PDFObjectName>(
                                        std::string(RenderingIntentName(renderingIntent_))));
    boolean("OP", kStrokeOverprint, strokeOverprint_);
    boolean("op", kFillOverprint, fillOverprint_);
    integer("OPM", kOverprintMode, overprintMode_);
    real("FL", kFlatness, flatness_);
    real("SM", kSmoothness, smoothness_);
    boolean("SA", kStrokeAdjustment, strokeAdjustment_);
    if (IsPresent(kBlendMode)) {
        const bool named = blendMode_ >= 1 && blendMode_ <= 15;
        dictionary->SetObject("BM", std::make_unique<PDFObjectName>(
                                        std::string(named ? BlendModeName(blendMode_) : "Normal")));
    }
    if (IsPresent(kSoftMask)) {
        if (softMask_ == nullptr)
            dictionary->SetObject("SMask", std::make_unique<PDFObjectName>("None"));
        else if (std::unique_ptr<PDFObject> mask = softMask_->ToPDF(context))
            dictionary->SetObject("SMask", std::move(mask));
    }
    real("CA", kStrokeAlpha, strokeAlpha_);
    real("ca", kFillAlpha, fillAlpha_);
    boolean("AIS", kAlphaIsShape, alphaIsShape_);
    boolean("TK", kTextKnockout, textKnockout_);
    if (context == nullptr)
        return dictionary->Clone();
    return context->AddIndirectObject(std::move(dictionary))->Clone();
}

void CGraphics_State::DoUnload() {
    blackGeneration_.reset();
    undercolorRemoval_.reset();
    transfer_.reset();
}

void CGraphics_State::SetLineWidth(float value) {
    lineWidth_ = value;
    presence_ |= kLineWidth;
}
void CGraphics_State::SetMiterLimit(float value) {
    miterLimit_ = value;
    presence_ |= kMiterLimit;
}
void CGraphics_State::SetLineCap(int32_t value) {
    lineCap_ = value;
    presence_ |= kLineCap;
}
void CGraphics_State::SetLineJoin(int32_t value) {
    lineJoin_ = value;
    presence_ |= kLineJoin;
}
void CGraphics_State::SetDash(std::vector<float> array, float phase) {
    dashArray_ = std::move(array);
    dashPhase_ = phase;
    presence_ |= kDash;
}
void CGraphics_State::SetRenderingIntent(int32_t value) {
    renderingIntent_ = value;
    presence_ |= kRenderingIntent;
}
void CGraphics_State::SetStrokeOverprint(bool value) {
    strokeOverprint_ = value;
    presence_ |= kStrokeOverprint;
}
void CGraphics_State::SetFillOverprint(bool value) {
    fillOverprint_ = value;
    presence_ |= kFillOverprint;
}
void CGraphics_State::SetOverprintMode(int32_t value) {
    overprintMode_ = value;
    presence_ |= kOverprintMode;
}
void CGraphics_State::SetBlackGeneration(std::shared_ptr<Function> function) {
    blackGeneration_ = std::move(function);
    presence_ |= kBlackGeneration;
}
void CGraphics_State::SetUndercolorRemoval(std::shared_ptr<Function> function) {
    undercolorRemoval_ = std::move(function);
    presence_ |= kUndercolorRemoval;
}
void CGraphics_State::SetTransfer(std::shared_ptr<Function> function) {
    transfer_ = std::move(function);
    presence_ |= kTransfer;
}
void CGraphics_State::SetFlatness(float value) {
    flatness_ = value;
    presence_ |= kFlatness;
}
void CGraphics_State::SetSmoothness(float value) {
    smoothness_ = value;
    presence_ |= kSmoothness;
}
void CGraphics_State::SetStrokeAdjustment(bool value) {
    strokeAdjustment_ = value;
    presence_ |= kStrokeAdjustment;
}
void CGraphics_State::SetBlendMode(int32_t value) {
    blendMode_ = value;
    presence_ |= kBlendMode;
}
void CGraphics_State::SetSoftMask(std::shared_ptr<SoftMask> mask) {
    softMask_ = std::move(mask);
    presence_ |= kSoftMask;
}
void CGraphics_State::SetStrokeAlpha(float value) {
    strokeAlpha_ = value;
    presence_ |= kStrokeAlpha;
}
void CGraphics_State::SetFillAlpha(float value) {
    fillAlpha_ = value;
    presence_ |= kFillAlpha;
}
void CGraphics_State::SetAlphaIsShape(bool value) {
    alphaIsShape_ = value;
    presence_ |= kAlphaIsShape;
}
void CGraphics_State::SetTextKnockout(bool value) {
    textKnockout_ = value;
    presence_ |= kTextKnockout;
}

}  // namespace Core
