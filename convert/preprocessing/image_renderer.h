#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/page/elements/page_element_visitor.h"

namespace Core {
class GraphicsObject;
class PageElement;
class XObjectForm;
class XObjectPostScript;
}  // namespace Core

namespace Graphics {
class Image;
}

namespace Converter::Preprocessing {

// Draws an image element given its pixel width and height and an angle in degrees.
using DrawFunction =
    std::function<std::shared_ptr<Graphics::Image>(Core::GraphicsObject&, float, float, int32_t)>;

// A picture and where it belongs in the caller's coordinates (its top the upper edge).
struct RenderedImage {
    std::shared_ptr<Graphics::Image> image;
    Math::Rectangle rect;
};

// The largest bitmap the converters draw: a picture that would be larger is drawn at the
// largest scale that fits, in the same place.
inline constexpr uint32_t kMaxBitmapSide = 16384;
inline constexpr uint64_t kMaxBitmapPixels = 64ull * 1024 * 1024;

// Turns one shading or image element into a bitmap: shadings and forms are drawn at two pixels
// per unit of their own space, images through the draw function at their pixel size.
// Sequences, marked content and text objects are entered, so the last picture found wins.
class ImageRenderer final : public Core::PageElementVisitor {
public:
    ImageRenderer(DrawFunction drawFunction, int32_t angle)
        : drawFunction_(std::move(drawFunction)), angle_(angle) {}

    void VisitShadingImage(Core::ShadingImage& element) override;
    void VisitRasterImage(Core::RasterImage& element) override;
    void VisitInlineImage(Core::InlineImage& element) override;

    const std::shared_ptr<Graphics::Image>& GetImage() const noexcept { return image_; }

private:
    DrawFunction drawFunction_;
    int32_t angle_;
    std::shared_ptr<Graphics::Image> image_;
};

// The picture of an image element at its own pixel size, upright; empty for other elements.
std::shared_ptr<Graphics::Image> ExtractImage(Core::PageElement& element);
// The picture of an image element as the page shows it, turned by the angle.
std::shared_ptr<Graphics::Image> RenderImage(Core::PageElement& element, int32_t angle);
// The element drawn over its placed unit square, fx by fy pixels for each unit of its own
// space, turned by the angle.
std::shared_ptr<Graphics::Image> RenderElement(Core::GraphicsObject& element, float fx, float fy,
                                               int32_t angle);
// The element's unit square filling a width x height bitmap, whatever its place on the page.
std::shared_ptr<Graphics::Image> DrawImageAtNativeSize(Core::GraphicsObject& element, float width,
                                                       float height, int32_t angle);
// The element clipped to the area (its top the smaller y), a pixel per unit, turned by the
// angle.
std::shared_ptr<Graphics::Image> RenderArea(Core::GraphicsObject& element,
                                            const Math::Rectangle& area, int32_t angle);
// The elements drawn together at two pixels per unit, turned by the angle, and where the
// picture lies under the transform; an empty image and the null rectangle when none has
// bounds.
RenderedImage RenderElements(const std::vector<Core::GraphicsObject*>& elements,
                             const Math::Matrix& transform, int32_t angle);

// The matrix from page space onto a picture of the box: the page's turn by the rotation about
// the box, scaled by the percent, y downward from the picture's corner. `placed` is the box so
// turned and scaled (its width and height the picture's size in pixels).
Math::Matrix BoxToPicture(const Math::Rectangle& box, int32_t rotation, float percent,
                          Math::Rectangle& placed);
// The elements drawn in order onto a transparent bitmap of width x height pixels under the
// matrix from page space; none when a side truncates to 0.
std::shared_ptr<Graphics::Image> DrawOnBitmap(const std::vector<Core::PageElement*>& elements,
                                              const Math::Matrix& toBitmap, double width,
                                              double height);

// What the element paints, in page space: for a form drawn by name its content's extent
// (false when it paints nothing), else the element's box.
bool GetElementBounds(Core::PageElement& element, Math::Rectangle& out);
// Whether the element shows an image at more device pixels than the image has (by more than a
// hundredth of the shown area).
bool IsScaledUp(const Core::GraphicsObject& element);
std::shared_ptr<Core::XObjectForm> GetFormXObject(const Core::PageElement& element);
std::shared_ptr<Core::XObjectPostScript> GetPostScriptXObject(const Core::PageElement& element);
// Lets the XObject the element draws drop its decoded data.
void ReleaseXObjectCache(Core::PageElement& element);

// The pixel size of a picture of width x height units at `scale` pixels a unit, and the scale
// actually used: smaller when the picture would exceed the ceiling. Zero sizes when a side
// truncates to 0.
struct BitmapSize {
    uint32_t width = 0;
    uint32_t height = 0;
    float scale = 1.0f;
};
BitmapSize FitBitmap(double width, double height);

}  // namespace Converter::Preprocessing
