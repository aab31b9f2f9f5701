#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/tetragon.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/page_element.h"

namespace Core {

class CClip_Object;
class Resource;

// Base of the elements that carry their own graphics state (paths, text runs, images, inline
// images, shadings). Drawing puts the frame around the element's own painting: the surface
// state saved, the crop clip and the clipping applied, the alphas multiplied into the
// surface's, the blend mode set, the soft mask, and the element's matrix; writing puts the
// graphics-state operators before the element's own.
class GraphicsObject : public PageElement {
public:
    explicit GraphicsObject(const GraphicsParameters& parameters) : params(parameters) {}
    ~GraphicsObject() override;

    // The graphics state that differs from what is written already. Subclasses call this
    // first, then write their own operators.
    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) override;
    // The frame around DrawInternal; nothing when the flag is set or the element lies outside
    // the context's area, before anything touches the surface.
    void Draw(DrawContext* context, const CancelFlag& cancel) override;

    // The unit square placed by the element's matrix.
    virtual Math::Tetragon GetCornerTetragon() const;
    // Paints the element in its own user space (the surface transform includes its matrix);
    // the context's area is in that space too.
    virtual void DrawInternal(DrawContext* context, const CancelFlag& cancel) = 0;

    // True when the rectangle or the element's box is empty (under 0.0001 wide or high), or
    // when they overlap.
    bool IsVisibleIn(const Math::Rectangle& rectangle) const;
    // The crop of an edit: drawing is clipped to the clip object, which the matrix made. It is
    // never written.
    void SetCrop(std::shared_ptr<CClip_Object> clip, const Math::Matrix& matrix);
    void ResetCrop();
    // The crop to the unit square placed by the matrix, as a clipping path.
    void SetCropMatrix(const Math::Matrix& matrix);
    const std::shared_ptr<CClip_Object>& GetCropClip() const noexcept { return cropClip_; }
    const Math::Matrix& GetCropMatrix() const noexcept { return cropMatrix_; }

    GraphicsParameters params;

protected:
    // The point lies in the unit square that the CTM places, bounds included; the element is
    // then the hit.
    bool HitUnitSquare(const Math::Point& point, PageElement*& hit);
    // The bounding rectangle of the box (in the element's own space) placed by the CTM.
    Math::Rectangle PlacedBounds(const Math::Rectangle& box) const;
    // "q", the CTM and " cm" when the CTM is not the identity; answers whether it wrote them,
    // for EndPlacement, which then writes "Q".
    bool BeginPlacement(OutputBuffer& out) const;
    static void EndPlacement(OutputBuffer& out, bool placed);
    // The element that paints a named resource with one operator ("Do", "sh"): the graphics
    // state, then the resource under the name the resources give it and the operator, placed
    // by the CTM. Answers the name.
    std::string WriteResourceOperator(OutputBuffer& out, PageResources& resources,
                                      ContentWriteContext& context, PDFFile& file,
                                      const std::shared_ptr<Resource>& resource,
                                      std::string_view op);

private:
    std::shared_ptr<CClip_Object> cropClip_;
    Math::Matrix cropMatrix_;
};

}  // namespace Core
