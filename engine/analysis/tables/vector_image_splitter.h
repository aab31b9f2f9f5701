#pragma once

#include <memory>
#include <vector>

#include "engine/analysis/tables/path_analysis.h"
#include "engine/base/geometry/point.h"
#include "engine/page/elements/base_vector_visitor.h"
#include "engine/page/elements/path_element.h"

namespace Core {

class VectorImage;

// Cuts a stroked path into runs of axis-parallel steps (table geometry) and runs of other
// steps; each run after the first opens with a move to where the previous one stopped.
class VectorImageSplitter final : public BaseVectorVisitor {
public:
    VectorImageSplitter(std::vector<VectorImagePart>& parts, VectorImage& element);

    // Visits the element's segments and ends the last run.
    void Split();

    void VisitCloser(CPE_Closer& segment) override;
    void VisitYCurve(CPE_Y_Curve& segment) override;
    void VisitVCurve(CPE_V_Curve& segment) override;
    void VisitCCurve(CPE_C_Curve& segment) override;
    void VisitRect(CPE_Rect& segment) override;
    void VisitLine(CPE_Line& segment) override;
    void VisitMove(CPE_Move& segment) override;

private:
    // Ends the current run when the step's kind differs from the run's.
    void StraightStep(const Math::Point& pageEnd);
    void Curve(CPath_Element& segment, const Math::Point& userEnd);
    void EndRun(bool restart);

    VectorImage& element_;
    std::vector<VectorImagePart>& parts_;
    std::vector<std::unique_ptr<CPath_Element>> run_;
    bool axisRun_ = true;
    Math::Point currentPoint_;
    // Where the current figure started: a close goes back to it.
    Math::Point startPoint_;
};

}  // namespace Core
