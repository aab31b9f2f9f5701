#pragma once

#include <memory>

namespace Core {

class GraphicsObject;
class Image1;
class PageElement;

// The decoded samples of an image element: an inline image's own, or those of the image
// XObject a raster element places. None for any other element, or when the data did not decode.
std::shared_ptr<Image1> DecodedElementImage(const PageElement& element);

// Gives the decoded image the resolution at which the element places it on the page: its pixels
// across and down over the placed sides, in dots per inch. A side placed with no length leaves
// the image as it was.
void SetPlacedResolution(const GraphicsObject& element, Image1& image);

}  // namespace Core
