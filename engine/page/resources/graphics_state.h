#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/colour/resource.h"

namespace Core {

class CCore_Font;
class Function;
class GraphicsParameters;
class PDFObjectDictionary;
class Repository;
class SoftMask;
class TextState;

// A graphics-state parameter dictionary (an ExtGState resource, kind 0): parameters that are
// each present or absent. The writer of graphics parameters fills the ones that have no content
// operator and has the state written as a new dictionary; states of a file keep their
// reference and are written back as that reference.
class CGraphics_State : public Resource {
public:
    // One presence bit per parameter.
    enum Parameter : uint32_t {
        kLineWidth = 0x1,
        kMiterLimit = 0x2,
        kLineCap = 0x4,
        kLineJoin = 0x8,
        kDash = 0x10,
        kRenderingIntent = 0x20,
        kStrokeOverprint = 0x40,
        kFillOverprint = 0x80,
        kOverprintMode = 0x100,
        kFont = 0x200,
        kBlackGeneration = 0x400,
        kUndercolorRemoval = 0x800,
        kTransfer = 0x1000,
        kFlatness = 0x4000,
        kSmoothness = 0x8000,
        kStrokeAdjustment = 0x10000,
        kBlendMode = 0x20000,
        kSoftMask = 0x40000,
        kStrokeAlpha = 0x80000,
        kFillAlpha = 0x100000,
        kAlphaIsShape = 0x200000,
        kTextKnockout = 0x400000,
    };

    CGraphics_State();
    ~CGraphics_State() override;

    // Clears every parameter, then reads the dictionary's entries in a fixed order; values of
    // an unexpected kind leave their parameter absent. Errors of function and soft-mask loading
    // pass, with the entries read before them kept.
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    // The step of DoLoad for one key ("BG", "UCR" and "TR" read their "2" form first).
    void ReadEntry(std::string_view key, PDFObjectDictionary& dictionary, ResourceContext* context);
    // The kept reference; otherwise a new dictionary of the present parameters made a new
    // indirect object of the context's file (the dictionary itself without a context).
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
    // Releases the font and the functions and gives back the soft mask group's use; the plain
    // values, the dash and the soft mask stay.
    void DoUnload() override;

    // The present parameters copied into the graphics parameters; a soft mask first takes the
    // target's CTM as its matrix, and /None clears the target's mask.
    void ApplyToGraphicsParameters(GraphicsParameters& target) const;
    // The present font and text knockout copied into the text state.
    void ApplyToTextState(TextState& target) const;

    uint32_t GetPresence() const noexcept { return presence_; }
    bool IsPresent(Parameter parameter) const noexcept { return (presence_ & parameter) != 0; }

    // Each setter stores the value and marks the parameter present.
    float GetLineWidth() const noexcept { return lineWidth_; }
    void SetLineWidth(float value);
    float GetMiterLimit() const noexcept { return miterLimit_; }
    void SetMiterLimit(float value);
    int32_t GetLineCap() const noexcept { return lineCap_; }
    void SetLineCap(int32_t value);
    int32_t GetLineJoin() const noexcept { return lineJoin_; }
    void SetLineJoin(int32_t value);
    const std::vector<float>& GetDashArray() const noexcept { return dashArray_; }
    float GetDashPhase() const noexcept { return dashPhase_; }
    void SetDash(std::vector<float> array, float phase);
    int32_t GetRenderingIntent() const noexcept { return renderingIntent_; }
    void SetRenderingIntent(int32_t value);
    bool GetStrokeOverprint() const noexcept { return strokeOverprint_; }
    void SetStrokeOverprint(bool value);
    bool GetFillOverprint() const noexcept { return fillOverprint_; }
    void SetFillOverprint(bool value);
    int32_t GetOverprintMode() const noexcept { return overprintMode_; }
    void SetOverprintMode(int32_t value);
    // Of an empty resource name; never written.
    const std::shared_ptr<CCore_Font>& GetFont() const noexcept { return font_; }
    void SetFont(std::shared_ptr<CCore_Font> font);
    const std::shared_ptr<Function>& GetBlackGeneration() const noexcept {
        return blackGeneration_;
    }
    void SetBlackGeneration(std::shared_ptr<Function> function);
    const std::shared_ptr<Function>& GetUndercolorRemoval() const noexcept {
        return undercolorRemoval_;
    }
    void SetUndercolorRemoval(std::shared_ptr<Function> function);
    const std::shared_ptr<Function>& GetTransfer() const noexcept { return transfer_; }
    void SetTransfer(std::shared_ptr<Function> function);
    float GetFlatness() const noexcept { return flatness_; }
    void SetFlatness(float value);
    float GetSmoothness() const noexcept { return smoothness_; }
    void SetSmoothness(float value);
    bool GetStrokeAdjustment() const noexcept { return strokeAdjustment_; }
    void SetStrokeAdjustment(bool value);
    int32_t GetBlendMode() const noexcept { return blendMode_; }
    void SetBlendMode(int32_t value);
    // An empty mask stands for /None.
    const std::shared_ptr<SoftMask>& GetSoftMask() const noexcept { return softMask_; }
    void SetSoftMask(std::shared_ptr<SoftMask> mask);
    float GetStrokeAlpha() const noexcept { return strokeAlpha_; }
    void SetStrokeAlpha(float value);
    float GetFillAlpha() const noexcept { return fillAlpha_; }
    void SetFillAlpha(float value);
    bool GetAlphaIsShape() const noexcept { return alphaIsShape_; }
    void SetAlphaIsShape(bool value);
    bool GetTextKnockout() const noexcept { return textKnockout_; }
    void SetTextKnockout(bool value);

    // The names of rendering intents 0 to 3 and of blend modes 0 to 15; empty outside.
    static std::string_view RenderingIntentName(int32_t intent);
    static std::string_view BlendModeName(int32_t mode);

private:
    uint32_t presence_ = 0;
    float lineWidth_ = 1.0f;
    float miterLimit_ = 10.0f;
    int32_t lineCap_ = 0;
    int32_t lineJoin_ = 0;
    std::vector<float> dashArray_;
    float dashPhase_ = 0.0f;
    int32_t renderingIntent_ = 1;
    bool strokeOverprint_ = false;
    bool fillOverprint_ = false;
    int32_t overprintMode_ = 0;
    std::shared_ptr<CCore_Font> font_;
    std::shared_ptr<Function> blackGeneration_;
    std::shared_ptr<Function> undercolorRemoval_;
    std::shared_ptr<Function> transfer_;
    float flatness_ = 1.0f;
    float smoothness_ = 0.01f;
    bool strokeAdjustment_ = false;
    int32_t blendMode_ = 0;
    std::shared_ptr<SoftMask> softMask_;
    // The soft mask's group form as the load took a use of it, and the repository it came from.
    Repository* groupFrom_ = nullptr;
    std::shared_ptr<Resource> groupUse_;
    float strokeAlpha_ = 1.0f;
    float fillAlpha_ = 1.0f;
    bool alphaIsShape_ = false;
    bool textKnockout_ = true;
};

}  // namespace Core
