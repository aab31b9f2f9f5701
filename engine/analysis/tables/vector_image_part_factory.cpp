#include "engine/analysis/tables/vector_image_part_factory.h"

#include "engine/page/elements/path_element.h"
#include "engine/page/elements/path_subpath.h"
#include "engine/page/elements/vector_image.h"

namespace Core {

VectorImagePartFactory::VectorImagePartFactory(std::vector<VectorImagePart>& parts,
                                               VectorImage& element)
    : element_(element), parts_(parts) {
    if (element.GetPath() != nullptr)
        startPoint_ = ToPageSpace(element.params.ctm, element.GetPath()->GetStartPoint());
}

void VectorImagePartFactory::MakeParts() {
    if (element_.GetPath() != nullptr)
        element_.GetPath()->Accept(*this);
}

void VectorImagePartFactory::Step(const Math::Point& to) {
    if (IsAxisParallelStep(currentPoint_, to)) {
        const Math::Matrix inverse = element_.params.ctm.GetInverted();
        Math::Point from = currentPoint_;
        Math::Point end = to;
        inverse.TransformPoint(from);
        inverse.TransformPoint(end);
        auto part = std::make_unique<VectorImage>(element_.params);
        part->SetPaintOperation(VectorImage::Stroke);
        part->MoveTo(from.x, from.y);
        part->LineTo(end.x, end.y);
        parts_.push_back({std::move(part), true});
    }
    currentPoint_ = to;
}

void VectorImagePartFactory::VisitMove(CPE_Move& segment) {
    currentPoint_ = ToPageSpace(element_.params.ctm, Math::Point(segment.x, segment.y));
    startPoint_ = currentPoint_;
}

void VectorImagePartFactory::VisitRect(CPE_Rect& segment) {
    // A rectangle is a closed figure of its own that starts at (x, y).
    currentPoint_ = startPoint_ =
        ToPageSpace(element_.params.ctm, Math::Point(segment.x, segment.y));
}

void VectorImagePartFactory::VisitLine(CPE_Line& segment) {
    Step(ToPageSpace(element_.params.ctm, Math::Point(segment.x, segment.y)));
}

void VectorImagePartFactory::VisitCloser(CPE_Closer&) {
    Step(startPoint_);
}

}  // namespace Core
