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
    // When every circle lies inside the next larger one (the centre moves no faster than the
    // radius grows), rings of colour filled from the outermost in, each exactly between its
    // two circles; otherwise stroked circles from the start circle to the end circle, later
    // ones over earlier ones. Both follow the smoothness but step by about a device pixel at
    // the finest (rings by a quarter); their number is bounded whatever the file says, and
    // those that miss the area are skipped.
    void Draw(DrawContext* context, float smoothness, const std::atomic<bool>& stop) override;

    std::shared_ptr<Color> GetColorAt(float t) const;

private:
    float coords_[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    ShadingAxisEntries axis_;
};

}  // namespace Core
