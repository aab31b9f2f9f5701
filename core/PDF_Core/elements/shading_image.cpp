/*
 * Hit-tests, writes, draws and measures a shading painted as a page element. The current matrix in
 * params places it, and the shared Shading supplies its geometry and painting. Without a shading,
 * writing and drawing do nothing and the bounding box is empty.
 */
#include "elements/shading_image.h"

#include "base/output_buffer.h"
#include "elements/page_element_visitor.h"
#include "graphics/surface.h"
#include "objects/pdf_syntax_writer.h"
#include "resources/page_resources.h"
#include "resources/shading.h"

namespace Core {

ShadingImage::ShadingImage(std::string name, std::shared_ptr<Shading> shading,
                           const GraphicsParameters& parameters)
    : GraphicsObject(parameters), name_(std::move(name)), shading_(std::move(shading)) {}

ShadingImage::~ShadingImage() = default;

bool ShadingImage::HitTest(const Math::Point& point, PageElement*& hit) {
    Math::Point local = point;
    // Takes the point back into the element's own space, where the hit area is the unit square
    // with its edges. Under a matrix scaling by 200 and 100, the point (50, 50) becomes (0.25,
    // 0.5) and hits.
    params.ctm.GetInverted().TransformPoint(local);
    if (local.x < 0.0f || local.x > 1.0f || local.y < 0.0f || local.y > 1.0f)
        return false;
    hit = this;
    return true;
}

void ShadingImage::WriteContent(OutputBuffer& out, PageResources& resources,
                                ContentWriteContext& context, PDFFile& file) {
    if (shading_ == nullptr)
        return;
    GraphicsObject::WriteContent(out, resources, context, file);
    const bool placed = !params.ctm.IsIdentity();
    if (placed) {
        // The q and Q pair confines the matrix, which cm would otherwise multiply into everything
        // written after it.
        out.WriteString("q\n");
        out.WriteString(params.ctm.ToString());
        out.WriteString(" cm\n");
    }
    // The name operand must be one the target resources know, so the name they answer replaces the
    // one held so far.
    name_ = resources.AddResource(shading_);
    WritePDFName(out, name_);
    out.WriteString(" sh\n");
    if (placed)
        out.WriteString("Q\n");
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
    Math::Tetragon corners(shading_->GetBoundingBox());
    // All four corners are transformed, so a rotated shading still gets an upright rectangle
    // around it.
    params.ctm.TransformTetragon(corners);
    return corners.GetBoundingRectangle();
}

void ShadingImage::Accept(EditablePageElementVisitor& visitor) {
    visitor.VisitShadingImage(*this);
}

void ShadingImage::Accept(PageElementVisitor& visitor) {
    visitor.VisitShadingImage(*this);
}

}  // namespace Core
