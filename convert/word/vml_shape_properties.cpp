/*
 * Turns numbers, flags and coded choices into the text of VML attributes and style properties, and
 * prints the ones a writer asks for. A setter formats its value at once and stores it by name, so
 * a later call for the same name replaces the earlier one. Nothing here writes to the stream:
 * Render and RenderStyle return text, and the writer puts it out. The list passed to them decides
 * both selection and order, whereas the flips are added whatever the list says.
 */
#include "convert/word/vml_shape_properties.h"

#include <cmath>

#include "convert/number_format.h"
#include "convert/word/main_stream.h"
#include "convert/word/run_property.h"

namespace Converter::WordConverter {

namespace {

// Fixed decimals for style lengths: 2.5 becomes 2.50000.
std::u16string F5(float value) {
    return FormatFixed(value, 5);
}

// The shorter form without trailing zeros: 0.5 stays 0.5, 1 has no decimals and 12.345678 becomes
// 12.3457.
std::u16string G6(float value) {
    return FormatGeneral(value);
}

// Six digits from the low three bytes; what stands above them is dropped, so 0x7FFF8000 gives
// #ff8000.
std::u16string Colour(int32_t colour) {
    return u"#" + HexColour(colour);
}

std::u16string Boolean(bool value) {
    return value ? u"true" : u"false";
}

// The name of the value, empty outside the table.
template <size_t N>
std::u16string Named(const char16_t* const (&names)[N], int32_t value) {
    // The table's own length is the limit, so a name added at its end is accepted without further
    // change. Callers treat the empty result in two ways: some store it, others keep what was set
    // before.
    return value >= 0 && static_cast<size_t>(value) < N ? names[value] : u"";
}

}  // namespace

// Up means towards positive infinity: 0.0001 gives 1, and -1.2345 gives -1234. The product has to
// stay in float: 1.1f lies slightly above 1.1, and float rounds the product to 1100, where double
// would keep the excess and end at 1101. The scaled value must be finite and fit a long long for
// the cast to be defined.
std::u16string Thousandths(float value) {
    return FormatInteger(static_cast<long long>(std::ceil(value * 1000.0f)));
}

void VmlAttributes::SetOpacity(float opacity) {
    values_[u"opacity"] = G6(opacity);
}

void VmlAttributes::SetFill(bool fill) {
    values_[u"filled"] = Boolean(fill);
}

void VmlAttributes::SetStroke(bool stroke) {
    values_[u"stroked"] = Boolean(stroke);
}

// Works on the stored text, so a value put in through Set counts as filled only if it is exactly
// "true".
bool VmlAttributes::Fills() const {
    const auto it = values_.find(u"filled");
    return it == values_.end() || it->second == Boolean(true);
}

// PathToShape relies on the default: with nothing set the shape counts as stroked, and its open
// subpaths stay open.
bool VmlAttributes::Strokes() const {
    const auto it = values_.find(u"stroked");
    return it == values_.end() || it->second == Boolean(true);
}

void VmlAttributes::SetFillColor(int32_t colour) {
    values_[u"fillcolor"] = Colour(colour);
}

void VmlAttributes::SetStrokeColor(int32_t colour) {
    values_[u"strokecolor"] = Colour(colour);
}

void VmlAttributes::SetCoordOrigin(float x, float y) {
    // VML's two-dimensional values are written "x,y": readers take a blank for the end of
    // the value.
    values_[u"coordorigin"] = Thousandths(x) + u"," + Thousandths(y);
}

void VmlAttributes::SetCoordSize(float width, float height) {
    values_[u"coordsize"] = Thousandths(width) + u"," + Thousandths(height);
}

void VmlAttributes::SetStrokeWeight(float points) {
    values_[u"strokeweight"] = G6(points) + u"pt";
}

void VmlAttributes::SetJoinStyle(int32_t style) {
    static constexpr const char16_t* kNames[] = {u"bevel", u"miter", u"round"};
    // An unknown style is stored as empty text, so the attribute is still rendered, as
    // joinstyle="". End cap and dash style do the same.
    values_[u"joinstyle"] = Named(kNames, style);
}

void VmlAttributes::SetEndCap(int32_t cap) {
    static constexpr const char16_t* kNames[] = {u"flat", u"square", u"round"};
    values_[u"endcap"] = Named(kNames, cap);
}

void VmlAttributes::SetMiterLimit(float limit) {
    values_[u"miterlimit"] = G6(limit);
}

void VmlAttributes::SetDashStyle(int32_t style) {
    static constexpr const char16_t* kNames[] = {
        u"solid", u"dot", u"dash", u"dashdot", u"longdash", u"longdashdot", u"longdashdotdot"};
    values_[u"dashstyle"] = Named(kNames, style);
}

void VmlAttributes::SetImageSource(const std::u16string& name) {
    // The name comes from outside text: escaped for its double-quoted attribute.
    values_[u"src"] = u"wordml://" + EscapeXmlText(name);
}

void VmlAttributes::SetFitPath(bool fitPath) {
    values_[u"fitpath"] = Boolean(fitPath);
}

void VmlAttributes::SetTrim(bool trim) {
    values_[u"trim"] = Boolean(trim);
}

// The value is taken as it is, and Render puts it between double quotes, so the caller has to
// escape text that may contain quotes or ampersands.
void VmlAttributes::Set(const std::u16string& name, const std::u16string& value) {
    values_[name] = value;
}

// A writer can list all the names its element supports, since unset ones are skipped. The reverse
// is silent too: an attribute that is set but not listed does not appear.
std::u16string VmlAttributes::Render(std::initializer_list<const char16_t*> names) const {
    std::u16string text;
    for (const char16_t* name : names) {
        const auto found = values_.find(name);
        if (found != values_.end())
            text += found->first + u"=\"" + found->second + u"\" ";
    }
    return text;
}

void VmlShapeProperties::SetLocation(float left, float top) {
    style_[u"left"] = F5(left) + u"cm";
    style_[u"top"] = F5(top) + u"cm";
}

void VmlShapeProperties::SetSize(float width, float height) {
    style_[u"width"] = F5(width) + u"cm";
    style_[u"height"] = F5(height) + u"cm";
}

void VmlShapeProperties::SetPositioning(int32_t positioning) {
    static constexpr const char16_t* kNames[] = {u"static", u"relative", u"absolute"};
    style_[u"position"] = Named(kNames, positioning);
    // Left and top need something to count from; for an absolute shape both axes are tied to the
    // page. The two entries show only if the writer lists them.
    if (positioning == 2) {
        style_[u"mso-position-horizontal-relative"] = u"page";
        style_[u"mso-position-vertical-relative"] = u"page";
    }
}

void VmlShapeProperties::SetZIndex(int32_t zIndex) {
    style_[u"z-index"] = FormatInteger(zIndex);
}

void VmlShapeProperties::SetRotation(float degrees) {
    style_[u"rotation"] = G6(degrees);
}

// The order is left, top, right, bottom, unlike the CSS shorthand, which starts at the top.
void VmlShapeProperties::SetMargins(float left, float top, float right, float bottom) {
    style_[u"margin-left"] = F5(left) + u"pt";
    style_[u"margin-top"] = F5(top) + u"pt";
    style_[u"margin-right"] = F5(right) + u"pt";
    style_[u"margin-bottom"] = F5(bottom) + u"pt";
}

void VmlShapeProperties::SetPaddings(float left, float top, float right, float bottom) {
    style_[u"padding-left"] = F5(left) + u"pt";
    style_[u"padding-top"] = F5(top) + u"pt";
    style_[u"padding-right"] = F5(right) + u"pt";
    style_[u"padding-bottom"] = F5(bottom) + u"pt";
}

void VmlShapeProperties::SetColor(int32_t colour) {
    style_[u"color"] = Colour(colour);
}

void VmlShapeProperties::SetFontStyle(int32_t style) {
    static constexpr const char16_t* kNames[] = {u"normal", u"italic", u"oblique"};
    // An unknown value leaves an earlier one in place: italic followed by 7 stays italic. Weight,
    // layout flow and alignment behave the same way.
    if (const std::u16string name = Named(kNames, style); !name.empty())
        style_[u"font-style"] = name;
}

void VmlShapeProperties::SetFontWeight(int32_t weight) {
    static constexpr const char16_t* kNames[] = {u"normal", u"bold"};
    if (const std::u16string name = Named(kNames, weight); !name.empty())
        style_[u"font-weight"] = name;
}

void VmlShapeProperties::SetFontSize(float points) {
    style_[u"font-size"] = F5(points) + u"pt";
}

void VmlShapeProperties::SetFontFamily(const std::u16string& name) {
    // Escaped: the style attribute is quoted with apostrophes, the name with double quotes.
    style_[u"font-family"] = u"\"" + EscapeXmlText(name) + u"\", serif";
}

void VmlShapeProperties::SetLayoutFlow(int32_t flow) {
    static constexpr const char16_t* kNames[] = {
        u"horizontal", u"vertical", u"vertical-ideographic", u"horizontal-ideographic"};
    if (const std::u16string name = Named(kNames, flow); !name.empty())
        style_[u"layout-flow"] = name;
}

void VmlShapeProperties::SetLayoutFlowAlt(int32_t flow) {
    // Other values store nothing, so the property is missing from the style rather than empty.
    if (flow == 0)
        style_[u"mso-layout-flow-alt"] = u"bottom-to-top";
}

void VmlShapeProperties::SetTextAlign(int32_t align) {
    static constexpr const char16_t* kNames[] = {u"left", u"right", u"center", u"justify"};
    if (const std::u16string name = Named(kNames, align); !name.empty())
        style_[u"text-align"] = name;
}

std::u16string VmlShapeProperties::RenderStyle(std::initializer_list<const char16_t*> names) const {
    std::u16string text = u"style='";
    for (const char16_t* name : names) {
        const auto found = style_.find(name);
        if (found != style_.end())
            text += found->first + u":" + found->second + u"; ";
    }
    // The flips are flags and not map entries because two separate calls build one value: x, y or
    // xy.
    if (flipX_ || flipY_) {
        text += u"flip:";
        if (flipX_)
            text += u"x";
        if (flipY_)
            text += u"y";
        text += u";";
    }
    // The attribute is closed even when nothing was added, so an element without style gets
    // style=''. The blank lets the writer append the next part directly.
    text += u"' ";
    return text;
}

}  // namespace Converter::WordConverter
