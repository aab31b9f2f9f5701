/*
 * Implements a clip made from a vector path: it can narrow the surface clip, show its area, report
 * its bounds and write itself as operators. Drawing puts the path's CTM on the surface for a
 * scope, builds the device path under that transform and takes the fill rule from the even-odd
 * clip flag. Without a path, the drawing and writing methods do nothing and the bounds are the
 * null rectangle.
 */
#include "engine/page/elements/vector_clip_object.h"

#include <algorithm>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/matrix_writing.h"
#include "engine/page/elements/path_element.h"
#include "engine/page/elements/vector_image.h"
#include "engine/render/graphics/surface.h"

namespace Core {

namespace {

// Alpha 51, red 160, green 10, blue 10.
constexpr uint32_t kAreaColor = 0x33A00A0Au;

// Sets the surface transform to the path's CTM on top of it for a scope.
class PathTransformScope {
public:
    PathTransformScope(Graphics::Surface& surface, const Math::Matrix& ctm)
        : surface_(surface), saved_(surface.GetTransform()) {
        // The CTM stands on the left, so points pass through it first and through the earlier
        // surface transform second.
        surface_.Transform() = ctm * saved_;
    }
    ~PathTransformScope() { surface_.Transform() = saved_; }
    PathTransformScope(const PathTransformScope&) = delete;
    PathTransformScope& operator=(const PathTransformScope&) = delete;

private:
    Graphics::Surface& surface_;
    Math::Matrix saved_;
};

}  // namespace

CVector_Clip_Object::CVector_Clip_Object(std::shared_ptr<VectorImage> path)
    : CClip_Object(kPath), path_(std::move(path)) {}

CVector_Clip_Object::~CVector_Clip_Object() = default;

Math::Rectangle CVector_Clip_Object::GetBoundingBox() const {
    // The area the path encloses: a clip is never stroked, so its line width adds nothing
    // (a path of no width clips everything away).
    std::vector<Math::Point> points;
    if (path_ != nullptr && path_->GetPath() != nullptr)
        path_->GetPath()->CollectPoints(points);
    if (points.empty())
        return Math::Rectangle();
    // The points are mapped before the box is taken, so a rotated path gets the box around its
    // rotated points.
    for (Math::Point& point : points)
        path_->params.ctm.TransformPoint(point);
    const Math::Rectangle box = Math::Rectangle::RectangleFromPointList(points);
    // The rectangle takes left, top, right, bottom. The sides are put in order, so that left is at
    // most right and bottom at most top.
    return Math::Rectangle(std::min(box.left, box.right), std::max(box.top, box.bottom),
                           std::max(box.left, box.right), std::min(box.top, box.bottom));
}

void CVector_Clip_Object::Apply(DrawContext* context, const CancelFlag& cancel) {
    if (cancel.load(std::memory_order_relaxed) || path_ == nullptr)
        return;
    Graphics::Surface& surface = *context->surface;
    // Must come before CreatePath, which is given the transform set here, and lasts until the clip
    // is set; the destructor then puts the old transform back.
    const PathTransformScope placed(surface, path_->params.ctm);
    const std::shared_ptr<Graphics::Path> clip = path_->CreatePath(surface.GetTransform());
    // True selects the non-zero rule, hence the negated even-odd flag.
    clip->SetFillMode(!path_->IsEvenOddClip());
    surface.SetClip(*clip, Graphics::CombineMode::Intersect);
}

void CVector_Clip_Object::DrawArea(DrawContext* context, const CancelFlag& cancel) {
    if (cancel.load(std::memory_order_relaxed) || path_ == nullptr)
        return;
    Graphics::Surface& surface = *context->surface;
    const Graphics::BrushPtr brush = surface.CreateBrush(kAreaColor);
    const PathTransformScope placed(surface, path_->params.ctm);
    const std::shared_ptr<Graphics::Path> area = path_->CreatePath(surface.GetTransform());
    area->SetFillMode(!path_->IsEvenOddClip());
    surface.SetBrush(brush);
    surface.FillPath(*area);
}

void CVector_Clip_Object::Write(OutputBuffer& out, PageResources&, PDFFile&) {
    if (path_ == nullptr)
        return;
    const Math::Matrix& ctm = path_->params.ctm;
    WriteMatrixConcatenation(out, ctm);
    if (const CPE_Subpath* segments = path_->GetPath())
        segments->Write(out);
    out.WriteString(path_->IsEvenOddClip() ? "W* " : "W ");
    out.WriteString("n\n");
    // A Q would drop the new clip together with the CTM, so the CTM is undone by its inverse:
    // after a scale of 2 comes a scale of 0.5.
    WriteInverseConcatenation(out, ctm);
}

}  // namespace Core
