/*
 * Completes the visitor double dispatch for elements that place an XObject, in both visitor
 * flavours.
 */
#include "elements/raster_image.h"

#include "elements/page_element_visitor.h"

namespace Core {

void RasterImage::Accept(EditablePageElementVisitor& visitor) {
    visitor.VisitRasterImage(*this);
}

void RasterImage::Accept(PageElementVisitor& visitor) {
    visitor.VisitRasterImage(*this);
}

}  // namespace Core
