#pragma once

#include <cstdint>
#include <vector>

#include "engine/analysis/tables/path_analysis.h"
#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/page/elements/base_vector_visitor.h"

namespace Core {

class VectorImage;

// Decides whether a path can serve as table rulings and cells: counts its axis-parallel lines
// and rectangles and everything else, and for filled paths finds the rectangles that no other
// segment touches.
class VectorImageChecker final : public BaseVectorVisitor {
public:
    // A rectangle of a filled path with its box in page space.
    struct RectangleEntry {
        CPE_Rect* segment = nullptr;
        Math::Rectangle box;
    };

    explicit VectorImageChecker(VectorImage& element);

    PathOutcome Classify();
    // After Classify of a filled path: its isolated rectangles, in drawing order.
    const std::vector<RectangleEntry>& GetRectangleEntries() const noexcept {
        return rectangleEntries_;
    }
    int32_t GetIrregularCount() const noexcept { return irregularCount_; }
    int32_t GetAxisLineCount() const noexcept { return axisLineCount_; }
    int32_t GetAxisRectCount() const noexcept { return axisRectCount_; }

    void VisitCloser(CPE_Closer& segment) override;
    void VisitYCurve(CPE_Y_Curve& segment) override;
    void VisitVCurve(CPE_V_Curve& segment) override;
    void VisitCCurve(CPE_C_Curve& segment) override;
    void VisitRect(CPE_Rect& segment) override;
    void VisitLine(CPE_Line& segment) override;
    void VisitMove(CPE_Move& segment) override;

private:
    bool IsStroked() const;
    void Step(const Math::Point& to);
    // Drops every rectangle entry whose box meets the box of another segment.
    void TestIsolation();

    int32_t irregularCount_ = 0;
    int32_t axisLineCount_ = 0;
    int32_t axisRectCount_ = 0;
    VectorImage& element_;
    Math::Matrix matrix_;
    Math::Point currentPoint_;
    // Where the current figure started: a close goes back to it.
    Math::Point startPoint_;
    std::vector<RectangleEntry> rectangleEntries_;
};

// Moves each isolated rectangle of the entries out of the element into a part of its own, with
// the element's painting, marked as table geometry.
void ExtractIsolatedRectangles(VectorImage& element, std::vector<VectorImagePart>& parts,
                               const std::vector<VectorImageChecker::RectangleEntry>& entries);

}  // namespace Core
