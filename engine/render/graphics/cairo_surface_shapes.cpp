// The surface's shapes, paths and regions, filled and stroked with the pens and brushes, and
// inverted on the target's pixels.

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

#include "engine/base/geometry/tetragon.h"
#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/cairo_pen.h"
#include "engine/render/graphics/cairo_region.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/cairo_surface_internal.h"

namespace Graphics {

using CairoSurfaceInternal::Invertible;
using CairoSurfaceInternal::OwnSurface;
using CairoSurfaceInternal::RenewBlendMode;
using CairoSurfaceInternal::RoundHalfAway;
using CairoSurfaceInternal::ToCairo;

// ---- Shapes

namespace {

// The corners of the current path, in device space, when it is one rectangle along the pixel
// axes (a move, three or four lines and perhaps a close, each line along a row or a column).
std::optional<std::array<double, 4>> AxisRectangle(cairo_t* cr) {
    // The tolerance is one step of cairo's fixed-point path coordinates, which carry eight
    // fractional bits. The comparisons below are strict, so two points a full step apart already
    // count as slanted and leave the path unrecognised.
    constexpr double kStraight = 1.0 / 256.0;
    // Points come back in the space of the context's current matrix, so they are device
    // coordinates here because the caller has set the identity first. The copy is owned by this
    // function and is destroyed on both ways out.
    cairo_path_t* path = cairo_copy_path(cr);
    std::optional<std::array<double, 4>> box;
    if (path == nullptr || path->status != CAIRO_STATUS_SUCCESS) {
        cairo_path_destroy(path);
        return box;
    }
    // The guards below let one move and at most four lines store a point, so no more than five of
    // the six slots are filled.
    double xs[6];
    double ys[6];
    int corners = 0;
    bool closed = false;
    bool shaped = true;
    // One element takes a variable number of slots, a header followed by its points, so the walk
    // advances by the header's own length: two for a move or a line, one for a close.
    for (int i = 0; shaped && i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* element = &path->data[i];
        switch (element->header.type) {
            case CAIRO_PATH_MOVE_TO:
                // The drawing library opens a figure at the start again after a close.
                shaped = corners == 0 || (closed && i + element->header.length == path->num_data);
                // A move after the close brings no new corner. Storing it would make a closed
                // rectangle look like a five-cornered figure, so it is accepted as the last
                // element and its point is dropped.
                if (corners == 0) {
                    xs[corners] = element[1].point.x;
                    ys[corners++] = element[1].point.y;
                }
                break;
            case CAIRO_PATH_LINE_TO:
                // A line needs a starting point, may not follow a close, and may be at most the
                // fourth. A polygon with more sides ends the walk here before it can write past
                // the arrays.
                shaped = corners > 0 && corners < 5 && !closed;
                if (shaped) {
                    xs[corners] = element[1].point.x;
                    ys[corners++] = element[1].point.y;
                }
                break;
            case CAIRO_PATH_CLOSE_PATH:
                shaped = !closed;
                closed = true;
                break;
            default:
                // A curve disqualifies the path even where its ends happen to lie on a rectangle.
                shaped = false;
                break;
        }
    }
    cairo_path_destroy(path);
    // A fourth line is the close drawn out: it ends where the figure began.
    if (shaped && corners == 5 && std::fabs(xs[4] - xs[0]) < kStraight &&
        std::fabs(ys[4] - ys[0]) < kStraight) {
        corners = 4;
    }
    // An unclosed path of four points passes too, since a fill joins its last point to its first
    // anyway.
    if (!shaped || corners != 4) {
        return box;
    }
    const auto same = [](double a, double b) { return std::fabs(a - b) < kStraight; };
    // The two tests cover both ways round the rectangle. For (0,0), (10,0), (10,5), (0,5) the
    // first edge runs along a row, so the y values pair as 0-1 and 2-3 and the x values as 1-2 and
    // 3-0; starting down a column swaps the roles.
    const bool rowFirst =
        same(ys[0], ys[1]) && same(xs[1], xs[2]) && same(ys[2], ys[3]) && same(xs[3], xs[0]);
    const bool columnFirst =
        same(xs[0], xs[1]) && same(ys[1], ys[2]) && same(xs[2], xs[3]) && same(ys[3], ys[0]);
    if (rowFirst || columnFirst) {
        // Corners 0 and 2 lie diagonally opposite in either order, so their minima and maxima give
        // left, top, right and bottom whichever corner the path began at and whichever way it ran.
        box = std::array<double, 4>{std::min(xs[0], xs[2]), std::min(ys[0], ys[2]),
                                    std::max(xs[0], xs[2]), std::max(ys[0], ys[2])};
    }
    return box;
}

// A rectangle along the pixel axes has each edge on the pixel edge its position rounds to, and
// covers a whole row or column where both round to one, as the peers fill TeX's rules and table
// lines: a 0.4-point rule is one dark row, not two pale ones. A rectangle with no breadth to
// speak of keeps its smoothed edges.
void MoveOntoWholePixels(cairo_t* cr) {
    constexpr double kNoBreadth = 1.0 / 32.0;
    cairo_matrix_t user;
    // The context holds its path in device space, so changing the matrix does not move it. Under
    // the identity the path is read, and its replacement added, in pixels.
    cairo_get_matrix(cr, &user);
    cairo_identity_matrix(cr);
    const std::optional<std::array<double, 4>> box = AxisRectangle(cr);
    // Each side must be at least 1/32 of a pixel and each coordinate below ten million in size. A
    // box failing either test, or holding a NaN, for which these comparisons are false, keeps the
    // path it came with.
    if (box && (*box)[2] - (*box)[0] >= kNoBreadth && (*box)[3] - (*box)[1] >= kNoBreadth &&
        std::fabs((*box)[0]) < 1.0e7 && std::fabs((*box)[1]) < 1.0e7 &&
        std::fabs((*box)[2]) < 1.0e7 && std::fabs((*box)[3]) < 1.0e7) {
        double edges[4];
        for (int i = 0; i < 4; ++i) {
            // Halves go upward on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2. A rule
            // from y 10.3 to 10.7 therefore gets the edges 10 and 11, exactly one row.
            edges[i] = std::floor((*box)[i] + 0.5);
        }
        // Both edges can round to the same line, as x 10.1 and 10.4 both give 10. The far edge is
        // then pushed one pixel on, because an empty rectangle would fill nothing and the thin
        // rule would vanish.
        if (edges[2] == edges[0]) {
            edges[2] += 1.0;
        }
        if (edges[3] == edges[1]) {
            edges[3] += 1.0;
        }
        cairo_new_path(cr);
        cairo_rectangle(cr, edges[0], edges[1], edges[2] - edges[0], edges[3] - edges[1]);
    }
    // The user matrix has to be back before FillData sets its source, since cairo ties a pattern
    // to the matrix in force at that moment.
    cairo_set_matrix(cr, &user);
}

}  // namespace

// Fills the path under the matrix already set on the context, so it runs inside a DrawScope with
// the lock held. A null brush, or one of another kind, makes the cast null and the call does
// nothing, which lets FillAndStroke call it without asking whether there is a brush.
void CairoSurface::FillData(const PathData& data, bool winding, const Brush* brush) {
    auto* cairoBrush = dynamic_cast<const CairoBrush*>(brush);
    if (cairoBrush == nullptr) {
        return;
    }
    cairo_new_path(cr_);
    data.AppendTo(cr_);
    // Only a path of a rectangle's few points can be one: larger paths are not copied to look.
    constexpr size_t kRectanglePoints = 6;
    // Snapping depends on the brush asking for it and on a target made of pixels. On a vector
    // target the edges stay where the path put them, since there is no grid to round to.
    if (brush->OnWholePixels() && data.Points().size() <= kRectanglePoints &&
        !PaperBackdrop::IsVector(target_)) {
        MoveOntoWholePixels(cr_);
    }
    cairo_set_fill_rule(cr_, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    // cairo anchors the pattern to the current matrix here, so textures and gradients follow the
    // shape's own space even where the path was just moved onto whole pixels.
    cairo_set_source(cr_, cairoBrush->GetPattern());
    RenewBlendMode(cr_);
    cairo_fill(cr_);
}

// Outlines the path with the pen, and does nothing for a null one. It leaves an empty path, the
// smoothing it found and the matrix it was given, so that FillData can follow it in the
// stroke-first order.
void CairoSurface::StrokeData(const PathData& data, const Pen* pen,
                              const cairo_matrix_t& userToTarget) {
    auto* cairoPen = dynamic_cast<const CairoPen*>(pen);
    if (cairoPen == nullptr) {
        return;
    }
    cairo_set_matrix(cr_, &userToTarget);
    cairo_new_path(cr_);
    data.AppendTo(cr_);
    // A pen thinner than a pixel strokes unsmoothed; the smoothing of the rest stays.
    const cairo_antialias_t antialias = cairo_get_antialias(cr_);
    // The path is appended before this call, so its points are already placed in device space and
    // changes the pen makes to the matrix affect the stroke's shape, not the outline's position.
    if (cairoPen->PrepareStroke(cr_, userToTarget)) {
        RenewBlendMode(cr_);
        cairo_stroke(cr_);
    }
    cairo_set_antialias(cr_, antialias);
    // When the pen declines to stroke, cairo_stroke has not run to empty the path, so it is
    // dropped here.
    cairo_new_path(cr_);
    // In the stroke-first order FillData places its path and its pattern with the matrix left
    // behind here.
    cairo_set_matrix(cr_, &userToTarget);
}

// The shapes, lines, polygons and paths below all end here. A null pen or brush skips that half.
// The winding rule comes from the argument, not from the path data, and the mutex is recursive
// because several callers hold it already.
void CairoSurface::FillAndStroke(const PathData& data, bool winding, const Math::Matrix* extra,
                                 const Pen* pen, const Brush* brush, bool strokeFirst,
                                 bool antialias) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // A single NaN or infinite coordinate rejects the whole shape before anything reaches the
    // context, whose error state, once entered, would block later drawing as well.
    if ((pen == nullptr && brush == nullptr) || data.IsEmpty() || !data.IsFinite()) {
        return;
    }
    DrawScope scope(*this, extra, false, true);
    if (!scope.ok()) {
        return;
    }
    // A caller passing true gets default smoothing whatever the surface is set to; false leaves
    // the mode as it stands.
    if (antialias) {
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
    }
    // A stroke is centred on the outline. Drawn first, its inner half is covered by an opaque
    // fill; drawn second, its full width shows. With a pen 4 wide on an edge at x 8, columns 8 and
    // 9 are the ones that differ.
    if (strokeFirst) {
        StrokeData(data, pen, scope.matrix());
        FillData(data, winding, brush);
    } else {
        FillData(data, winding, brush);
        StrokeData(data, pen, scope.matrix());
    }
}

namespace {

PathData RectangleData(const Math::Rectangle& r) {
    PathData data(false);
    data.AddRectangle(r.left, r.top, r.Width(), r.Height());
    return data;
}

PathData EllipseData(const Math::Rectangle& r) {
    PathData data(false);
    data.AddEllipse(r.left, r.top, r.Width(), r.Height());
    return data;
}

PathData PolygonData(std::span<const Math::Point> points) {
    PathData data(false);
    data.AddPolygon(points);
    return data;
}

PathData TetragonData(const Math::Tetragon& t) {
    // The first corner is repeated at the end, so the point list itself returns to its start and
    // includes the fourth side.
    const Math::Point points[] = {t.corners[0], t.corners[1], t.corners[2], t.corners[3],
                                  t.corners[0]};
    return PolygonData(points);
}

// Builds a rectangle whose four sides curve inward, after growing it by 3 on the left, 2 on the
// right, 2 at the top and 1 at the bottom. The depth of the curves is limited to a twentieth of
// the grown width or height.
PathData ConcaveData(const Math::Rectangle& r, float depth) {
    float left = r.left - 3.0f;
    float right = r.right + 2.0f;
    float top;
    float bottom;
    // The rectangle may have its top at the larger or the smaller y, so the sign of the growth is
    // chosen to push both edges away from the middle.
    if (r.bottom <= r.top) {
        top = r.top + 2.0f;
        bottom = r.bottom - 1.0f;
    } else {
        top = r.top - 2.0f;
        bottom = r.bottom + 1.0f;
    }
    float w = std::fabs(right - left);
    float h = std::fabs(top - bottom);
    // A negative depth would bow the sides outward.
    float ry = std::max(0.0f, std::min(0.05f * h, depth));
    // With left 10, right 110, top 60, bottom 20 and depth 10, the grown box is 105 by 43. The
    // limits are then 5.25 for the horizontal sides and 2.15 for the vertical ones, both below the
    // requested 10.
    float rx = std::max(0.0f, std::min(0.05f * w, depth));
    PathData data(false);
    // Four half ellipses, each centred on one side and turned toward the inside. Each starts at
    // the corner where the one before it ended, so their order, start angles and negative sweeps
    // belong together; changing one breaks the outline or makes a side bulge outward.
    data.AddArc(left - ry, bottom, 2 * ry, h, 90.0f, -180.0f);
    data.AddArc(left, bottom - rx, w, 2 * rx, 180.0f, -180.0f);
    data.AddArc(left + w - ry, bottom, 2 * ry, h, 270.0f, -180.0f);
    data.AddArc(left, bottom + h - rx, w, 2 * rx, 0.0f, -180.0f);
    data.CloseFigure();
    return data;
}

}  // namespace

// Fills first, so the outline keeps its full width. No lock is taken here because this touches the
// arguments alone, and FillAndStroke locks before it uses the surface.
void CairoSurface::FillDrawRectangle(const Math::Rectangle& rectangle, const PenPtr& pen,
                                     const BrushPtr& brush, const Math::Matrix& matrix) {
    FillAndStroke(RectangleData(rectangle), false, &matrix, pen.get(), brush.get(), false, false);
}

void CairoSurface::FillRectangle(const Math::Rectangle& rectangle, const BrushPtr& brush,
                                 const Math::Matrix& matrix) {
    FillAndStroke(RectangleData(rectangle), false, &matrix, nullptr, brush.get(), false, false);
}

void CairoSurface::DrawRectangle(const Math::Rectangle& rectangle, const PenPtr& pen,
                                 const Math::Matrix& matrix) {
    FillAndStroke(RectangleData(rectangle), false, &matrix, pen.get(), nullptr, false, false);
}

void CairoSurface::PaintRectangle(const Math::Rectangle& rectangle) {
    // The lock is taken before the current pen and brush are read. Their raw pointers are passed
    // on, and another thread replacing the pen in between could otherwise destroy it while it is
    // in use.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    FillAndStroke(RectangleData(rectangle), false, nullptr, pen_.get(), brush_.get(), true, false);
}

void CairoSurface::FillDrawEllipse(const Math::Rectangle& rectangle, const PenPtr& pen,
                                   const BrushPtr& brush, const Math::Matrix& matrix) {
    FillAndStroke(EllipseData(rectangle), false, &matrix, pen.get(), brush.get(), false, false);
}

void CairoSurface::FillEllipse(const Math::Rectangle& rectangle, const BrushPtr& brush,
                               const Math::Matrix& matrix) {
    FillAndStroke(EllipseData(rectangle), false, &matrix, nullptr, brush.get(), false, false);
}

void CairoSurface::DrawEllipse(const Math::Rectangle& rectangle, const PenPtr& pen,
                               const Math::Matrix& matrix) {
    FillAndStroke(EllipseData(rectangle), false, &matrix, pen.get(), nullptr, false, false);
}

void CairoSurface::PaintEllipse(const Math::Rectangle& rectangle) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    FillAndStroke(EllipseData(rectangle), false, nullptr, pen_.get(), brush_.get(), true, false);
}

void CairoSurface::FillDrawRoundRectangle(const Math::Rectangle& rectangle, float radius,
                                          const PenPtr& pen, const BrushPtr& brush,
                                          const Math::Matrix& matrix) {
    PathData data(false);
    data.AddRoundRectangle(rectangle, radius);
    // Outline first and smoothing forced on: with an opaque brush the fill hides the inner half of
    // the line, and the curved corners are smooth even on a surface with smoothing off.
    FillAndStroke(data, false, &matrix, pen.get(), brush.get(), true, true);
}

void CairoSurface::DrawRoundRectangle(const Math::Rectangle& rectangle, float radius,
                                      const PenPtr& pen, const Math::Matrix& matrix) {
    PathData data(false);
    data.AddRoundRectangle(rectangle, radius);
    FillAndStroke(data, false, &matrix, pen.get(), nullptr, true, true);
}

void CairoSurface::FillDrawConcaveRectangle(const Math::Rectangle& rectangle, float depth,
                                            const PenPtr& pen, const BrushPtr& brush,
                                            const Math::Matrix& matrix) {
    FillAndStroke(ConcaveData(rectangle, depth), false, &matrix, pen.get(), brush.get(), true,
                  true);
}

void CairoSurface::FillDrawTetragon(const Math::Tetragon& tetragon, const PenPtr& pen,
                                    const BrushPtr& brush, const Math::Matrix& matrix) {
    FillAndStroke(TetragonData(tetragon), false, &matrix, pen.get(), brush.get(), false, false);
}

void CairoSurface::DrawTetragon(const Math::Tetragon& tetragon, const PenPtr& pen,
                                const Math::Matrix& matrix) {
    FillAndStroke(TetragonData(tetragon), false, &matrix, pen.get(), nullptr, false, false);
}

void CairoSurface::DrawLine(const Math::Point& from, const Math::Point& to, const PenPtr& pen,
                            const Math::Matrix& matrix) {
    PathData data(false);
    data.AddLine(from, to);
    FillAndStroke(data, false, &matrix, pen.get(), nullptr, false, false);
}

void CairoSurface::DrawLine(const Math::Point& from, const Math::Point& to) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    PathData data(false);
    data.AddLine(from, to);
    FillAndStroke(data, false, nullptr, pen_.get(), nullptr, false, false);
}

void CairoSurface::FillPolygon(std::span<const Math::Point> points, const BrushPtr& brush,
                               const Math::Matrix& matrix) {
    // Winding fill, unlike PaintPolygon: an area the points go round twice in the same direction
    // is filled here and left empty there.
    FillAndStroke(PolygonData(points), true, &matrix, nullptr, brush.get(), false, false);
}

void CairoSurface::DrawPolygon(std::span<const Math::Point> points, const PenPtr& pen,
                               const Math::Matrix& matrix) {
    FillAndStroke(PolygonData(points), false, &matrix, pen.get(), nullptr, false, false);
}

void CairoSurface::PaintPolygon(std::span<const Math::Point> points) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    FillAndStroke(PolygonData(points), false, nullptr, pen_.get(), brush_.get(), true, false);
}

void CairoSurface::DrawPath(const Path& path) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoPath = dynamic_cast<const CairoPath*>(&path);
    if (cairoPath != nullptr && cairoPath->GetData()) {
        // The path's own winding flag is handed on, though with no brush it has no effect;
        // FillPath is where it decides the result.
        FillAndStroke(*cairoPath->GetData(), cairoPath->GetData()->IsWinding(), nullptr, pen_.get(),
                      nullptr, false, false);
    }
}

void CairoSurface::FillPath(const Path& path) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoPath = dynamic_cast<const CairoPath*>(&path);
    if (cairoPath != nullptr && cairoPath->GetData()) {
        FillAndStroke(*cairoPath->GetData(), cairoPath->GetData()->IsWinding(), nullptr, nullptr,
                      brush_.get(), false, false);
    }
}

// Takes the cheapest way the region's shape allows: a region that is one path is filled as that
// path, an empty one returns, a box less a box becomes a single path, and the rest is turned into
// a coverage mask through which the brush is painted.
void CairoSurface::FillRegion(const Region& region, const BrushPtr& brush,
                              const Math::Matrix& matrix) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoRegion = dynamic_cast<const CairoRegion*>(&region);
    auto* cairoBrush = dynamic_cast<const CairoBrush*>(brush.get());
    if (cairoRegion == nullptr || cairoBrush == nullptr) {
        return;
    }
    const RegionShape::Ptr& shape = cairoRegion->GetShape();
    if (shape->GetKind() == RegionShape::Kind::Shape) {
        FillAndStroke(shape->GetPath(), shape->GetPath().IsWinding(), &matrix, nullptr, brush.get(),
                      false, false);
        return;
    }
    if (shape->GetKind() == RegionShape::Kind::Empty) {
        return;
    }
    // A sheet less the page on it, say: filled as one path, where the coverage through a mask
    // costs every pixel of the first box.
    if (const std::optional<PathData> frame = RegionShape::BoxLessBoxPath(*shape)) {
        FillAndStroke(*frame, true, &matrix, nullptr, brush.get(), false, false);
        return;
    }
    DrawScope scope(*this, &matrix, false, true);
    if (!scope.ok()) {
        return;
    }
    // The coverage only of the pixels the region can reach: a region is often a small part of
    // the target, or nothing of it.
    const RegionShape::PixelBox box =
        RegionShape::Bounds(shape, scope.matrix(), TargetWidth(), TargetHeight());
    if (box.IsEmpty()) {
        return;
    }
    // The mask's first pixel stands for the target pixel at the box's corner, so the shift moves
    // region points by that much. With the box starting at x 30, a point landing at 34.1 on the
    // target lands at 4.1 in the mask.
    cairo_matrix_t toMask = scope.matrix();
    toMask.x0 -= box.x0;
    toMask.y0 -= box.y0;
    // The source is set while the user matrix is still in force. After the switch to the identity
    // below, a texture or gradient would be anchored to the target's corner instead of the
    // region's space.
    cairo_set_source(cr_, cairoBrush->GetPattern());
    MaskPtr mask = OwnSurface(
        RegionShape::Rasterize(shape, toMask, box.x1 - box.x0, box.y1 - box.y0, Antialias()));
    // The mask's position is counted in target pixels, so the user matrix must not scale or move
    // it a second time.
    cairo_identity_matrix(cr_);
    RenewBlendMode(cr_);
    cairo_mask_surface(cr_, mask.get(), box.x0, box.y0);
}

// ---- Inversion

void CairoSurface::InvertData(PathData deviceData) {
    // Expects a path already placed in target space; a path with a coordinate that is not finite
    // is ignored.
    if (!deviceData.IsFinite()) {
        return;
    }
    DrawScope scope(*this, nullptr, true);
    if (!scope.ok()) {
        return;
    }
    deviceData.AppendTo(cr_);
    // Without smoothing a pixel is either inverted or left alone, so inverting the same area a
    // second time restores it. A partly covered edge pixel would be a blend of old and inverted
    // colour and would not come back.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    // Difference with white gives 255 minus each channel, so 0x10 becomes 0xEF. With the winding
    // rule, parts of a path overlapping in the same direction are inverted once.
    cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
    cairo_fill(cr_);
}

namespace {

// Whole-pixel corners placed through the matrix into target space.
PathData WholePixelPolygon(const Math::Point (&corners)[4], const cairo_matrix_t& toTarget) {
    Math::Point placed[4];
    for (int i = 0; i < 4; ++i) {
        double x = RoundHalfAway(corners[i].x);
        double y = RoundHalfAway(corners[i].y);
        cairo_matrix_transform_point(&toTarget, &x, &y);
        placed[i] = Math::Point(static_cast<float>(x), static_cast<float>(y));
    }
    PathData data(true);
    data.AddPolygon(placed);
    return data;
}

}  // namespace

void CairoSurface::InvertTetragon(const Math::Tetragon& tetragon, const Math::Matrix& matrix) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Whole pixels, as window regions are: no half-pixel offset.
    cairo_matrix_t world = ToCairo(matrix * matrix_);
    cairo_matrix_t toTarget;
    // cairo applies the first operand first, so a point goes through the world matrix and then
    // through the target's base matrix.
    cairo_matrix_multiply(&toTarget, &world, &base_);
    const Math::Point corners[4] = {tetragon.corners[0], tetragon.corners[1], tetragon.corners[2],
                                    tetragon.corners[3]};
    InvertData(WholePixelPolygon(corners, toTarget));
}

void CairoSurface::InvertRectangle(const Math::Rectangle& r, const Math::Matrix& matrix) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    cairo_matrix_t world = ToCairo(matrix * matrix_);
    cairo_matrix_t toTarget;
    cairo_matrix_multiply(&toTarget, &world, &base_);
    // The corners are listed going round the rectangle; any other order would join them into a bow
    // tie.
    const Math::Point corners[4] = {Math::Point(r.left, r.bottom), Math::Point(r.right, r.bottom),
                                    Math::Point(r.right, r.top), Math::Point(r.left, r.top)};
    InvertData(WholePixelPolygon(corners, toTarget));
}

void CairoSurface::InvertRegion(const Region& region, const Math::Matrix& matrix) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoRegion = dynamic_cast<const CairoRegion*>(&region);
    if (cairoRegion == nullptr) {
        return;
    }
    // The region in device space, then placed by the matrix.
    cairo_matrix_t world = ToCairo(matrix_ * matrix);
    cairo_matrix_t toTarget;
    cairo_matrix_multiply(&toTarget, &world, &base_);
    // A matrix that flattens the plane leaves no area to invert, and the call ends before any
    // drawing state is touched.
    if (!Invertible(toTarget)) {
        return;
    }
    const RegionShape::Ptr& shape = cairoRegion->GetShape();
    if (shape->GetKind() == RegionShape::Kind::Shape) {
        // Works on a copy because Transform changes the points in place, while the shape belongs
        // to the region and is shared through its pointer.
        PathData data = shape->GetPath();
        // The coefficients go in cairo's own order, xx, yx, xy, yy, x0, y0. The points then lie in
        // target space, as InvertData expects.
        data.Transform(Math::Matrix::MatrixFromCoefficients(
            static_cast<float>(toTarget.xx), static_cast<float>(toTarget.yx),
            static_cast<float>(toTarget.xy), static_cast<float>(toTarget.yy),
            static_cast<float>(toTarget.x0), static_cast<float>(toTarget.y0)));
        InvertData(std::move(data));
        return;
    }
    DrawScope scope(*this, nullptr, true);
    if (!scope.ok()) {
        return;
    }
    // The mask is as large as the target and made without smoothing, so its coverage is all or
    // nothing and a second inversion undoes the first, as with the path fills.
    MaskPtr mask = OwnSurface(RegionShape::Rasterize(shape, toTarget, TargetWidth(), TargetHeight(),
                                                     CAIRO_ANTIALIAS_NONE));
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
    cairo_mask_surface(cr_, mask.get(), 0, 0);
}

}  // namespace Graphics
