/*
 * Decides what a drawn path means for table recognition and turns it into parts and page-space
 * geometry. AnalysePath lets the checker classify the path and then runs the splitter, the line
 * factory or the rectangle extraction that the outcome asks for. ExtractGeometry is a separate
 * step that reads one path or part. The helpers for axes and boxes compare floats exactly, so a
 * nearly straight line or nearly square turn does not count.
 */
#include "engine/analysis/tables/path_analysis.h"

#include <algorithm>

#include "engine/analysis/tables/vector_image_checker.h"
#include "engine/analysis/tables/vector_image_part_factory.h"
#include "engine/analysis/tables/vector_image_points_extractor.h"
#include "engine/analysis/tables/vector_image_splitter.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/path_element.h"
#include "engine/page/elements/path_subpath.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"

namespace Core {

namespace {

// The box of a clip that is one axis-aligned rectangle; false for any other clip.
bool RectangularClipBox(const CClip_Object& clip, Math::Rectangle& box) {
    if (clip.GetKind() != CClip_Object::kPath)
        return false;
    const auto* vector = dynamic_cast<const CVector_Clip_Object*>(&clip);
    if (vector == nullptr || vector->GetPath() == nullptr)
        return false;
    const VectorImage& path = *vector->GetPath();
    const CPE_Subpath* segments = path.GetPath();
    // A single segment is required: a rectangle followed by anything else could clip to another
    // shape.
    if (segments == nullptr || segments->GetElementCount() != 1 ||
        !IsAxisAlignedTransform(path.params.ctm))
        return false;
    const auto* rectangle = dynamic_cast<const CPE_Rect*>(segments->GetElements()[0].get());
    if (rectangle == nullptr)
        return false;
    box = RectangleBox(*rectangle, path.params.ctm);
    return true;
}

}  // namespace

Math::Point ToPageSpace(const Math::Matrix& ctm, Math::Point point) {
    ctm.TransformPoint(point);
    return point;
}

bool IsAxisAlignedTransform(const Math::Matrix& ctm) {
    const Math::MatrixDecomposition parts = ctm.GetScale();
    if (parts.shear != 0.0f)
        return false;
    // The angle is compared as the decomposition gives it, without reducing it first, so both
    // signs and the full turn are listed.
    for (const float quarter :
         {0.0f, 90.0f, 180.0f, 270.0f, 360.0f, -90.0f, -180.0f, -270.0f, -360.0f}) {
        if (parts.rotation == quarter)
            return true;
    }
    return false;
}

bool IsAxisParallelStep(const Math::Point& p, const Math::Point& q) {
    return q.x == p.x || q.y == p.y;
}

Math::Rectangle RectangleBox(const CPE_Rect& rectangle, const Math::Matrix& ctm) {
    // The constructor wants left, top, right, bottom, so "0 0 20 10 re" becomes 0, 10, 20, 0
    // before the transform.
    Math::Rectangle box(rectangle.x, rectangle.y + rectangle.height, rectangle.x + rectangle.width,
                        rectangle.y);
    ctm.TransformRectangle(box);
    // A CTM that flips y can leave the bottom above the top.
    if (box.bottom > box.top)
        std::swap(box.bottom, box.top);
    return box;
}

Math::Rectangle PageBoxOfPoints(const std::vector<Math::Point>& points, const Math::Matrix& ctm) {
    Math::Rectangle box = Math::Rectangle::RectangleFromPointList(points);
    ctm.TransformRectangle(box);
    if (box.bottom > box.top)
        std::swap(box.bottom, box.top);
    return box;
}

bool IsEffectivelyClipped(const VectorImage& element) {
    const std::shared_ptr<CClipping>& clipping = element.params.clipping;
    if (clipping == nullptr || clipping->GetObjects().empty())
        return false;
    Math::Rectangle bounds = element.GetBoundingBox();
    bounds.Normalize();
    for (const std::shared_ptr<CClip_Object>& clip : clipping->GetObjects()) {
        Math::Rectangle box;
        // The order matters: `box` is filled only when RectangularClipBox answers true. One clip
        // that is null, not a plain rectangle or too small settles the answer, while a page clip
        // of 595 by 842 around a grid from 10 to 100 passes on to the next.
        if (clip == nullptr || !RectangularClipBox(*clip, box) || !box.ContainsRectangle(bounds))
            return true;
    }
    return false;
}

// The collected pointers stay owned by the subpath and are valid only while their segments remain
// in it.
void CollectSegments(CPE_Subpath& subpath, std::vector<CPath_Element*>& segments) {
    for (const std::unique_ptr<CPath_Element>& segment : subpath.GetElements()) {
        if (auto* nested = dynamic_cast<CPE_Subpath*>(segment.get()))
            CollectSegments(*nested, segments);
        else
            segments.push_back(segment.get());
    }
}

PathAnalysis AnalysePath(VectorImage& element) {
    PathAnalysis analysis;
    // Lives until the end of the function, because the rectangle entries it found are read in the
    // switch.
    VectorImageChecker checker(element);
    analysis.outcome = checker.Classify();
    switch (analysis.outcome) {
        case PathOutcome::kSplit: {
            VectorImageSplitter splitter(analysis.splitParts, element);
            splitter.Split();
            break;
        }
        case PathOutcome::kAxisLines:
        case PathOutcome::kAxisLinesAndRectangles: {
            // The line parts are made before the rectangles are taken out, so the factory still
            // sees the whole path.
            VectorImagePartFactory factory(analysis.lineParts, element);
            factory.MakeParts();
            if (analysis.outcome == PathOutcome::kAxisLinesAndRectangles)
                ExtractIsolatedRectangles(element, analysis.rectangleParts,
                                          checker.GetRectangleEntries());
            break;
        }
        case PathOutcome::kIsolatedRectangles:
            ExtractIsolatedRectangles(element, analysis.rectangleParts,
                                      checker.GetRectangleEntries());
            break;
        // A path kept whole and one that is table geometry as it stands need no parts.
        default:
            break;
    }
    return analysis;
}

VectorImageGeometry ExtractGeometry(VectorImage& part) {
    VectorImageGeometry geometry;
    // Must come before the extractor is built, as its start point is read from the path. A missing
    // path gives empty geometry.
    if (part.GetPath() == nullptr)
        return geometry;
    VectorImagePointsExtractor extractor(part, part.GetPath()->GetStartPoint(), geometry);
    extractor.Extract();
    return geometry;
}

}  // namespace Core
