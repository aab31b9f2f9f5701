#pragma once

#include <memory>

#include "engine/page/elements/clip_object.h"

namespace Core {

class VectorImage;

// A clipping path made by W or W*: a copy of the painted path without a clipping of its own;
// its even-odd clip flag chooses the rule.
class CVector_Clip_Object final : public CClip_Object {
public:
    explicit CVector_Clip_Object(std::shared_ptr<VectorImage> path);
    ~CVector_Clip_Object() override;

    const std::shared_ptr<VectorImage>& GetPath() const noexcept { return path_; }

    Math::Rectangle GetBoundingBox() const override;
    // Intersects the surface clip with the path placed by its CTM.
    void Apply(DrawContext* context, const CancelFlag& cancel) override;
    // Fills the path in a translucent red.
    void DrawArea(DrawContext* context, const CancelFlag& cancel) override;
    // The CTM with cm, the segments, "W n" (or "W* n") and the inverse CTM with cm, so that the
    // clip stays in force and the CTM is back where it was; no q or Q.
    void Write(OutputBuffer& out, PageResources& resources, PDFFile& file) override;

private:
    std::shared_ptr<VectorImage> path_;
};

}  // namespace Core
