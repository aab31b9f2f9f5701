#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>

#include "convert/word/wide_stream.h"

namespace Converter::WordConverter {

// The attributes of a VML element (and of its fill and stroke sub-elements), each stored as
// finished text under its name by a typed setter and rendered in the order the writer names.
class VmlAttributes {
public:
    void SetOpacity(float opacity);
    // Under VML's own names, "filled" and "stroked": readers take no "fill" or "stroke"
    // attribute and fill and stroke every shape.
    void SetFill(bool fill);
    void SetStroke(bool stroke);
    // As readers take the shape: filled and stroked unless set off.
    bool Fills() const;
    bool Strokes() const;
    void SetFillColor(int32_t colour);
    void SetStrokeColor(int32_t colour);
    // In whole thousandths, rounded up, as "x,y".
    void SetCoordOrigin(float x, float y);
    void SetCoordSize(float width, float height);
    void SetStrokeWeight(float points);
    // 0 bevel, 1 miter, 2 round; other values give an empty text.
    void SetJoinStyle(int32_t style);
    // 0 flat, 1 square, 2 round.
    void SetEndCap(int32_t cap);
    void SetMiterLimit(float limit);
    // 0 solid, 1 dot, 2 dash, 3 dashdot, 4 longdash, 5 longdashdot, 6 longdashdotdot.
    void SetDashStyle(int32_t style);
    void SetImageSource(const std::u16string& name);
    void SetFitPath(bool fitPath);
    void SetTrim(bool trim);
    // Any other attribute the writers name, such as the element's id.
    void Set(const std::u16string& name, const std::u16string& value);
    void SetFillOpacity(float opacity) { fillOpacity_ = opacity; }
    void SetStrokeOpacity(float opacity) { strokeOpacity_ = opacity; }
    float GetFillOpacity() const { return fillOpacity_; }
    float GetStrokeOpacity() const { return strokeOpacity_; }

    // name="value" and a blank for each listed name that is set, in list order.
    std::u16string Render(std::initializer_list<const char16_t*> names) const;

private:
    std::map<std::u16string, std::u16string> values_;
    float fillOpacity_ = 1.0f;
    float strokeOpacity_ = 1.0f;
};

// The style and attributes of one VML element and the stream it is written to; a writer uses
// a fresh one per element.
class VmlShapeProperties {
public:
    explicit VmlShapeProperties(WideStream& stream) : stream_(stream) {}

    VmlAttributes& Attributes() { return attributes_; }
    WideStream& Stream() { return stream_; }

    void SetFlipX() { flipX_ = true; }
    void SetFlipY() { flipY_ = true; }
    // Centimetres.
    void SetLocation(float left, float top);
    void SetSize(float width, float height);
    // 0 static, 1 relative, 2 absolute (anchored to the page).
    void SetPositioning(int32_t positioning);
    void SetZIndex(int32_t zIndex);
    void SetRotation(float degrees);
    // Points.
    void SetMargins(float left, float top, float right, float bottom);
    void SetPaddings(float left, float top, float right, float bottom);
    void SetColor(int32_t colour);
    // 0 normal, 1 italic, 2 oblique; other values change nothing.
    void SetFontStyle(int32_t style);
    // 0 normal, 1 bold.
    void SetFontWeight(int32_t weight);
    void SetFontSize(float points);
    void SetFontFamily(const std::u16string& name);
    // 0 horizontal, 1 vertical, 2 vertical-ideographic, 3 horizontal-ideographic.
    void SetLayoutFlow(int32_t flow);
    // 0 bottom-to-top.
    void SetLayoutFlowAlt(int32_t flow);
    // 0 left, 1 right, 2 center, 3 justify.
    void SetTextAlign(int32_t align);

    // style='name:value; ...' for the listed names that are set, then the flips.
    std::u16string RenderStyle(std::initializer_list<const char16_t*> names) const;

private:
    std::map<std::u16string, std::u16string> style_;
    bool flipX_ = false;
    bool flipY_ = false;
    VmlAttributes attributes_;
    WideStream& stream_;
};

// ceil(value × 1000) in float, as a whole number: VML coordinates in thousandths.
std::u16string Thousandths(float value);

}  // namespace Converter::WordConverter
