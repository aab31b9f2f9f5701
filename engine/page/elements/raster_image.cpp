/*
 * Implements a page element that delegates its content to a shared XObject and finds that object
 * through a resource name. Releasing drops the pointer but keeps the name, which is what a later
 * reload looks up. Writing can change that name, so release and reload work with the latest one.
 * Painting and writing are skipped while the pointer is null.
 */
#include "engine/page/elements/raster_image.h"

#include "engine/page/elements/image_samples.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/page_element_visitor.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/x_object.h"

namespace Core {

RasterImage::RasterImage(std::string resourceName, std::shared_ptr<XObject> object,
                         const GraphicsParameters& parameters)
    : GraphicsObject(parameters),
      resourceName_(std::move(resourceName)),
      xObject_(std::move(object)) {}

RasterImage::RasterImage(const GraphicsParameters& parameters) : GraphicsObject(parameters) {}

RasterImage::~RasterImage() = default;

void RasterImage::ReloadXObject(PageResources& resources) {
    // A missing resource, or one that isn't an XObject, leaves a null pointer here; the previous
    // object is replaced either way.
    xObject_ = std::dynamic_pointer_cast<XObject>(resources.Get(resourceName_, Resource::kXObject));
}

void RasterImage::ReleaseXObject(PageResources& resources) {
    resources.ReleaseResource(resourceName_, Resource::kXObject);
    xObject_.reset();
}

bool RasterImage::HitTest(const Math::Point& point, PageElement*& hit) {
    return HitUnitSquare(point, hit);
}

void RasterImage::WriteContent(OutputBuffer& out, PageResources& resources,
                               ContentWriteContext& context, PDFFile& file) {
    if (xObject_ != nullptr)
        resourceName_ = WriteResourceOperator(out, resources, context, file, xObject_, "Do");
}

void RasterImage::DrawInternal(DrawContext* context, const CancelFlag& cancel) {
    if (xObject_ != nullptr)
        xObject_->Draw(context, params, cancel);
}

void RasterImage::DrawSelection(DrawContext* context) {
    // Needs only the CTM, so a selected element is marked even after its XObject was released.
    if (selected_)
        ImageSamples::InvertUnitSquare(context, params.ctm);
}

Math::Rectangle RasterImage::GetBoundingBox() const {
    return PlacedBounds(xObject_ != nullptr ? xObject_->GetBoundingBox() : Math::Rectangle());
}

Math::Tetragon RasterImage::GetCornerTetragon() const {
    // A local copy, because the transform changes the corners in place.
    Math::Tetragon corners = xObject_ != nullptr ? xObject_->GetCornerTetragon() : Math::Tetragon();
    params.ctm.TransformTetragon(corners);
    return corners;
}

void RasterImage::Accept(EditablePageElementVisitor& visitor) {
    visitor.VisitRasterImage(*this);
}

void RasterImage::Accept(PageElementVisitor& visitor) {
    visitor.VisitRasterImage(*this);
}

void SetImageSelected(PageElement& element, bool selected) {
    // The type value alone justifies the static_cast, so a class reporting either value must
    // really derive from the class cast to.
    if (element.GetType() == PageElement::kRasterImage)
        static_cast<RasterImage&>(element).SetSelected(selected);
    else if (element.GetType() == PageElement::kInlineImage)
        static_cast<InlineImage&>(element).SetSelected(selected);
}

}  // namespace Core
