#pragma once

#include "engine/analysis/tables/path_analysis.h"
#include "engine/base/geometry/point.h"
#include "engine/page/elements/base_vector_visitor.h"

namespace Core {

class VectorImage;

// Fills the geometry of a table part: its long axis-parallel pieces as segments, short ones as
// points, its rectangles by their size, and thick strokes as stroke boxes.
class VectorImagePointsExtractor final : public BaseVectorVisitor {
public:
    // The start point, in the part's user space, is where a close goes back to before the
    // first move.
    VectorImagePointsExtractor(VectorImage& part, const Math::Point& startPoint,
                               VectorImageGeometry& geometry);

    // Visits the part's segments.
    void Extract();

    void VisitCloser(CPE_Closer& segment) override;
    void VisitYCurve(CPE_Y_Curve&) override {}
    void VisitVCurve(CPE_V_Curve&) override {}
    void VisitCCurve(CPE_C_Curve&) override {}
    void VisitRect(CPE_Rect& segment) override;
    void VisitLine(CPE_Line& segment) override;
    void VisitMove(CPE_Move& segment) override;

private:
    void Piece(const Math::Point& a, const Math::Point& b);

    VectorImage& element_;
    VectorImageGeometry& geometry_;
    Math::Point currentPoint_;
    // Where the current figure started: a close goes back to it.
    Math::Point startPoint_;
};

}  // namespace Core
