#pragma once

#include "engine/page/resources/shading.h"
#include "engine/render/shadings/shading_helper.h"

namespace Core {

// Radial shading (type 3): the colour varies over the circles that blend from the start circle
// (x0, y0, r0) into the end circle (x1, y1, r1); "Extend" continues the end colours beyond them.
class ShadingRadial final : public Shading {
public:
    ShadingRadial() : Shading(kRadial) {}

    // Nothing for an object that is no dictionary; "Coords" and "Function" are required
    // (code 21 without them).
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    void DoUnload() override { axis_.functions.Clear(); }
    // Stroked circles from the start circle to the end circle, later ones over earlier ones.
    // Circles follow the smoothness but move by about a device pixel at the finest; their
    // number is bounded whatever the file says, and circles that miss the area are skipped.
    void Draw(DrawContext* context, float smoothness, const std::atomic<bool>& stop) override;

    std::shared_ptr<Color> GetColorAt(float t) const;

private:
    float coords_[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    ShadingAxisEntries axis_;
};

}  // namespace Core
