/*
 * Walks the element's path as a visitor, collecting copies of its segments in one open run and
 * handing that run over as a stroked part when the next step is of the other kind. Steps are
 * judged in page space, after the transform, while the stored segments keep user-space
 * coordinates. The visits share the run, its kind and the current point, so each cut comes before
 * the kind and the point are updated.
 */
#include "engine/analysis/tables/vector_image_splitter.h"

#include "engine/page/elements/path_subpath.h"
#include "engine/page/elements/vector_image.h"

namespace Core {

VectorImageSplitter::VectorImageSplitter(std::vector<VectorImagePart>& parts, VectorImage& element)
    : element_(element), parts_(parts) {
    if (element.GetPath() != nullptr)
        startPoint_ = element.GetPath()->GetStartPoint();
}

void VectorImageSplitter::Split() {
    if (element_.GetPath() != nullptr)
        element_.GetPath()->Accept(*this);
    EndRun(false);
}

// With an identity transform, a move to (0, 0) and lines to (10, 0) and (20, 10) give an
// axis-parallel part of the move and first line, then a run that opens with a move to (10, 0).
void VectorImageSplitter::EndRun(bool restart) {
    if (!run_.empty()) {
        auto part = std::make_unique<VectorImage>(element_.params);
        part->SetPaintOperation(VectorImage::Stroke);
        for (std::unique_ptr<CPath_Element>& segment : run_)
            part->AddPathElement(std::move(segment));
        parts_.push_back({std::move(part), axisRun_});
    }
    run_.clear();
    if (restart) {
        Math::Point user = currentPoint_;
        // Path elements hold user-space coordinates, so the page-space point goes back through the
        // inverse transform.
        element_.params.ctm.GetInverted().TransformPoint(user);
        run_.push_back(std::make_unique<CPE_Move>(user.x, user.y));
    }
}

void VectorImageSplitter::StraightStep(const Math::Point& pageEnd) {
    const bool axisParallel = IsAxisParallelStep(currentPoint_, pageEnd);
    if (axisParallel != axisRun_)
        EndRun(true);
    axisRun_ = axisParallel;
    currentPoint_ = pageEnd;
}

void VectorImageSplitter::VisitLine(CPE_Line& segment) {
    StraightStep(ToPageSpace(element_.params.ctm, Math::Point(segment.x, segment.y)));
    run_.push_back(segment.Clone());
}

void VectorImageSplitter::VisitCloser(CPE_Closer&) {
    StraightStep(ToPageSpace(element_.params.ctm, startPoint_));
    // Stored as a plain line: once the figure has been cut, a closer would return to the move that
    // opened the new run, not to the figure's start.
    run_.push_back(std::make_unique<CPE_Line>(startPoint_.x, startPoint_.y));
}

void VectorImageSplitter::VisitMove(CPE_Move& segment) {
    currentPoint_ = ToPageSpace(element_.params.ctm, Math::Point(segment.x, segment.y));
    startPoint_ = Math::Point(segment.x, segment.y);
    run_.push_back(segment.Clone());
}

void VectorImageSplitter::Curve(CPath_Element& segment, const Math::Point& userEnd) {
    if (axisRun_)
        EndRun(true);
    run_.push_back(segment.Clone());
    axisRun_ = false;
    currentPoint_ = ToPageSpace(element_.params.ctm, userEnd);
}

void VectorImageSplitter::VisitCCurve(CPE_C_Curve& segment) {
    Curve(segment, Math::Point(segment.x3, segment.y3));
}

void VectorImageSplitter::VisitVCurve(CPE_V_Curve& segment) {
    Curve(segment, Math::Point(segment.x3, segment.y3));
}

void VectorImageSplitter::VisitYCurve(CPE_Y_Curve& segment) {
    Curve(segment, Math::Point(segment.x3, segment.y3));
}

void VectorImageSplitter::VisitRect(CPE_Rect& segment) {
    const bool axisAligned = IsAxisAlignedTransform(element_.params.ctm);
    // A rectangle carries its own corner, so the new run needs no opening move.
    if (axisAligned != axisRun_)
        EndRun(false);
    axisRun_ = axisAligned;
    run_.push_back(segment.Clone());
    currentPoint_ = RectangleBox(segment, element_.params.ctm).LeftBottom();
    startPoint_ = Math::Point(segment.x, segment.y);
}

}  // namespace Core
