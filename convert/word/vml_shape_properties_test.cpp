/*
 * Checks the exact text that the setters leave behind, for attributes and for style properties.
 * Two of the tests are tables whose rows hold a name, a function that sets it and the rendered
 * text; a loop applies each row to a fresh object, so no value carries over from one row to the
 * next. The first test covers what the tables do not: several properties together, their order,
 * and the flips. To cover a new setter, add a row to the matching table.
 */
#include "convert/word/vml_shape_properties.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "convert/word/word_test_support.h"

namespace Converter::WordConverter {
namespace {

using Testing::Utf8;

TEST(VmlShapeProperties, TheStyleExampleRendersInListOrderWithItsFlip) {
    WideStringStream stream;
    VmlShapeProperties p(stream);
    // Stores three entries: the position itself and the two that tie it to the page. The second
    // check below asks for one of those.
    p.SetPositioning(2);
    p.SetZIndex(-1);
    p.SetLocation(1.0f, 2.5f);
    p.SetFlipY();
    // The map would sort left before position, so this order can only come from the list.
    EXPECT_EQ(Utf8(p.RenderStyle({u"position", u"z-index", u"left", u"top"})),
              "style='position:absolute; z-index:-1; left:1.00000cm; top:2.50000cm; flip:y;' ");
    // Width was never set and is left out, while the flip appears without being asked for.
    EXPECT_EQ(Utf8(p.RenderStyle({u"mso-position-horizontal-relative", u"width"})),
              "style='mso-position-horizontal-relative:page; flip:y;' ");
    VmlShapeProperties empty(stream);
    // With nothing set the attribute is still written, with an empty value.
    EXPECT_EQ(Utf8(empty.RenderStyle({u"left", u"top"})), "style='' ");
    empty.SetFlipX();
    empty.SetFlipY();
    // An empty list does not suppress the flips, and both calls merge into one value.
    EXPECT_EQ(Utf8(empty.RenderStyle({})), "style='flip:xy;' ");
}

TEST(VmlShapeProperties, EachAttributeSetterFormatsItsValue) {
    // The number rows pin the rounding: 12.3456 is 12345.6 thousandths and goes up to 12346, and
    // 0.0001 still gives 1. The rows with 7 and -1 lie outside their tables and expect the
    // attribute to be present with an empty value.
    const struct {
        const char16_t* name;
        std::function<void(VmlAttributes&)> set;
        std::string rendered;
    } cases[] = {
        {u"coordsize", [](VmlAttributes& a) { a.SetCoordSize(12.3456f, 0.0001f); },
         "coordsize=\"12346,1\" "},
        {u"coordorigin", [](VmlAttributes& a) { a.SetCoordOrigin(-0.5f, 0.0f); },
         "coordorigin=\"-500,0\" "},
        {u"coordsize", [](VmlAttributes& a) { a.SetCoordSize(2000.0f, 1.1f); },
         "coordsize=\"2000000,1100\" "},
        {u"fillcolor", [](VmlAttributes& a) { a.SetFillColor(0x7FFF8000); },
         "fillcolor=\"#ff8000\" "},
        {u"strokecolor", [](VmlAttributes& a) { a.SetStrokeColor(0x0A0B0C); },
         "strokecolor=\"#0a0b0c\" "},
        {u"strokeweight", [](VmlAttributes& a) { a.SetStrokeWeight(0.75f); },
         "strokeweight=\"0.75pt\" "},
        {u"opacity", [](VmlAttributes& a) { a.SetOpacity(1.0f); }, "opacity=\"1\" "},
        {u"opacity", [](VmlAttributes& a) { a.SetOpacity(0.5f); }, "opacity=\"0.5\" "},
        {u"miterlimit", [](VmlAttributes& a) { a.SetMiterLimit(12.345678f); },
         "miterlimit=\"12.3457\" "},
        {u"joinstyle", [](VmlAttributes& a) { a.SetJoinStyle(7); }, "joinstyle=\"\" "},
        {u"joinstyle", [](VmlAttributes& a) { a.SetJoinStyle(2); }, "joinstyle=\"round\" "},
        {u"endcap", [](VmlAttributes& a) { a.SetEndCap(1); }, "endcap=\"square\" "},
        {u"endcap", [](VmlAttributes& a) { a.SetEndCap(-1); }, "endcap=\"\" "},
        {u"dashstyle", [](VmlAttributes& a) { a.SetDashStyle(6); },
         "dashstyle=\"longdashdotdot\" "},
        {u"dashstyle", [](VmlAttributes& a) { a.SetDashStyle(7); }, "dashstyle=\"\" "},
        {u"filled", [](VmlAttributes& a) { a.SetFill(false); }, "filled=\"false\" "},
        {u"stroked", [](VmlAttributes& a) { a.SetStroke(true); }, "stroked=\"true\" "},
        {u"src", [](VmlAttributes& a) { a.SetImageSource(u"image1.png"); },
         "src=\"wordml://image1.png\" "},
        // A name from outside cannot end the attribute.
        {u"src", [](VmlAttributes& a) { a.SetImageSource(u"a\"b&c.png"); },
         "src=\"wordml://a&quot;b&amp;c.png\" "},
        {u"fitpath", [](VmlAttributes& a) { a.SetFitPath(true); }, "fitpath=\"true\" "},
        {u"trim", [](VmlAttributes& a) { a.SetTrim(false); }, "trim=\"false\" "},
    };
    for (const auto& c : cases) {
        VmlAttributes attributes;
        c.set(attributes);
        // No row sets an id, so listing it here checks in each row that an unset name adds
        // nothing.
        EXPECT_EQ(Utf8(attributes.Render({u"id", c.name})), c.rendered) << Utf8(c.name);
    }
    // Fills and Strokes answer true for such an object, yet rendering adds no default text.
    VmlAttributes none;
    EXPECT_EQ(none.Render({u"filled", u"stroked"}), u"");
}

TEST(VmlShapeProperties, EachStyleSetterFormatsItsValue) {
    // Out-of-range values differ by setter: position 5 expects an empty "position:; ", while
    // weight 5 and layout flow 4 expect no property at all. The four margins and paddings get
    // different numbers, so a mixed-up side would show: the top margin must be the second
    // argument, 2.
    const struct {
        const char16_t* name;
        std::function<void(VmlShapeProperties&)> set;
        std::string rendered;
    } cases[] = {
        {u"font-family", [](VmlShapeProperties& p) { p.SetFontFamily(u"Times New Roman"); },
         "font-family:\"Times New Roman\", serif; "},
        {u"font-family", [](VmlShapeProperties& p) { p.SetFontFamily(u"O'Neil & Co"); },
         "font-family:\"O&#39;Neil &amp; Co\", serif; "},
        {u"font-style",
         [](VmlShapeProperties& p) {
             p.SetFontStyle(1);
             // The unknown style must not wipe out the italic set just before.
             p.SetFontStyle(7);
         },
         "font-style:italic; "},
        {u"font-weight", [](VmlShapeProperties& p) { p.SetFontWeight(1); }, "font-weight:bold; "},
        {u"font-weight", [](VmlShapeProperties& p) { p.SetFontWeight(5); }, ""},
        {u"font-size", [](VmlShapeProperties& p) { p.SetFontSize(10.5f); },
         "font-size:10.50000pt; "},
        {u"position", [](VmlShapeProperties& p) { p.SetPositioning(5); }, "position:; "},
        {u"position", [](VmlShapeProperties& p) { p.SetPositioning(1); }, "position:relative; "},
        {u"z-index", [](VmlShapeProperties& p) { p.SetZIndex(251658240); }, "z-index:251658240; "},
        {u"rotation", [](VmlShapeProperties& p) { p.SetRotation(-30.0f); }, "rotation:-30; "},
        {u"rotation", [](VmlShapeProperties& p) { p.SetRotation(359.95f); }, "rotation:359.95; "},
        {u"color", [](VmlShapeProperties& p) { p.SetColor(0xFF); }, "color:#0000ff; "},
        {u"margin-top", [](VmlShapeProperties& p) { p.SetMargins(1, 2, 3, 4); },
         "margin-top:2.00000pt; "},
        {u"padding-bottom", [](VmlShapeProperties& p) { p.SetPaddings(1, 2, 3, 4.25f); },
         "padding-bottom:4.25000pt; "},
        {u"height", [](VmlShapeProperties& p) { p.SetSize(3, 0); }, "height:0.00000cm; "},
        {u"layout-flow", [](VmlShapeProperties& p) { p.SetLayoutFlow(2); },
         "layout-flow:vertical-ideographic; "},
        {u"layout-flow", [](VmlShapeProperties& p) { p.SetLayoutFlow(4); }, ""},
        {u"mso-layout-flow-alt", [](VmlShapeProperties& p) { p.SetLayoutFlowAlt(0); },
         "mso-layout-flow-alt:bottom-to-top; "},
        {u"mso-layout-flow-alt", [](VmlShapeProperties& p) { p.SetLayoutFlowAlt(1); }, ""},
        {u"text-align", [](VmlShapeProperties& p) { p.SetTextAlign(3); }, "text-align:justify; "},
    };
    // Needed only to construct the properties; the setters and RenderStyle write nothing to it, so
    // the rows can share it.
    WideStringStream stream;
    for (const auto& c : cases) {
        VmlShapeProperties properties(stream);
        c.set(properties);
        // Only the row's own name is requested, so other entries stored by the same call, such as
        // the remaining margins, stay out of the comparison.
        EXPECT_EQ(Utf8(properties.RenderStyle({c.name})), "style='" + c.rendered + "' ")
            << Utf8(c.name);
    }
}

}  // namespace
}  // namespace Converter::WordConverter
