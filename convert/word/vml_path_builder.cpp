/*
 * Collects move, line and curve calls into one path string while growing a bounding box, then
 * writes both out as a VML shape. Subpaths left open are only noted by offset while drawing,
 * because whether they get closed depends on the fill and stroke held by the properties, which are
 * read at the end. A caller therefore sets those and marks the content before PathToShape.
 * Pictures need no path and get just their style and attributes from SetUpImageShape.
 */
#include "convert/word/vml_path_builder.h"

#include <algorithm>
#include <ios>

#include "convert/word/failure_report.h"
#include "convert/word/vml_shape_properties.h"
#include "convert/word/word_units.h"

namespace Converter::WordConverter {

void VmlPathBuilder::ExtendBounds(float x, float y) {
    minX_ = std::min(minX_, x);
    maxX_ = std::max(maxX_, x);
    minY_ = std::min(minY_, y);
    maxY_ = std::max(maxY_, y);
}

std::u16string VmlPathBuilder::Point(float x, float y) {
    // 3.00001 becomes 3 and is written as 3000; without this step the rounding up in Thousandths
    // would make it 3001.
    x = RoundToDecimals(x, 4);
    y = RoundToDecimals(y, 4);
    ExtendBounds(x, y);
    return Thousandths(x) + u"," + Thousandths(y);
}

void VmlPathBuilder::MoveTo(float x, float y, bool fill, bool stroke) {
    // Noted before the new move is appended, so that a close inserted at this offset lands right
    // behind the old subpath's last point.
    if (subpathOpen_)
        openEnds_.push_back(path_.size());
    subpathOpen_ = false;
    if (!fill)
        path_ += u"nf";
    if (!stroke)
        path_ += u"ns";
    path_ += u"m" + Point(x, y) + u" ";
}

void VmlPathBuilder::LineTo(float x, float y) {
    path_ += u"l" + Point(x, y) + u" ";
    subpathOpen_ = true;
}

void VmlPathBuilder::CurveTo(float x1, float y1, float x2, float y2, float x3, float y3) {
    // Control points widen the bounds too, so the box can be larger than the drawn curve.
    path_ += u" c" + Point(x1, y1) + u"," + Point(x2, y2) + u"," + Point(x3, y3) + u" ";
    subpathOpen_ = true;
}

void VmlPathBuilder::ClosePath() {
    if (subpathOpen_)
        path_ += u"x ";
    subpathOpen_ = false;
}

void VmlPathBuilder::EndPath() {
    path_ += u"e ";
}

void VmlPathBuilder::AddRectangle(const Math::Tetragon& tetragon) {
    const auto& c = tetragon.corners;
    MoveTo(c[1].x, c[1].y, true, true);
    LineTo(c[2].x, c[2].y);
    LineTo(c[3].x, c[3].y);
    LineTo(c[0].x, c[0].y);
    LineTo(c[1].x, c[1].y);
    ClosePath();
}

void VmlPathBuilder::PathToShape(VmlShapeProperties& properties) {
    if (!hasContent_)
        return;
    // The last subpath has no move after it to note its end. This has to precede EndPath, so that
    // a close stands before the "e".
    if (subpathOpen_)
        openEnds_.push_back(path_.size());
    subpathOpen_ = false;
    VmlAttributes& attributes = properties.Attributes();
    if (attributes.Fills() && !attributes.Strokes()) {
        // Back to front, as an insertion shifts the text behind it: with ends at 10 and 20,
        // filling 10 first would move the other to 22.
        for (auto end = openEnds_.rbegin(); end != openEnds_.rend(); ++end)
            path_.insert(*end, u"x ");
    }
    openEnds_.clear();
    EndPath();
    const float width = maxX_ - minX_;
    const float height = maxY_ - minY_;
    // The box goes out in thousandths here and in centimetres below, so one path unit stays a
    // thousandth of a centimetre: 3 cm give 3000 and width:3.00000cm.
    attributes.SetCoordSize(width, height);
    attributes.SetCoordOrigin(minX_, minY_);
    properties.SetSize(width, height);
    properties.SetLocation(minX_, minY_);
    WideStream& stream = properties.Stream();
    const int64_t start = stream.Tell();
    try {
        // The path stands in the shape's own attribute too, where some readers look for it.
        stream.WriteLine(
            u"<v:shape path=\"" + path_ + u"\" " +
            attributes.Render({u"id", u"strokeweight", u"stroked", u"filled", u"fillcolor",
                               u"strokecolor", u"coordorigin", u"coordsize"}) +
            properties.RenderStyle({u"mso-position-horizontal-relative",
                                    u"mso-position-vertical-relative", u"z-index", u"rotation",
                                    u"position", u"width", u"height", u"left", u"top"}) +
            u">");
        // The fill and stroke elements share the attribute name "opacity", so each value is set
        // just before its element is rendered.
        attributes.SetOpacity(attributes.GetFillOpacity());
        stream.WriteLine(u"<v:fill " + attributes.Render({u"opacity"}) + u"/>");
        attributes.SetOpacity(attributes.GetStrokeOpacity());
        stream.WriteLine(
            u"<v:stroke " +
            attributes.Render({u"opacity", u"joinstyle", u"miterlimit", u"dashstyle", u"endcap"}) +
            u"/>");
        stream.WriteLine(u"<v:path v=\"" + path_ + u"\"/>");
        stream.WriteLine(u"</v:shape>");
    } catch (const std::ios_base::failure& failure) {
        ReportStreamFailure(u"PathToShape", u"function fail", failure);
        stream.Rollback(start);
    }
    // Dropped after a failure too, so a second call does not try again.
    hasContent_ = false;
}

void SetUpImageShape(VmlShapeProperties& properties, const ObjectPlacement& placement,
                     int32_t zIndex) {
    VmlAttributes& attributes = properties.Attributes();
    attributes.SetFill(false);
    attributes.SetStroke(false);
    attributes.SetFillOpacity(1.0f);
    attributes.SetStrokeOpacity(1.0f);
    properties.SetPositioning(2);
    properties.SetZIndex(zIndex);
    if (placement.flipped) {
        properties.SetFlipX();
        properties.SetFlipY();
    }
    if (placement.angle != 0.0f)
        properties.SetRotation(placement.angle);
    const Math::Rectangle& box = placement.bounds;
    properties.SetLocation(box.left, box.top);
    properties.SetSize(box.right - box.left, box.bottom - box.top);
}

}  // namespace Converter::WordConverter
