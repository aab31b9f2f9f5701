/*
 * Judges whether a path can be part of a table by walking its segments in page space and counting
 * axis-parallel lines, aligned rectangles and everything else. Classify runs the visitor, then,
 * unless the path is stroked, lets TestIsolation recount touching rectangles as irregular, and
 * reads the outcome from the three counts. The rectangles that remain are kept as entries, with
 * which ExtractIsolatedRectangles moves them out of the path into images of their own.
 */
#include "tables/vector_image_checker.h"

#include <algorithm>

#include "elements/path_element.h"
#include "elements/path_subpath.h"
#include "elements/vector_image.h"

namespace Core {

VectorImageChecker::VectorImageChecker(VectorImage& element)
    : element_(element), matrix_(element.params.ctm) {
    // VisitCloser steps to this point. Without a path a default point stands in, and Classify
    // returns before using it.
    const Math::Point start =
        element.GetPath() != nullptr ? element.GetPath()->GetStartPoint() : Math::Point();
    startPoint_ = ToPageSpace(matrix_, start);
}

bool VectorImageChecker::IsStroked() const {
    const int32_t paint = element_.GetPaintOperation();
    return paint == VectorImage::Stroke || paint == VectorImage::CloseStroke;
}

// The counts are added to and not reset here, so a checker serves one call.
PathOutcome VectorImageChecker::Classify() {
    // A path without segments has nothing to measure; it is kept whole.
    if (element_.GetPath() == nullptr || IsEffectivelyClipped(element_) ||
        element_.GetPaintOperation() == VectorImage::None)
        return PathOutcome::kKeepWhole;
    element_.GetPath()->Accept(*this);
    if (IsStroked()) {
        if (irregularCount_ == 0)
            return PathOutcome::kTableGeometry;
        if (axisLineCount_ != 0 || axisRectCount_ != 0)
            return PathOutcome::kSplit;
        return PathOutcome::kKeepWhole;
    }
    // Has to run before the irregular count is read, because it can raise it. Of three unstroked
    // rectangles with two overlapping, one stays a rectangle and two become irregular, which gives
    // kIsolatedRectangles.
    TestIsolation();
    if (irregularCount_ == 0)
        return PathOutcome::kTableGeometry;
    if (axisLineCount_ == 0)
        return axisRectCount_ == 0 ? PathOutcome::kKeepWhole : PathOutcome::kIsolatedRectangles;
    return axisRectCount_ == 0 ? PathOutcome::kAxisLines : PathOutcome::kAxisLinesAndRectangles;
}

void VectorImageChecker::TestIsolation() {
    std::vector<CPath_Element*> segments;
    CollectSegments(*element_.GetPath(), segments);
    std::vector<Math::Rectangle> boxes(segments.size());
    std::vector<bool> hasBox(segments.size(), false);
    std::vector<Math::Point> points;
    // Boxes are worked out once per segment, as each rectangle is compared with all of them. A
    // segment without points gets no box and touches nothing.
    for (size_t i = 0; i < segments.size(); ++i) {
        points.clear();
        segments[i]->CollectPoints(points);
        if (points.empty())
            continue;
        boxes[i] = PageBoxOfPoints(points, matrix_);
        hasBox[i] = true;
    }
    std::vector<RectangleEntry> isolated;
    for (const RectangleEntry& entry : rectangleEntries_) {
        bool touched = false;
        for (size_t i = 0; i < segments.size() && !touched; ++i) {
            if (segments[i] == entry.segment || !hasBox[i])
                continue;
            touched = entry.box.Intersects(boxes[i]) || entry.box.ContainsRectangle(boxes[i]) ||
                      boxes[i].ContainsRectangle(entry.box);
        }
        if (touched) {
            ++irregularCount_;
            --axisRectCount_;
        } else {
            isolated.push_back(entry);
        }
    }
    rectangleEntries_ = std::move(isolated);
}

void VectorImageChecker::Step(const Math::Point& to) {
    if (IsAxisParallelStep(currentPoint_, to))
        ++axisLineCount_;
    else
        ++irregularCount_;
    currentPoint_ = to;
}

void VectorImageChecker::VisitMove(CPE_Move& segment) {
    currentPoint_ = ToPageSpace(matrix_, Math::Point(segment.x, segment.y));
}

void VectorImageChecker::VisitLine(CPE_Line& segment) {
    Step(ToPageSpace(matrix_, Math::Point(segment.x, segment.y)));
}

void VectorImageChecker::VisitCloser(CPE_Closer&) {
    Step(startPoint_);
}

void VectorImageChecker::VisitYCurve(CPE_Y_Curve&) {
    ++irregularCount_;
}

void VectorImageChecker::VisitVCurve(CPE_V_Curve&) {
    ++irregularCount_;
}

void VectorImageChecker::VisitCCurve(CPE_C_Curve&) {
    ++irregularCount_;
}

void VectorImageChecker::VisitRect(CPE_Rect& segment) {
    const Math::Rectangle box = RectangleBox(segment, matrix_);
    currentPoint_ = box.LeftBottom();
    // Under a transform that is not axis-aligned the box covers more than the drawn shape, so it
    // cannot stand for the rectangle.
    if (!IsAxisAlignedTransform(matrix_)) {
        ++irregularCount_;
        return;
    }
    ++axisRectCount_;
    // Entries feed the isolation test, which stroked paths skip. They point to segments that the
    // path still owns.
    if (!IsStroked())
        rectangleEntries_.push_back({&segment, box});
}

void ExtractIsolatedRectangles(VectorImage& element, std::vector<VectorImagePart>& parts,
                               const std::vector<VectorImageChecker::RectangleEntry>& entries) {
    CPE_Subpath* root = element.GetPath();
    if (root == nullptr)
        return;
    for (const VectorImageChecker::RectangleEntry& entry : entries) {
        // Ownership passes from the path to the new image, which takes the parameters and paint
        // operation of the source; an entry that releases nothing is skipped.
        std::unique_ptr<CPath_Element> segment = root->Release(entry.segment);
        if (segment == nullptr)
            continue;
        auto part = std::make_unique<VectorImage>(element.params);
        part->SetPaintOperation(element.GetPaintOperation());
        part->AddPathElement(std::move(segment));
        parts.push_back({std::move(part), true});
    }
}

}  // namespace Core
