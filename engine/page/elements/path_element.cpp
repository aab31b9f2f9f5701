/*
 * Implements the single path segments: how each one is drawn, written as an operator, copied,
 * compared and listed as points. Drawing threads one current point through the calls, since a
 * segment stores its end but not its start; segments must therefore be added in content order.
 * Moves, lines and curves advance that point themselves, while rectangles and closers leave it to
 * the caller, as CPE_Subpath::AddToPath does. Writing and copying use the stored operands,
 * untouched by any adjustment made for drawing.
 */
#include "engine/page/elements/path_element.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/base_vector_visitor.h"
#include "engine/render/graphics/path.h"

namespace Core {

namespace {

// Puts single spaces between the values only; the operator string brings its own leading space and
// line feed. Two values with " m\n" thus come out as "x y m" on a line.
void WriteOperands(OutputBuffer& out, std::initializer_list<float> values, std::string_view op) {
    bool first = true;
    for (float value : values) {
        if (!first)
            out.PutChar(' ');
        out.WriteReal(value);
        first = false;
    }
    out.WriteString(op);
}

// Exact float comparison of two segments of one class.
template <typename Segment, typename... Fields>
bool SameAs(const Segment& segment, const CPath_Element& other, Fields Segment::*... fields) {
    // The segment classes passed here are final, so a successful cast means exactly the same
    // class. The fold compares with ==, so 0.0 equals -0.0, and a segment holding a NaN is not
    // equal even to itself.
    const auto* same = dynamic_cast<const Segment*>(&other);
    return same != nullptr && ((segment.*fields == same->*fields) && ...);
}

// The rectangle to draw for a zero-wide or zero-high one: its device box rounded out to whole
// pixels and brought back to user space, so that a hairline covers the pixels it touches.
Math::Rectangle Widened(float x, float y, float width, float height, const Math::Matrix& device) {
    Math::Rectangle box(x, y + height, x + width, y);
    // A zero determinant means the matrix has no inverse, so the box could not be brought back
    // from device space. In that case, and when the value is infinite or NaN, the box is returned
    // without widening.
    const float determinant = device.a() * device.d() - device.b() * device.c();
    if (determinant == 0.0f || !std::isfinite(determinant))
        return box;
    // With a plain scale of 2, a zero-wide rectangle at x = 5.15 lands at 10.3 in device space,
    // rounds out to 10..11 and comes back as 5..5.5: 0.5 user units wide, one device pixel.
    device.TransformRectangle(box);
    box.RoundOut();
    device.GetInverted().TransformRectangle(box);
    // The trip through the device matrix may swap opposite edges, for example when it flips an
    // axis; this puts them in order before the width and height are taken.
    box.Normalize();
    return box;
}

}  // namespace

void CPE_Move::AddToPath(const Math::Matrix&, Graphics::Path& path, Math::Point& current) const {
    // The figure is started without coordinates. The point reaches the path only through
    // `current`, as the start of the next line or curve, so a move followed by nothing adds no
    // geometry.
    path.StartFigure();
    current = Math::Point(x, y);
}

void CPE_Move::Write(OutputBuffer& out) const {
    WriteOperands(out, {x, y}, " m\n");
}

std::unique_ptr<CPath_Element> CPE_Move::Clone() const {
    return std::make_unique<CPE_Move>(x, y);
}

void CPE_Move::Accept(BaseVectorVisitor& visitor) {
    visitor.VisitMove(*this);
}

bool CPE_Move::IsEqual(const CPath_Element& other) const {
    return SameAs(*this, other, &CPE_Move::x, &CPE_Move::y);
}

void CPE_Move::CollectPoints(std::vector<Math::Point>& points) const {
    points.emplace_back(x, y);
}

void CPE_Line::AddToPath(const Math::Matrix&, Graphics::Path& path, Math::Point& current) const {
    // The path takes both ends of the line, so `current` must already hold the end of the previous
    // segment. It is advanced only after being used as the start.
    path.AddLine(current.x, current.y, x, y);
    current = Math::Point(x, y);
}

void CPE_Line::Write(OutputBuffer& out) const {
    WriteOperands(out, {x, y}, " l\n");
}

std::unique_ptr<CPath_Element> CPE_Line::Clone() const {
    return std::make_unique<CPE_Line>(x, y);
}

void CPE_Line::Accept(BaseVectorVisitor& visitor) {
    visitor.VisitLine(*this);
}

bool CPE_Line::IsEqual(const CPath_Element& other) const {
    return SameAs(*this, other, &CPE_Line::x, &CPE_Line::y);
}

void CPE_Line::CollectPoints(std::vector<Math::Point>& points) const {
    points.emplace_back(x, y);
}

void CPE_Rect::AddToPath(const Math::Matrix& device, Graphics::Path& path, Math::Point&) const {
    float left = x;
    float bottom = y;
    float w = width;
    float h = height;
    // Only an exact zero is widened. A very thin rectangle such as width 0.001 keeps its own size,
    // and negative sizes pass through unchanged as well.
    if (width == 0.0f || height == 0.0f) {
        const Math::Rectangle box = Widened(x, y, width, height, device);
        left = box.left;
        bottom = box.bottom;
        w = box.Width();
        h = box.Height();
    }
    // Starting a figure first keeps the rectangle from being joined to an open figure before it.
    path.StartFigure();
    path.AddLine(left, bottom, left + w, bottom);
    path.AddLine(left + w, bottom, left + w, bottom + h);
    path.AddLine(left + w, bottom + h, left, bottom + h);
    // Only three sides are added above; closing draws the fourth, from (left, bottom + h) back to
    // (left, bottom), and joins the corners there.
    path.CloseFigure();
}

void CPE_Rect::Write(OutputBuffer& out) const {
    // Writes the stored size, so a zero width stays zero in the output even though drawing widens
    // it.
    WriteOperands(out, {x, y, width, height}, " re\n");
}

std::unique_ptr<CPath_Element> CPE_Rect::Clone() const {
    return std::make_unique<CPE_Rect>(x, y, width, height);
}

void CPE_Rect::Accept(BaseVectorVisitor& visitor) {
    visitor.VisitRect(*this);
}

bool CPE_Rect::IsEqual(const CPath_Element& other) const {
    return SameAs(*this, other, &CPE_Rect::x, &CPE_Rect::y, &CPE_Rect::width, &CPE_Rect::height);
}

void CPE_Rect::CollectPoints(std::vector<Math::Point>& points) const {
    // Two opposite corners are enough to span the rectangle: the other two take x from one of them
    // and y from the other. With a negative width or height the second point lies left of or below
    // the first.
    points.emplace_back(x, y);
    points.emplace_back(x + width, y + height);
}

void CPE_C_Curve::AddToPath(const Math::Matrix&, Graphics::Path& path, Math::Point& current) const {
    path.AddBezier(current.x, current.y, x1, y1, x2, y2, x3, y3);
    current = Math::Point(x3, y3);
}

void CPE_C_Curve::Write(OutputBuffer& out) const {
    WriteOperands(out, {x1, y1, x2, y2, x3, y3}, " c\n");
}

std::unique_ptr<CPath_Element> CPE_C_Curve::Clone() const {
    return std::make_unique<CPE_C_Curve>(x1, y1, x2, y2, x3, y3);
}

void CPE_C_Curve::Accept(BaseVectorVisitor& visitor) {
    visitor.VisitCCurve(*this);
}

bool CPE_C_Curve::IsEqual(const CPath_Element& other) const {
    return SameAs(*this, other, &CPE_C_Curve::x1, &CPE_C_Curve::y1, &CPE_C_Curve::x2,
                  &CPE_C_Curve::y2, &CPE_C_Curve::x3, &CPE_C_Curve::y3);
}

void CPE_C_Curve::CollectPoints(std::vector<Math::Point>& points) const {
    points.emplace_back(x1, y1);
    points.emplace_back(x2, y2);
    points.emplace_back(x3, y3);
}

void CPE_V_Curve::AddToPath(const Math::Matrix&, Graphics::Path& path, Math::Point& current) const {
    // The current point is passed twice, as the start and as the first control point, because the
    // v operator leaves that control point out. The same implied point is absent from
    // CollectPoints.
    path.AddBezier(current.x, current.y, current.x, current.y, x2, y2, x3, y3);
    current = Math::Point(x3, y3);
}

void CPE_V_Curve::Write(OutputBuffer& out) const {
    WriteOperands(out, {x2, y2, x3, y3}, " v\n");
}

std::unique_ptr<CPath_Element> CPE_V_Curve::Clone() const {
    return std::make_unique<CPE_V_Curve>(x2, y2, x3, y3);
}

void CPE_V_Curve::Accept(BaseVectorVisitor& visitor) {
    visitor.VisitVCurve(*this);
}

bool CPE_V_Curve::IsEqual(const CPath_Element& other) const {
    return SameAs(*this, other, &CPE_V_Curve::x2, &CPE_V_Curve::y2, &CPE_V_Curve::x3,
                  &CPE_V_Curve::y3);
}

void CPE_V_Curve::CollectPoints(std::vector<Math::Point>& points) const {
    points.emplace_back(x2, y2);
    points.emplace_back(x3, y3);
}

void CPE_Y_Curve::AddToPath(const Math::Matrix&, Graphics::Path& path, Math::Point& current) const {
    // The end point is passed twice, as the second control point and as the end, which is what the
    // y operator's shorter operand list implies.
    path.AddBezier(current.x, current.y, x1, y1, x3, y3, x3, y3);
    current = Math::Point(x3, y3);
}

void CPE_Y_Curve::Write(OutputBuffer& out) const {
    WriteOperands(out, {x1, y1, x3, y3}, " y\n");
}

std::unique_ptr<CPath_Element> CPE_Y_Curve::Clone() const {
    return std::make_unique<CPE_Y_Curve>(x1, y1, x3, y3);
}

void CPE_Y_Curve::Accept(BaseVectorVisitor& visitor) {
    visitor.VisitYCurve(*this);
}

bool CPE_Y_Curve::IsEqual(const CPath_Element& other) const {
    return SameAs(*this, other, &CPE_Y_Curve::x1, &CPE_Y_Curve::y1, &CPE_Y_Curve::x3,
                  &CPE_Y_Curve::y3);
}

void CPE_Y_Curve::CollectPoints(std::vector<Math::Point>& points) const {
    points.emplace_back(x1, y1);
    points.emplace_back(x3, y3);
}

void CPE_Closer::AddToPath(const Math::Matrix&, Graphics::Path& path, Math::Point&) const {
    // Leaves the current point alone, because a closer does not know where its figure began.
    // CPE_Subpath::AddToPath tracks that start and moves the point back to it.
    path.CloseFigure();
}

void CPE_Closer::Write(OutputBuffer& out) const {
    out.WriteString("h\n");
}

std::unique_ptr<CPath_Element> CPE_Closer::Clone() const {
    return std::make_unique<CPE_Closer>();
}

void CPE_Closer::Accept(BaseVectorVisitor& visitor) {
    visitor.VisitCloser(*this);
}

bool CPE_Closer::IsEqual(const CPath_Element& other) const {
    // There are no coordinates to compare, so being a closer is the whole test.
    return dynamic_cast<const CPE_Closer*>(&other) != nullptr;
}

void CPE_Closer::CollectPoints(std::vector<Math::Point>&) const {}

}  // namespace Core
