#include "engine/analysis/tables/vector_image_points_extractor.h"

#include <cmath>

#include "engine/page/elements/path_element.h"
#include "engine/page/elements/path_subpath.h"
#include "engine/page/elements/vector_image.h"

namespace Core {

VectorImagePointsExtractor::VectorImagePointsExtractor(VectorImage& part,
                                                       const Math::Point& startPoint,
                                                       VectorImageGeometry& geometry)
    : element_(part), geometry_(geometry), startPoint_(startPoint) {}

void VectorImagePointsExtractor::Extract() {
    if (element_.GetPath() != nullptr)
        element_.GetPath()->Accept(*this);
}

void VectorImagePointsExtractor::VisitMove(CPE_Move& segment) {
    currentPoint_ = startPoint_ = Math::Point(segment.x, segment.y);
}

void VectorImagePointsExtractor::VisitLine(CPE_Line& segment) {
    const Math::Point end(segment.x, segment.y);
    Piece(currentPoint_, end);
    currentPoint_ = end;
}

void VectorImagePointsExtractor::VisitCloser(CPE_Closer&) {
    Piece(currentPoint_, startPoint_);
    currentPoint_ = startPoint_;
}

void VectorImagePointsExtractor::VisitRect(CPE_Rect& segment) {
    // A rectangle is a closed figure of its own that starts at (x, y).
    currentPoint_ = startPoint_ = Math::Point(segment.x, segment.y);
    const Math::Rectangle box = RectangleBox(segment, element_.params.ctm);
    const bool wide = box.Width() > 1.0f;
    const bool tall = box.Height() > 1.0f;
    if (wide && tall)
        geometry_.rectangles.push_back(box);
    else if (!wide && !tall)
        geometry_.points.push_back(box.LeftTop());
    else if (wide)
        geometry_.segments.emplace_back(box.LeftTop(), box.RightTop());
    else
        geometry_.segments.emplace_back(box.LeftTop(), box.LeftBottom());
}

void VectorImagePointsExtractor::Piece(const Math::Point& a, const Math::Point& b) {
    const int32_t paint = element_.GetPaintOperation();
    if (paint == VectorImage::Stroke || paint == VectorImage::CloseStroke) {
        const float half = element_.params.lineWidth / 2.0f;
        Math::Rectangle stroke(std::min(a.x, b.x) - half, std::max(a.y, b.y) + half,
                               std::max(a.x, b.x) + half, std::min(a.y, b.y) - half);
        element_.params.ctm.TransformRectangle(stroke);
        if (stroke.Width() > 3.0f && stroke.Height() > 3.0f) {
            geometry_.strokeBoxes.push_back(stroke);
            return;
        }
    }
    const Math::Point p = ToPageSpace(element_.params.ctm, a);
    const Math::Point q = ToPageSpace(element_.params.ctm, b);
    if (p.y == q.y) {
        if (std::fabs(q.x - p.x) < 1.0f)
            geometry_.points.push_back(p.x <= q.x ? p : q);
        else
            geometry_.segments.emplace_back(p, q);
    } else if (p.x == q.x) {
        if (std::fabs(q.y - p.y) < 1.0f)
            geometry_.points.push_back(p.y >= q.y ? p : q);
        else
            geometry_.segments.emplace_back(p, q);
    }
}

}  // namespace Core
