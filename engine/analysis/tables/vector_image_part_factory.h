#pragma once

#include <vector>

#include "engine/analysis/tables/path_analysis.h"
#include "engine/base/geometry/point.h"
#include "engine/page/elements/base_vector_visitor.h"

namespace Core {

class VectorImage;

// Makes one stroked line part, marked as table geometry, for every axis-parallel straight step
// of a filled path; the path itself is left as it is.
class VectorImagePartFactory final : public BaseVectorVisitor {
public:
    VectorImagePartFactory(std::vector<VectorImagePart>& parts, VectorImage& element);

    // Visits the element's segments.
    void MakeParts();

    void VisitCloser(CPE_Closer& segment) override;
    void VisitYCurve(CPE_Y_Curve&) override {}
    void VisitVCurve(CPE_V_Curve&) override {}
    void VisitCCurve(CPE_C_Curve&) override {}
    void VisitRect(CPE_Rect& segment) override;
    void VisitLine(CPE_Line& segment) override;
    void VisitMove(CPE_Move& segment) override;

private:
    void Step(const Math::Point& to);

    VectorImage& element_;
    std::vector<VectorImagePart>& parts_;
    Math::Point currentPoint_;
    // Where the current figure started: a close goes back to it.
    Math::Point startPoint_;
};

}  // namespace Core
