#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/transformer.h"
#include "engine/render/graphics/non_copyable.h"

namespace Graphics {

// Line caps and joins as the PDF graphics state has them.
inline constexpr int32_t kLineCapButt = 0;
inline constexpr int32_t kLineCapRound = 1;
inline constexpr int32_t kLineCapSquare = 2;
inline constexpr int32_t kLineJoinMiter = 0;
inline constexpr int32_t kLineJoinRound = 1;
inline constexpr int32_t kLineJoinBevel = 2;

// A stroke description: colour, width, caps, join, miter limit, dashes and a transform of the
// pen's own. Dash lengths and the dash offset count in pen widths; a width of 0 draws lines
// one device pixel wide.
class Pen : public Math::ITransformer, NonCopyable {
public:
    Pen() : matrix_(this) {}
    virtual ~Pen() = default;

    void ApplyTransform() override = 0;
    virtual void SetColor(uint32_t argb) = 0;
    // The colour of a solid-colour pen; opaque black for a pen that paints with a brush.
    virtual uint32_t GetColor() const = 0;
    virtual void SetWidth(float width) = 0;
    virtual float GetWidth() const = 0;
    virtual void SetMiterLimit(float limit) = 0;
    virtual float GetMiterLimit() const = 0;
    // Other codes than the three caps change nothing.
    virtual void SetLineCap(int32_t cap) = 0;
    virtual int32_t GetLineCap() const = 0;
    // Other codes than the three joins change nothing.
    virtual void SetLineJoin(int32_t join) = 0;
    virtual int32_t GetLineJoin() const = 0;
    // Alternating dash and gap lengths; an empty list sets the one dash {1.0}.
    virtual void SetDashPattern(const std::vector<float>& dashes) = 0;
    // Empty for a solid line.
    virtual std::vector<float> GetDashPattern() const = 0;
    virtual void SetDashOffset(float offset) = 0;
    virtual float GetDashOffset() const = 0;
    // Back to a solid line.
    virtual void ResetDashPattern() = 0;

    Math::Matrix& Transform() { return matrix_; }
    const Math::Matrix& GetTransform() const { return matrix_; }

    // A width under one device pixel is drawn as it is, smoothed, instead of widened to a
    // whole pixel: for glyph outlines, where a pixel of edge would cover a small letter.
    void SetKeepsThinWidth(bool keeps) { keepsThinWidth_ = keeps; }
    bool KeepsThinWidth() const { return keepsThinWidth_; }

    // Straight strokes along the pixel axes have their edges on whole pixels, as the peers
    // draw a page's rules and frames; the program's own drawing keeps its smoothed lines.
    void SetOnWholePixels(bool whole) { onWholePixels_ = whole; }
    bool OnWholePixels() const { return onWholePixels_; }

protected:
    Math::Matrix matrix_;
    bool keepsThinWidth_ = false;
    bool onWholePixels_ = false;
};

}  // namespace Graphics
