#include "engine/analysis/tables/vector_image_checker.h"

#include <algorithm>
#include <cmath>

#include "engine/analysis/tables/box_index.h"
#include "engine/page/elements/path_element.h"
#include "engine/page/elements/path_subpath.h"
#include "engine/page/elements/vector_image.h"

namespace Core {

VectorImageChecker::VectorImageChecker(VectorImage& element)
    : element_(element), matrix_(element.params.ctm) {
    const Math::Point start =
        element.GetPath() != nullptr ? element.GetPath()->GetStartPoint() : Math::Point();
    startPoint_ = ToPageSpace(matrix_, start);
}

bool VectorImageChecker::IsStroked() const {
    const int32_t paint = element_.GetPaintOperation();
    return paint == VectorImage::Stroke || paint == VectorImage::CloseStroke;
}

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
    TestIsolation();
    if (irregularCount_ == 0)
        return PathOutcome::kTableGeometry;
    if (axisLineCount_ == 0)
        return axisRectCount_ == 0 ? PathOutcome::kKeepWhole : PathOutcome::kIsolatedRectangles;
    return axisRectCount_ == 0 ? PathOutcome::kAxisLines : PathOutcome::kAxisLinesAndRectangles;
}

void VectorImageChecker::TestIsolation() {
    if (rectangleEntries_.empty())
        return;
    std::vector<CPath_Element*> segments;
    CollectSegments(*element_.GetPath(), segments);
    // The boxes of the segments that store points; a close has none.
    std::vector<Math::Rectangle> boxes;
    std::vector<const CPath_Element*> owners;
    std::vector<Math::Point> points;
    size_t unordered = 0;
    for (CPath_Element* segment : segments) {
        points.clear();
        segment->CollectPoints(points);
        if (points.empty())
            continue;
        boxes.push_back(PageBoxOfPoints(points, matrix_));
        owners.push_back(segment);
        const Math::Rectangle& box = boxes.back();
        if (std::isnan(box.left) || std::isnan(box.right) || std::isnan(box.top) ||
            std::isnan(box.bottom))
            ++unordered;
    }
    // Overlapping, holding or lying inside any other segment's box. Every such box meets the
    // rectangle, so only the boxes that meet it are tested; a box with a NaN coordinate passes
    // the overlap test with anything.
    const auto touches = [](const Math::Rectangle& a, const Math::Rectangle& b) {
        return a.Intersects(b) || a.ContainsRectangle(b) || b.ContainsRectangle(a);
    };
    const BoxIndex index(boxes);
    std::vector<RectangleEntry> isolated;
    for (const RectangleEntry& entry : rectangleEntries_) {
        const bool own = std::isnan(entry.box.left) || std::isnan(entry.box.right) ||
                         std::isnan(entry.box.top) || std::isnan(entry.box.bottom);
        bool touched = (own && boxes.size() > 1) || unordered > (own ? 1u : 0u);
        if (!touched) {
            touched = index.AnyMeeting(entry.box, [&](size_t i) {
                return owners[i] != entry.segment && touches(entry.box, boxes[i]);
            });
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
    startPoint_ = currentPoint_;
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
    // A rectangle is a closed figure of its own that starts at (x, y).
    startPoint_ = ToPageSpace(matrix_, Math::Point(segment.x, segment.y));
    if (!IsAxisAlignedTransform(matrix_)) {
        ++irregularCount_;
        return;
    }
    ++axisRectCount_;
    if (!IsStroked())
        rectangleEntries_.push_back({&segment, box});
}

void ExtractIsolatedRectangles(VectorImage& element, std::vector<VectorImagePart>& parts,
                               const std::vector<VectorImageChecker::RectangleEntry>& entries) {
    CPE_Subpath* root = element.GetPath();
    if (root == nullptr)
        return;
    std::vector<const CPath_Element*> wanted;
    wanted.reserve(entries.size());
    for (const VectorImageChecker::RectangleEntry& entry : entries)
        wanted.push_back(entry.segment);
    // One pass over the path, however many rectangles leave it.
    for (std::unique_ptr<CPath_Element>& segment : root->ReleaseAll(wanted)) {
        if (segment == nullptr)
            continue;
        auto part = std::make_unique<VectorImage>(element.params);
        part->SetPaintOperation(element.GetPaintOperation());
        part->AddPathElement(std::move(segment));
        parts.push_back({std::move(part), true});
    }
}

}  // namespace Core
