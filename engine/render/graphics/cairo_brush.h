#pragma once

#include <cairo.h>

#include <cstdint>

#include "engine/base/geometry/point.h"
#include "engine/render/graphics/brush.h"
#include "engine/render/graphics/cairo_helpers.h"

namespace Graphics {

class CairoImage;

// The brush over the drawing library: a pattern of one of the kinds below.
class CairoBrush : public Brush {
public:
    enum Kind : int32_t { kSolid = 0, kTexture = 2, kPathGradient = 3, kLinearGradient = 4 };

    explicit CairoBrush(uint32_t argb);
    // Tiles a copy of the image's pixels, so the brush keeps drawing after the image is gone.
    explicit CairoBrush(const CairoImage& image);
    // A gradient from the start colour at the start point to the end colour at the end point,
    // repeated beyond them.
    CairoBrush(const Math::Point& start, const Math::Point& end, uint32_t startArgb,
               uint32_t endArgb);
    ~CairoBrush() override = default;

    void ApplyTransform() override;
    void SetColor(uint32_t argb) override;
    uint32_t GetColor() const override;

    int32_t GetKind() const { return kind_; }
    // The pattern to paint with, in the brush's user space; never null.
    cairo_pattern_t* GetPattern() const { return pattern_.get(); }
    cairo_status_t GetLastStatus() const { return status_; }

protected:
    // A derived brush puts a pattern of its own in place (takes over one reference). The
    // matrix is handed to textures and linear gradients only.
    void ReplacePattern(int32_t kind, cairo_pattern_t* pattern);

private:
    int32_t kind_;
    uint32_t color_ = 0xFF000000u;
    PatternRef pattern_;
    cairo_status_t status_ = CAIRO_STATUS_SUCCESS;
};

}  // namespace Graphics
