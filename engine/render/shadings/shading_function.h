#pragma once

#include "engine/base/geometry/matrix.h"
#include "engine/page/resources/shading.h"
#include "engine/render/shadings/shading_helper.h"

namespace Core {

// Function-based shading (type 1): the colour of each point (x, y) of the Domain is the
// function's value there; the Matrix places the domain in the shading's space.
class ShadingFunction final : public Shading {
public:
    ShadingFunction() : Shading(kFunctionBased) {}

    // "Domain", "Matrix" and the required "Function" (code 21 without it).
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    void DoUnload() override { functions_.Clear(); }
    // Cells of one colour over the domain, each the colour of its lower-left grid point; the
    // grid follows the smoothness but never gets finer than a device pixel.
    void Draw(DrawContext* context, float smoothness, const std::atomic<bool>& stop) override;
    // The bounding box's corners through the matrix, without the emptiness test.
    Math::Rectangle GetBoundingBox() const override;

    std::shared_ptr<Color> GetColorAt(float x, float y) const;

    const float* GetDomain() const noexcept { return domain_; }
    const Math::Matrix& GetMatrix() const noexcept { return matrix_; }

private:
    float domain_[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    Math::Matrix matrix_;
    ShadingColorFunctions functions_;
};

}  // namespace Core
