#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/geometry/matrix.h"

namespace Graphics {
class Brush;
class Pen;
}  // namespace Graphics

namespace Core {

class CClipping;
class Color;
class ContentWriteContext;
class DrawContext;
class OutputBuffer;
class PageResources;
class PDFFile;
class SoftMask;

// The complete graphics state in force when a painting operator ran; every graphics element
// carries a copy. Copies share the clipping, the colours and the soft mask.
class GraphicsParameters {
public:
    // The defaults: identity matrix, no clipping, black DeviceGray colours, width 1, miter
    // limit 10, butt caps, miter joins, no dash, RelativeColorimetric, normal blending, no
    // soft mask, opaque, flatness 1, smoothness 0.01.
    GraphicsParameters();
    GraphicsParameters(const GraphicsParameters&) = default;
    GraphicsParameters& operator=(const GraphicsParameters&) = default;
    ~GraphicsParameters();

    // Writes the operators that set this state where it differs from the state the content
    // written so far has in force (the context's last entry, or the defaults), then records
    // this state in the context. The parameters without an operator go into a new
    // graphics-state resource of the page resources, written with gs.
    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) const;
    // The fill brush and the stroke pen for the context's surface, with the surface's alphas.
    std::shared_ptr<Graphics::Brush> MakeBrush(DrawContext* context) const;
    std::shared_ptr<Graphics::Pen> MakePen(DrawContext* context) const;

    // What a form's content has not set (yet) is the state in force where the form is drawn:
    // these bits name the parameters of a block that hold a placeholder (the default) in
    // place of the value of the drawing's caller.
    enum InheritedParameter : uint32_t {
        kInheritsFill = 1u << 0,
        kInheritsStroke = 1u << 1,
        kInheritsLineWidth = 1u << 2,
        kInheritsMiterLimit = 1u << 3,
        kInheritsLineCap = 1u << 4,
        kInheritsLineJoin = 1u << 5,
        kInheritsDash = 1u << 6,
        kInheritsAll = (1u << 7) - 1u,
    };
    // This block with every inherited parameter taken from `caller` (the state in force where
    // the form is drawn); a copy of this block without one.
    GraphicsParameters InForce(const GraphicsParameters* caller) const;
    // Whether two blocks paint alike in what a form's content can take from them: colours,
    // width, miter limit, caps, joins and dash.
    bool PaintsAlike(const GraphicsParameters& other) const;

    Math::Matrix ctm;
    std::shared_ptr<CClipping> clipping;
    std::shared_ptr<Color> fillColor;
    std::shared_ptr<Color> strokeColor;
    float lineWidth = 1.0f;
    float miterLimit = 10.0f;
    int32_t lineCap = 0;
    int32_t lineJoin = 0;
    std::vector<float> dashArray;
    float dashPhase = 0.0f;
    int32_t renderingIntent = 1;
    bool strokeAdjustment = false;
    int32_t blendMode = 0;
    std::shared_ptr<SoftMask> softMask;
    float strokeAlpha = 1.0f;
    float fillAlpha = 1.0f;
    bool alphaIsShape = false;
    bool strokeOverprint = false;
    bool fillOverprint = false;
    int32_t overprintMode = 0;
    float flatness = 1.0f;
    float smoothness = 0.01f;
    // InheritedParameter bits; none outside a form's content.
    uint32_t inherited = 0;

private:
    // The brush and the pen of this block's own values.
    std::shared_ptr<Graphics::Brush> MakeBrushInForce(DrawContext* context) const;
    std::shared_ptr<Graphics::Pen> MakePenInForce(DrawContext* context) const;
};

}  // namespace Core
