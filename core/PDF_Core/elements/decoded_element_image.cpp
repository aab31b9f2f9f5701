/*
 * Finds the decoded samples behind a page element by its type code, which also decides the
 * downcast, and answers null where there are none. The result shares ownership, so it can outlive
 * the element.
 */
#include "elements/decoded_element_image.h"

#include "elements/inline_image.h"
#include "elements/raster_image.h"
#include "elements/x_object_image.h"
#include "images/image1.h"

namespace Core {

std::shared_ptr<Image1> DecodedElementImage(const PageElement& element) {
    std::shared_ptr<Image1> samples;
    if (element.GetType() == PageElement::kInlineImage) {
        samples = static_cast<const InlineImage&>(element).GetImage();
    } else if (element.GetType() == PageElement::kRasterImage) {
        const auto& object = static_cast<const RasterImage&>(element).GetXObject();
        // A raster element can place other kinds of XObject; the subtype must be checked before
        // the cast, which does no check itself.
        if (object && object->GetSubtype() == XObject::kImage)
            samples = std::static_pointer_cast<XObjectImage>(object)->GetDecodedImage();
    }
    // An image whose data did not decode was never given samples.
    if (samples && samples->GetAccessMode() == 0)
        return nullptr;
    return samples;
}

}  // namespace Core
