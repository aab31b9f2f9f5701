#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/size.h"
#include "engine/render/graphics/cairo_brush.h"

namespace Graphics {
class CairoImage;
}

namespace Core {

// The texture brush of a pattern: an image of part of pattern space, repeated. The pattern
// space's final place is known only once the brush's matrix is complete (the caller multiplies
// in the inverse of the element's matrix after the pattern made the brush), so the brush
// renders the image again whenever its matrix asks for a resolution or a part of pattern space
// that the image does not have.
class PatternBrush final : public Graphics::CairoBrush {
public:
    // The part of pattern space an image shows and its size in pixels.
    struct Plan {
        Math::Rectangle rect;  // y up
        uint32_t width = 0;
        uint32_t height = 0;
    };
    // What to render for a mapping of pattern space onto device pixels; none when nothing can
    // be rendered.
    using Planner = std::function<std::optional<Plan>(const Math::Matrix& patternToDevice)>;
    // The image of the plan: pattern-space point (x, y) at pixel
    // ((x - left) * width / rect width, (y - bottom) * height / rect height).
    using Painter = std::function<std::shared_ptr<Graphics::CairoImage>(const Plan& plan)>;

    // `surfaceTransform` is the transform of the surface the brush fills on; the brush's matrix
    // starts as the pattern matrix.
    PatternBrush(Planner planner, Painter painter, const Math::Matrix& surfaceTransform,
                 const Math::Matrix& patternMatrix);

    void ApplyTransform() override;

    // Whether an image was rendered; the plan it was rendered for.
    bool HasImage() const noexcept { return plan_.has_value(); }
    const Plan& GetPlan() const { return *plan_; }
    int32_t GetRenderCount() const noexcept { return renders_; }

private:
    bool NeedsRendering(const Plan& wanted) const;

    Planner planner_;
    Painter painter_;
    Math::Matrix surfaceTransform_;
    std::optional<Plan> plan_;
    bool applying_ = false;
    int32_t renders_ = 0;
};

}  // namespace Core
