/*
 * Implements the painted path element, from collecting segments to writing, drawing and measuring
 * them. The add methods all end in AddPathElement, which fills one container that writing,
 * drawing, comparison and the bounding box then read. The painting operation selects the operator
 * when writing, and the fill, stroke and closing steps when drawing. Clip flags are only stored,
 * copied and compared here.
 */
#include "engine/page/elements/vector_image.h"

#include <algorithm>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/page_element_visitor.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/surface.h"

namespace Core {

namespace {

// The bezier constant that makes four cubic quarters follow a circle.
constexpr float kEllipseKappa = 0.5522848f;

// The default case serves None as well as unknown values, so writing accepts an operation that
// DrawInternal rejects with an exception.
const char* PaintOperator(int32_t operation) {
    switch (operation) {
        case VectorImage::Stroke:
            return "S\n";
        case VectorImage::CloseStroke:
            return "s\n";
        case VectorImage::Fill:
            return "f\n";
        case VectorImage::EvenOddFill:
            return "f*\n";
        case VectorImage::FillStroke:
            return "B\n";
        case VectorImage::EvenOddFillStroke:
            return "B*\n";
        case VectorImage::CloseFillStroke:
            return "b\n";
        case VectorImage::CloseEvenOddFillStroke:
            return "b*\n";
        default:
            return "n\n";
    }
}

}  // namespace

VectorImage::~VectorImage() = default;

std::unique_ptr<VectorImage> VectorImage::Clone() const {
    // The constructor copies only the parameters. The other fields are carried over one by one
    // below, so a new field has to be added there too.
    auto copy = std::make_unique<VectorImage>(params);
    if (path_ != nullptr)
        copy->path_ = path_->CloneSubpath();
    copy->paintOperation_ = paintOperation_;
    copy->clip_ = clip_;
    copy->evenOddClip_ = evenOddClip_;
    return copy;
}

void VectorImage::AddPathElement(std::unique_ptr<CPath_Element> segment) {
    if (path_ == nullptr)
        path_ = std::make_unique<CPE_Subpath>();
    path_->AddElement(std::move(segment));
}

void VectorImage::MoveTo(float x, float y) {
    AddPathElement(std::make_unique<CPE_Move>(x, y));
}

void VectorImage::LineTo(float x, float y) {
    AddPathElement(std::make_unique<CPE_Line>(x, y));
}

void VectorImage::AddRect(float x, float y, float width, float height) {
    AddPathElement(std::make_unique<CPE_Rect>(x, y, width, height));
}

void VectorImage::AddRect(const Math::Rectangle& rectangle) {
    AddPathElement(std::make_unique<CPE_Rect>(rectangle));
}

void VectorImage::CurveTo(float x1, float y1, float x2, float y2, float x3, float y3) {
    AddPathElement(std::make_unique<CPE_C_Curve>(x1, y1, x2, y2, x3, y3));
}

void VectorImage::CurveToV(float x2, float y2, float x3, float y3) {
    AddPathElement(std::make_unique<CPE_V_Curve>(x2, y2, x3, y3));
}

void VectorImage::CurveToY(float x1, float y1, float x3, float y3) {
    AddPathElement(std::make_unique<CPE_Y_Curve>(x1, y1, x3, y3));
}

void VectorImage::ClosePath() {
    AddPathElement(std::make_unique<CPE_Closer>());
}

void VectorImage::AddEllipse(const Math::Rectangle& rectangle) {
    // For a box from 2 to 16 in both directions the radii are 7 and the centre is (9, 9). The path
    // starts at (16, 9), and the control points lie 0.5522848 * 7, about 3.87, from the axes.
    const float rx = rectangle.Width() / 2.0f;
    const float ry = rectangle.Height() / 2.0f;
    const float cx = rectangle.left + rx;
    const float cy = rectangle.bottom + ry;
    const float kx = kEllipseKappa * rx;
    const float ky = kEllipseKappa * ry;
    MoveTo(cx + rx, cy);
    CurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    CurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    CurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    CurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    // The last curve already ends at the start point; closing makes a stroke join there instead of
    // ending in two caps.
    ClosePath();
}

void VectorImage::AddEllipse(float x, float y, float width, float height) {
    // The rectangle takes left, top, right, bottom, so y + height goes second and y last.
    AddEllipse(Math::Rectangle(x, y + height, x + width, y));
}

std::shared_ptr<Graphics::Path> VectorImage::CreatePath(const Math::Matrix& device) const {
    auto path = std::make_shared<Graphics::CairoPath>(false);
    if (path_ != nullptr) {
        // The current point is handed from segment to segment. A v curve, for one, has no first
        // control point of its own and uses the current point for it.
        Math::Point current(0.0f, 0.0f);
        path_->AddToPath(device, *path, current);
    }
    return path;
}

// The graphics parameters are not compared, so paths that differ only in colour, line width or CTM
// count as the same.
bool VectorImage::IsSamePath(const VectorImage& other) const {
    if (paintOperation_ != other.paintOperation_ || clip_ != other.clip_ ||
        evenOddClip_ != other.evenOddClip_)
        return false;
    // Two paths without a container are equal, while one without and one with a container differ,
    // even if that container is empty.
    if (path_ == nullptr || other.path_ == nullptr)
        return path_ == nullptr && other.path_ == nullptr;
    return path_->IsEqual(*other.path_);
}

bool VectorImage::HitTest(const Math::Point&, PageElement*&) {
    return false;
}

void VectorImage::WriteContent(OutputBuffer& out, PageResources& resources,
                               ContentWriteContext& context, PDFFile& file) {
    GraphicsObject::WriteContent(out, resources, context, file);
    // The graphics state is written before a possible q, so it stays in force after the matching
    // Q. The result tells EndPlacement whether there is a placement to close.
    const bool placed = BeginPlacement(out);
    if (path_ != nullptr)
        path_->Write(out);
    out.WriteString(PaintOperator(paintOperation_));
    EndPlacement(out, placed);
}

void VectorImage::DrawInternal(DrawContext* context, const CancelFlag&) {
    // The range is checked before the return for None, so an unknown value raises the exception
    // instead of silently painting nothing.
    if (paintOperation_ < None || paintOperation_ > CloseEvenOddFillStroke)
        CORE_THROW(COperation_Exception, 58, "Operation type mismatch VectorImage");
    if (paintOperation_ == None)
        return;
    Graphics::Surface& surface = *context->surface;
    surface.SetHighQualityInterpolation(true);
    surface.SetAntialiasing(true);
    const std::shared_ptr<Graphics::Path> path = CreatePath(surface.GetTransform());
    const bool closes = paintOperation_ == CloseStroke || paintOperation_ == CloseFillStroke ||
                        paintOperation_ == CloseEvenOddFillStroke;
    // Closes only the drawing path made for this call; the stored segments stay as they were.
    if (closes)
        path->CloseFigure();
    // These tests rely on the order of the enum values: 3 to 8 fill, while 1, 2 and 5 to 8 stroke.
    // EvenOddFill (4) only fills and FillStroke (5) does both, so renumbering the enum would
    // change what is painted.
    const bool fills = paintOperation_ >= Fill;
    const bool strokes = paintOperation_ <= CloseStroke || paintOperation_ >= FillStroke;
    if (fills) {
        const bool evenOdd = paintOperation_ == EvenOddFill ||
                             paintOperation_ == EvenOddFillStroke ||
                             paintOperation_ == CloseEvenOddFillStroke;
        std::shared_ptr<Graphics::Brush> brush = params.MakeBrush(context);
        if (brush != nullptr)
            brush->SetOnWholePixels(true);
        surface.SetBrush(brush);
        path->SetFillMode(!evenOdd);
        // The fill comes before the stroke, so the inner half of the line lies on top of it and
        // stays visible.
        surface.FillPath(*path);
    }
    if (strokes) {
        surface.SetPen(params.MakePen(context));
        surface.DrawPath(*path);
    }
}

Math::Rectangle VectorImage::GetBoundingBox() const {
    std::vector<Math::Point> points;
    if (path_ != nullptr)
        path_->CollectPoints(points);
    if (points.empty())
        return Math::Rectangle();
    // Starts from the first point rather than from zero, which would pull the origin into the box
    // of a path far from it.
    float left = points.front().x;
    float right = left;
    float bottom = points.front().y;
    float top = bottom;
    for (const Math::Point& point : points) {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        bottom = std::min(bottom, point.y);
        top = std::max(top, point.y);
    }
    // Applied before the placement, so the CTM scales the line width too. Points from 10 to 20
    // with a line width of 2 give 9 to 21, and under a scale of 2 then 18 to 42. The growth
    // applies to paths that are only filled as well.
    const float grow = params.lineWidth / 2.0f;
    return PlacedBounds(Math::Rectangle(left - grow, top + grow, right + grow, bottom - grow));
}

void VectorImage::Accept(EditablePageElementVisitor& visitor) {
    visitor.VisitVectorImage(*this);
}

void VectorImage::Accept(PageElementVisitor& visitor) {
    visitor.VisitVectorImage(*this);
}

}  // namespace Core
