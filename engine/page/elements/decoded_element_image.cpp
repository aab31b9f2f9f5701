/*
 * Finds the decoded samples behind an image element and works out the resolution at which the page
 * shows an image. The two functions are independent: the first only reads the element, the second
 * changes the image it is given.
 */
#include "engine/page/elements/decoded_element_image.h"

#include <cmath>

#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/render/images/image1.h"

namespace Core {

std::shared_ptr<Image1> DecodedElementImage(const PageElement& element) {
    std::shared_ptr<Image1> samples;
    if (element.GetType() == PageElement::kInlineImage) {
        samples = static_cast<const InlineImage&>(element).GetImage();
    } else if (element.GetType() == PageElement::kRasterImage) {
        const auto& object = static_cast<const RasterImage&>(element).GetXObject();
        // The subtype test makes the static cast valid; an XObject of another kind leaves no
        // samples.
        if (object && object->GetSubtype() == XObject::kImage)
            samples = std::static_pointer_cast<XObjectImage>(object)->GetDecodedImage();
    }
    // An image whose data did not decode was never given samples.
    if (samples && samples->GetAccessMode() == 0)
        return nullptr;
    return samples;
}

void SetPlacedResolution(const GraphicsObject& element, Image1& image) {
    // The unit square of the image space, in page units of 1/72 inch.
    const Math::Matrix& placement = element.params.ctm;
    // Lengths of the placed unit sides, which hold under rotation too. 300 pixels over 144 units
    // give 300 * 72 / 144 = 150 dots per inch.
    const float across = std::hypot(placement.a(), placement.b());
    const float down = std::hypot(placement.c(), placement.d());
    // Written as a negation so that NaN is turned away as well as zero.
    if (!(across > 0.0f) || !(down > 0.0f))
        return;
    image.SetResolution(static_cast<float>(image.GetWidth()) * 72.0f / across,
                        static_cast<float>(image.GetHeight()) * 72.0f / down);
}

}  // namespace Core
