/*
 * Groups path segments into one owned, ordered list with a closed flag that acts as a final h
 * operator. Drawing, writing, comparing and collecting points run through the list in order, and a
 * nested subpath is handled by the same virtual calls. Drawing also keeps track of where the
 * current figure began, which the segments cannot do alone. Mapping by a matrix builds a new
 * subpath and leaves this one as it was.
 */
#include "engine/page/elements/path_subpath.h"

#include <unordered_map>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/base_vector_visitor.h"
#include "engine/render/graphics/path.h"

namespace Core {

void CPE_Subpath::AddElement(std::unique_ptr<CPath_Element> segment) {
    // A segment offered after closing, or a null one, is dropped and destroyed with the parameter.
    // Keeping nulls out matters because the other methods dereference the entries without
    // checking.
    if (closed_ || segment == nullptr)
        return;
    elements_.push_back(std::move(segment));
}

std::unique_ptr<CPath_Element> CPE_Subpath::Release(const CPath_Element* segment) {
    for (auto it = elements_.begin(); it != elements_.end(); ++it) {
        if (it->get() == segment) {
            // Ownership moves out before the erase, which would otherwise destroy the segment. The
            // erase also removes the emptied slot, and returning at once avoids using the
            // invalidated iterator.
            std::unique_ptr<CPath_Element> taken = std::move(*it);
            elements_.erase(it);
            return taken;
        }
    }
    return nullptr;
}

std::vector<std::unique_ptr<CPath_Element>> CPE_Subpath::ReleaseAll(
    const std::vector<const CPath_Element*>& segments) {
    std::unordered_map<const CPath_Element*, size_t> wanted;
    // Maps each pointer to its slot in the result. emplace keeps the first index for a repeated
    // pointer, so later repeats get null, as do pointers not in the list. Asking for {C, X, A, C}
    // from A, B, C returns {C, null, A, null} and keeps B.
    for (size_t i = 0; i < segments.size(); ++i)
        wanted.emplace(segments[i], i);
    std::vector<std::unique_ptr<CPath_Element>> taken(segments.size());
    std::vector<std::unique_ptr<CPath_Element>> kept;
    kept.reserve(elements_.size());
    for (std::unique_ptr<CPath_Element>& segment : elements_) {
        const auto found = wanted.find(segment.get());
        if (found != wanted.end())
            taken[found->second] = std::move(segment);
        else
            kept.push_back(std::move(segment));
    }
    // Replacing the list drops the slots emptied by the moves, so no null entries remain; the kept
    // segments stay in their old order.
    elements_ = std::move(kept);
    return taken;
}

Math::Point CPE_Subpath::GetStartPoint() const {
    // Looks only at moves held directly in the list, not inside nested subpaths. Without one the
    // result is (0, 0), which a caller cannot tell from a real move to the origin.
    for (const std::unique_ptr<CPath_Element>& segment : elements_) {
        if (const auto* move = dynamic_cast<const CPE_Move*>(segment.get()))
            return Math::Point(move->x, move->y);
    }
    return Math::Point(0.0f, 0.0f);
}

std::unique_ptr<CPE_Subpath> CPE_Subpath::CloneSubpath() const {
    auto copy = std::make_unique<CPE_Subpath>();
    copy->elements_.reserve(elements_.size());
    for (const std::unique_ptr<CPath_Element>& segment : elements_)
        copy->elements_.push_back(segment->Clone());
    copy->closed_ = closed_;
    return copy;
}

void CPE_Subpath::AddToPath(const Math::Matrix& device, Graphics::Path& path,
                            Math::Point& current) const {
    // Begins at the incoming point, for a subpath whose first segment is not a move.
    Math::Point figureStart = current;
    for (const std::unique_ptr<CPath_Element>& segment : elements_) {
        // Must run before the checks below: a move sets `current` here, and figureStart then
        // copies it.
        segment->AddToPath(device, path, current);
        if (dynamic_cast<const CPE_Move*>(segment.get()) != nullptr) {
            figureStart = current;
        } else if (const auto* rect = dynamic_cast<const CPE_Rect*>(segment.get())) {
            // A rectangle leaves `current` untouched, so it is set here to the rectangle's stored
            // corner, not the widened one used for drawing.
            figureStart = current = Math::Point(rect->x, rect->y);
        } else if (dynamic_cast<const CPE_Closer*>(segment.get()) != nullptr) {
            // After a move to (1, 2) and lines to (5, 2) and (5, 6), closing takes the point from
            // (5, 6) back to (1, 2), where a following line then starts.
            current = figureStart;
        }
    }
    if (closed_) {
        path.CloseFigure();
        current = figureStart;
    }
}

void CPE_Subpath::Write(OutputBuffer& out) const {
    for (const std::unique_ptr<CPath_Element>& segment : elements_)
        segment->Write(out);
    // The flag writes the same text as a CPE_Closer at the end of the list, yet IsEqual treats the
    // two forms as different.
    if (closed_)
        out.WriteString("h\n");
}

std::unique_ptr<CPath_Element> CPE_Subpath::Clone() const {
    return CloneSubpath();
}

void CPE_Subpath::Accept(BaseVectorVisitor& visitor) {
    visitor.VisitSubpath(*this);
}

bool CPE_Subpath::IsEqual(const CPath_Element& other) const {
    const auto* same = dynamic_cast<const CPE_Subpath*>(&other);
    // Checking the sizes first keeps the indexing of the other list in range below. Order counts:
    // the same segments in another order are not equal.
    if (same == nullptr || same->closed_ != closed_ || same->elements_.size() != elements_.size())
        return false;
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (!elements_[i]->IsEqual(*same->elements_[i]))
            return false;
    }
    return true;
}

void CPE_Subpath::CollectPoints(std::vector<Math::Point>& points) const {
    for (const std::unique_ptr<CPath_Element>& segment : elements_)
        segment->CollectPoints(points);
}

namespace {

// Maps the stored points only. That is enough for curves, since an affine map of the control
// points gives the mapped curve, and the implied points of v and y follow from points mapped
// elsewhere.
std::unique_ptr<CPath_Element> MappedSegment(const CPath_Element& segment,
                                             const Math::Matrix& matrix) {
    const auto map = [&matrix](float x, float y) {
        Math::Point point(x, y);
        matrix.TransformPoint(point);
        return point;
    };
    if (const auto* subpath = dynamic_cast<const CPE_Subpath*>(&segment))
        return subpath->MappedSubpath(matrix);
    if (const auto* move = dynamic_cast<const CPE_Move*>(&segment)) {
        const Math::Point p = map(move->x, move->y);
        return std::make_unique<CPE_Move>(p.x, p.y);
    }
    if (const auto* line = dynamic_cast<const CPE_Line*>(&segment)) {
        const Math::Point p = map(line->x, line->y);
        return std::make_unique<CPE_Line>(p.x, p.y);
    }
    if (const auto* curve = dynamic_cast<const CPE_C_Curve*>(&segment)) {
        const Math::Point p1 = map(curve->x1, curve->y1);
        const Math::Point p2 = map(curve->x2, curve->y2);
        const Math::Point p3 = map(curve->x3, curve->y3);
        return std::make_unique<CPE_C_Curve>(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
    }
    if (const auto* curve = dynamic_cast<const CPE_V_Curve*>(&segment)) {
        const Math::Point p2 = map(curve->x2, curve->y2);
        const Math::Point p3 = map(curve->x3, curve->y3);
        return std::make_unique<CPE_V_Curve>(p2.x, p2.y, p3.x, p3.y);
    }
    if (const auto* curve = dynamic_cast<const CPE_Y_Curve*>(&segment)) {
        const Math::Point p1 = map(curve->x1, curve->y1);
        const Math::Point p3 = map(curve->x3, curve->y3);
        return std::make_unique<CPE_Y_Curve>(p1.x, p1.y, p3.x, p3.y);
    }
    if (const auto* rect = dynamic_cast<const CPE_Rect*>(&segment)) {
        // A rotated or skewed rectangle cannot be expressed by x, y, width and height, so it
        // becomes a closed subpath of four corners. Mapping (x, y) to (-y, x) turns the rectangle
        // 0 0 2 1 into (0, 0), (0, 2), (-1, 2), (-1, 0). This happens for every matrix, so the
        // result is written with m, l and h instead of re.
        auto corners = std::make_unique<CPE_Subpath>();
        const Math::Point p0 = map(rect->x, rect->y);
        const Math::Point p1 = map(rect->x + rect->width, rect->y);
        const Math::Point p2 = map(rect->x + rect->width, rect->y + rect->height);
        const Math::Point p3 = map(rect->x, rect->y + rect->height);
        corners->AddElement(std::make_unique<CPE_Move>(p0.x, p0.y));
        corners->AddElement(std::make_unique<CPE_Line>(p1.x, p1.y));
        corners->AddElement(std::make_unique<CPE_Line>(p2.x, p2.y));
        corners->AddElement(std::make_unique<CPE_Line>(p3.x, p3.y));
        corners->Close();
        return corners;
    }
    // Reached by closers, which have no coordinates to map.
    return segment.Clone();
}

}  // namespace

std::unique_ptr<CPE_Subpath> CPE_Subpath::MappedSubpath(const Math::Matrix& matrix) const {
    auto mapped = std::make_unique<CPE_Subpath>();
    for (const std::unique_ptr<CPath_Element>& segment : elements_)
        mapped->AddElement(MappedSegment(*segment, matrix));
    // Closing has to come last, because AddElement ignores segments once the subpath is closed.
    if (closed_)
        mapped->Close();
    return mapped;
}

}  // namespace Core
