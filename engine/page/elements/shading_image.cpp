#include "engine/page/elements/shading_image.h"

#include "engine/page/elements/page_element_visitor.h"
#include "engine/page/resources/shading.h"
#include "engine/render/graphics/surface.h"

namespace Core {

ShadingImage::ShadingImage(std::string name, std::shared_ptr<Shading> shading,
                           const GraphicsParameters& parameters)
    : GraphicsObject(parameters), name_(std::move(name)), shading_(std::move(shading)) {}

ShadingImage::~ShadingImage() = default;

bool ShadingImage::HitTest(const Math::Point& point, PageElement*& hit) {
    return HitUnitSquare(point, hit);
}

void ShadingImage::WriteContent(OutputBuffer& out, PageResources& resources,
                                ContentWriteContext& context, PDFFile& file) {
    if (shading_ != nullptr)
        name_ = WriteResourceOperator(out, resources, context, file, shading_, "sh");
}

void ShadingImage::DrawInternal(DrawContext* context, const CancelFlag& cancel) {
    if (shading_ == nullptr)
        return;
    context->surface->SetHighQualityInterpolation(true);
    context->surface->SetAntialiasing(true);
    shading_->Draw(context, params.smoothness, cancel);
}

Math::Rectangle ShadingImage::GetBoundingBox() const {
    if (shading_ == nullptr)
        return Math::Rectangle();
    return PlacedBounds(shading_->GetBoundingBox());
}

void ShadingImage::Accept(EditablePageElementVisitor& visitor) {
    visitor.VisitShadingImage(*this);
}

void ShadingImage::Accept(PageElementVisitor& visitor) {
    visitor.VisitShadingImage(*this);
}

}  // namespace Core
