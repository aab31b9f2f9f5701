#pragma once

#include <cairo.h>

#include "engine/render/graphics/cairo_helpers.h"
#include "engine/render/graphics/pen.h"

namespace Graphics {

class CairoBrush;

// The pen over the drawing library. Caps are kept as start, end and dash caps (flat 0,
// square 1, round 2) and joins as miter 0, bevel 1, round 2; a stroke sets them on the
// context it draws with.
class CairoPen : public Pen {
public:
    CairoPen(uint32_t argb, float width);
    // Strokes are painted with the brush's pattern.
    CairoPen(const CairoBrush& brush, float width);
    ~CairoPen() override = default;

    void ApplyTransform() override {}
    void SetColor(uint32_t argb) override;
    uint32_t GetColor() const override;
    void SetWidth(float width) override;
    float GetWidth() const override { return width_; }
    void SetMiterLimit(float limit) override;
    float GetMiterLimit() const override { return miterLimit_; }
    void SetLineCap(int32_t cap) override;
    int32_t GetLineCap() const override;
    void SetLineJoin(int32_t join) override;
    int32_t GetLineJoin() const override;
    void SetDashPattern(const std::vector<float>& dashes) override;
    std::vector<float> GetDashPattern() const override { return dashes_; }
    void SetDashOffset(float offset) override;
    float GetDashOffset() const override { return dashOffset_; }
    void ResetDashPattern() override { dashes_.clear(); }

    // Null for a solid-colour pen.
    cairo_pattern_t* GetBrushPattern() const { return brushPattern_.get(); }
    int32_t GetStartCap() const { return startCap_; }
    int32_t GetDashCap() const { return dashCap_; }
    cairo_status_t GetLastStatus() const { return status_; }

    // Sets source, width, caps, join, miter limit and dashes on the context, whose matrix
    // must be the drawing's user space, and then applies the pen's own matrix. A hairline, and
    // a line thinner than one device pixel, is one device pixel wide and unsmoothed (the caller
    // restores the context's smoothing). False when the pen cannot stroke there (a matrix that
    // collapses the plane).
    bool PrepareStroke(cairo_t* cr, const cairo_matrix_t& userToDevice) const;

private:
    uint32_t color_;
    PatternRef brushPattern_;
    float width_;
    float miterLimit_ = 10.0f;
    int32_t startCap_ = 0;
    int32_t endCap_ = 0;
    int32_t dashCap_ = 0;
    int32_t join_ = 0;
    std::vector<float> dashes_;
    float dashOffset_ = 0.0f;
    cairo_status_t status_ = CAIRO_STATUS_SUCCESS;
};

}  // namespace Graphics
