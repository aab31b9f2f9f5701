#pragma once

#include <memory>

namespace Core {

class Image1;
class PageElement;

// The decoded samples of an image element: an inline image's own, or those of the image
// XObject a raster element places. None for any other element, or when the data did not decode.
std::shared_ptr<Image1> DecodedElementImage(const PageElement& element);

}  // namespace Core
