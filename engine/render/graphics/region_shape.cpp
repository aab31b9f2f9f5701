/*
 * Builds trees of areas and turns them into cairo coverage, pixel bounds or, in simple cases,
 * plain paths. Rasterize makes an A8 surface and has Paint fill the leaves with the cairo operator
 * of each mode; Paint calls Rasterize again for a right branch that is not a plain shape. Bounds
 * works from boxes alone, so it may report more than the area covers but must not report less.
 * Subtrees are shared, so operations return an existing tree or a new node and leave their inputs
 * unchanged.
 */
#include "engine/render/graphics/region_shape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/render/graphics/cairo_helpers.h"

namespace Graphics {

RegionShape::Ptr RegionShape::Empty() {
    // One shared instance, made on first use. Plain new is needed because make_shared cannot reach
    // the private constructor.
    static const Ptr empty(new RegionShape(Kind::Empty));
    return empty;
}

RegionShape::Ptr RegionShape::Infinite() {
    static const Ptr infinite(new RegionShape(Kind::Infinite));
    return infinite;
}

RegionShape::Ptr RegionShape::FromPath(PathData path) {
    // Points that are not finite give the empty area too, so the box arithmetic starts from finite
    // numbers.
    if (path.IsEmpty() || !path.IsFinite()) {
        return Empty();
    }
    std::shared_ptr<RegionShape> shape(new RegionShape(Kind::Shape));
    shape->path_ = std::move(path);
    return shape;
}

// Exclude is left without right, Complement is right without left. Where one side settles the
// answer, no node is made; Xor with the infinite area has no such shortcut and stays a node.
// Replace returns the right tree, so stored nodes do not carry that mode.
RegionShape::Ptr RegionShape::Combine(CombineMode mode, const Ptr& left, const Ptr& right) {
    Kind l = left->kind_;
    Kind r = right->kind_;
    switch (mode) {
        case CombineMode::Replace:
            return right;
        case CombineMode::Intersect:
            if (l == Kind::Empty || r == Kind::Infinite) {
                return left;
            }
            if (r == Kind::Empty || l == Kind::Infinite) {
                return right;
            }
            break;
        case CombineMode::Union:
            if (l == Kind::Empty || r == Kind::Infinite) {
                return right;
            }
            if (r == Kind::Empty || l == Kind::Infinite) {
                return left;
            }
            break;
        case CombineMode::Xor:
            if (l == Kind::Empty) {
                return right;
            }
            if (r == Kind::Empty) {
                return left;
            }
            break;
        case CombineMode::Exclude:
            if (l == Kind::Empty || r == Kind::Infinite) {
                return Empty();
            }
            if (r == Kind::Empty) {
                return left;
            }
            break;
        case CombineMode::Complement:
            if (r == Kind::Empty || l == Kind::Infinite) {
                return Empty();
            }
            if (l == Kind::Empty) {
                return right;
            }
            break;
    }
    std::shared_ptr<RegionShape> shape(new RegionShape(Kind::Combine));
    shape->mode_ = mode;
    shape->left_ = left;
    shape->right_ = right;
    return shape;
}

RegionShape::Ptr RegionShape::Transformed(const Ptr& shape, const Math::Matrix& matrix) {
    switch (shape->kind_) {
        case Kind::Empty:
        case Kind::Infinite:
            return shape;
        case Kind::Shape: {
            cairo_matrix_t check;
            // The call is made for its answer alone; the converted matrix is not used.
            if (!ToCairoMatrix(matrix, check)) {
                return Empty();
            }
            // Copied first because other trees may share this path. FromPath tests the moved
            // points again, so an overflow to infinity gives the empty area.
            PathData path = shape->path_;
            path.Transform(matrix);
            return FromPath(std::move(path));
        }
        case Kind::Combine:
            // Going through Combine repeats the simplification, since a side may have become
            // empty.
            return Combine(shape->mode_, Transformed(shape->left_, matrix),
                           Transformed(shape->right_, matrix));
    }
    return Empty();
}

// empty is set but not cleared here, so the caller has to pass it in as false. On a false answer
// shapes may already hold paths from branches visited earlier. The pointers lead into the tree and
// last as long as it does.
bool RegionShape::CollectIntersection(const Ptr& shape, std::vector<const PathData*>& shapes,
                                      bool& empty) {
    switch (shape->kind_) {
        case Kind::Empty:
            empty = true;
            return true;
        case Kind::Infinite:
            return true;
        case Kind::Shape:
            shapes.push_back(&shape->path_);
            return true;
        case Kind::Combine:
            return shape->mode_ == CombineMode::Intersect &&
                   CollectIntersection(shape->left_, shapes, empty) &&
                   CollectIntersection(shape->right_, shapes, empty);
    }
    return false;
}

namespace {

// A box in pixel space, unbounded on every side where infinite; empty when a side passes the
// opposite one.
struct Box {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;

    static Box None() { return {}; }
    static Box All() { return {-INFINITY, -INFINITY, INFINITY, INFINITY}; }
    // Written as a negation so that a NaN side counts as empty.
    bool IsEmpty() const { return !(x0 < x1 && y0 < y1); }
    Box United(const Box& other) const {
        // An empty box is left out because its corners, such as the origin for None, would stretch
        // the result.
        if (IsEmpty())
            return other;
        if (other.IsEmpty())
            return *this;
        return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1),
                std::max(y1, other.y1)};
    }
    Box Intersected(const Box& other) const {
        return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
                std::min(y1, other.y1)};
    }
    // What is left of this box once the other is taken away, where that is a box again: the
    // other spans this one across, from one side or the other or through.
    Box Without(const Box& other) const {
        // From a box of 0 to 10 both ways, taking x 0 to 10 and y -1 to 4 leaves y 4 to 10. Taking
        // y 3 to 6 instead would leave two pieces, so the whole box is returned as a bound.
        if (other.x0 <= x0 && other.x1 >= x1) {
            if (other.y0 <= y0 && other.y1 >= y1)
                return None();
            if (other.y0 <= y0 && other.y1 > y0)
                return {x0, other.y1, x1, y1};
            if (other.y1 >= y1 && other.y0 < y1)
                return {x0, y0, x1, other.y0};
        }
        if (other.y0 <= y0 && other.y1 >= y1) {
            if (other.x0 <= x0 && other.x1 > x0)
                return {other.x1, y0, x1, y1};
            if (other.x1 >= x1 && other.x0 < x1)
                return {x0, y0, other.x0, y1};
        }
        return *this;
    }
};

// The box of a path's points in pixel space, and whether the path is that box: one figure of
// four lines along the axes, turning each time, and closed.
Box PathBox(const PathData& path, const cairo_matrix_t& toPixels, bool& isBox) {
    // Starts inside out, so the first point sets the four sides and a path without points stays
    // empty.
    Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    // Only a path of four or five points can be a box; those are kept.
    const size_t count = path.Points().size();
    std::array<std::pair<double, double>, 5> placed{};
    for (size_t i = 0; i < count; ++i) {
        double x = path.Points()[i].x;
        double y = path.Points()[i].y;
        cairo_matrix_transform_point(&toPixels, &x, &y);
        // Bezier control points count too: a cubic lies within the hull of its points, so the box
        // can be too large but not too small.
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x);
        box.y1 = std::max(box.y1, y);
        if (i < placed.size())
            placed[i] = {x, y};
    }
    isBox = false;
    const std::vector<uint8_t>& types = path.Types();
    if (count < 4 || count > 5 || box.IsEmpty())
        return box;
    // A later start type would mean a second figure, a Bezier type a curved side. The close flag
    // is not tested, as a cairo fill closes open figures itself.
    for (size_t i = 1; i < types.size(); ++i)
        if ((types[i] & kPathPointTypeMask) != kPathPointLine)
            return box;
    // A closing point on the first one adds no side.
    if (count == 5 && placed[4] != placed[0])
        return box;
    bool lastAlongX = false;
    for (size_t i = 0; i < 4; ++i) {
        const auto [ax, ay] = placed[i];
        const auto [bx, by] = placed[(i + 1) % 4];
        // Exact comparison: a slight rotation makes the path no box, which loosens the bounds
        // without breaking them. The sides must alternate, because lines that double back need not
        // enclose their extents.
        const bool alongX = ay == by && ax != bx;
        const bool alongY = ax == bx && ay != by;
        if (!(alongX || alongY) || (i > 0 && alongX == lastAlongX))
            return box;
        lastAlongX = alongX;
    }
    isBox = true;
    return box;
}

// The box outside which the area covers nothing, and whether the area is that box.
Box AreaBox(const RegionShape& shape, const cairo_matrix_t& toPixels, bool& isBox) {
    isBox = false;
    switch (shape.GetKind()) {
        case RegionShape::Kind::Empty:
            return Box::None();
        case RegionShape::Kind::Infinite:
            return Box::All();
        case RegionShape::Kind::Shape:
            return PathBox(shape.GetPath(), toPixels, isBox);
        case RegionShape::Kind::Combine:
            break;
    }
    bool leftIsBox = false;
    bool rightIsBox = false;
    const Box left = AreaBox(*shape.Left(), toPixels, leftIsBox);
    const Box right = AreaBox(*shape.Right(), toPixels, rightIsBox);
    switch (shape.GetMode()) {
        case CombineMode::Intersect:
            return left.Intersected(right);
        case CombineMode::Exclude:
            // Only the whole of a box taken away is sure to leave nothing where it was.
            return rightIsBox ? left.Without(right) : left;
        default:
            // A bound is enough here: Xor and Complement lie within the union of both sides.
            return left.United(right);
    }
}

cairo_operator_t OperatorOf(CombineMode mode) {
    // Painting the right area onto the left one: union OVER, intersect IN, exclude DEST_OUT,
    // xor XOR, complement OUT, replace SOURCE.
    switch (mode) {
        case CombineMode::Replace:
            return CAIRO_OPERATOR_SOURCE;
        // In cairo IN and OUT also clear the target outside the filled path, which intersect and
        // complement rely on.
        case CombineMode::Intersect:
            return CAIRO_OPERATOR_IN;
        case CombineMode::Union:
            return CAIRO_OPERATOR_OVER;
        case CombineMode::Xor:
            return CAIRO_OPERATOR_XOR;
        case CombineMode::Exclude:
            return CAIRO_OPERATOR_DEST_OUT;
        case CombineMode::Complement:
            return CAIRO_OPERATOR_OUT;
    }
    return CAIRO_OPERATOR_OVER;
}

void FillShape(cairo_t* cr, const PathData& path, const cairo_matrix_t& toPixels,
               cairo_antialias_t antialias, cairo_operator_t op) {
    cairo_save(cr);
    cairo_set_operator(cr, op);
    // Must come before AppendTo, because cairo maps points as they are added.
    cairo_set_matrix(cr, &toPixels);
    cairo_set_antialias(cr, antialias);
    cairo_set_fill_rule(cr, path.IsWinding() ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    // The current path is not part of what cairo_save keeps, so leftovers have to be dropped here.
    cairo_new_path(cr);
    path.AppendTo(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

std::optional<PathData> RegionShape::BoxLessBoxPath(const RegionShape& shape) {
    if (shape.GetKind() != Kind::Combine || shape.GetMode() != CombineMode::Exclude ||
        shape.Left()->GetKind() != Kind::Shape || shape.Right()->GetKind() != Kind::Shape) {
        return std::nullopt;
    }
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    bool leftIsBox = false;
    bool rightIsBox = false;
    const Box box = PathBox(shape.Left()->GetPath(), identity, leftIsBox);
    const Box away = PathBox(shape.Right()->GetPath(), identity, rightIsBox);
    if (!leftIsBox || !rightIsBox)
        return std::nullopt;
    PathData frame(true);
    frame.AddRectangle(static_cast<float>(box.x0), static_cast<float>(box.y0),
                       static_cast<float>(box.x1 - box.x0), static_cast<float>(box.y1 - box.y0));
    // If the boxes do not meet, the first one alone is the answer. Otherwise the corners run
    // opposite to AddRectangle's, so the winding in the shared part is 1 - 1 = 0. The second box
    // is cut to the shared part because whatever stuck out of the first would have winding -1 and
    // be filled.
    if (const Box shared = box.Intersected(away); !shared.IsEmpty()) {
        const auto x0 = static_cast<float>(shared.x0);
        const auto y0 = static_cast<float>(shared.y0);
        const auto x1 = static_cast<float>(shared.x1);
        const auto y1 = static_cast<float>(shared.y1);
        const Math::Point corners[] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        frame.AddPolygon(corners);
    }
    return frame;
}

void RegionShape::Paint(const Ptr& shape, cairo_t* cr, const cairo_matrix_t& toPixels, int width,
                        int height, cairo_antialias_t antialias) {
    // Regions grow by combining with one more area at a time, so the tree leans left: walk
    // its left spine without recursion and paint each right area onto the result so far.
    std::vector<const RegionShape*> spine;
    // For (A union B) less C the spine holds the exclude node, then the union node, and the base
    // is A; the reverse walk then paints B before C. An empty base paints nothing.
    const RegionShape* base = shape.get();
    while (base->kind_ == Kind::Combine) {
        spine.push_back(base);
        base = base->left_.get();
    }
    if (base->kind_ == Kind::Infinite) {
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_paint(cr);
    } else if (base->kind_ == Kind::Shape) {
        FillShape(cr, base->path_, toPixels, antialias, CAIRO_OPERATOR_OVER);
    }
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        const RegionShape* node = *it;
        cairo_operator_t op = OperatorOf(node->mode_);
        const RegionShape& right = *node->right_;
        if (right.kind_ == Kind::Shape) {
            FillShape(cr, right.path_, toPixels, antialias, op);
            continue;
        }
        // This right side needs a mask of its own, since its inner operators would otherwise act
        // on the result so far. The mask is drawn at 0, 0 under the identity matrix, so its pixels
        // line up with the target's.
        cairo_surface_t* mask = Rasterize(node->right_, toPixels, width, height, antialias);
        cairo_save(cr);
        cairo_set_operator(cr, op);
        cairo_set_source_surface(cr, mask, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(mask);
    }
}

RegionShape::PixelBox RegionShape::Bounds(const Ptr& shape, const cairo_matrix_t& toPixels,
                                          int width, int height) {
    bool isBox = false;
    // Clipping to the surface makes an infinite box finite and keeps the casts below within the
    // range of int.
    const Box box =
        AreaBox(*shape, toPixels, isBox)
            .Intersected(Box{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)});
    if (box.IsEmpty())
        return {};
    // A pixel partly covered is covered.
    return {static_cast<int>(std::floor(box.x0)), static_cast<int>(std::floor(box.y0)),
            static_cast<int>(std::ceil(box.x1)), static_cast<int>(std::ceil(box.y1))};
}

cairo_surface_t* RegionShape::Rasterize(const Ptr& shape, const cairo_matrix_t& toPixels, int width,
                                        int height, cairo_antialias_t antialias) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    // A failed surface is returned in its error state, so the caller has to check its status and
    // still destroy it.
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        return mask;
    }
    // A new image surface starts fully transparent, the empty area that Paint builds on.
    cairo_t* cr = cairo_create(mask);
    Paint(shape, cr, toPixels, width, height, antialias);
    cairo_destroy(cr);
    // Completes pending drawing, so that the caller can read the pixels directly.
    cairo_surface_flush(mask);
    return mask;
}

}  // namespace Graphics
