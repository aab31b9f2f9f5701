/*
 * Describes a region as a tree whose leaves are nothing, everything or a path, and whose inner
 * nodes combine two regions. Combine simplifies as it builds, Transformed rebuilds the tree with
 * moved paths, and Rasterize and Paint turn it into an alpha mask by calling each other for nested
 * right sides. Nodes are shared between trees and not altered once built. CollectIntersection
 * serves regions that are plain intersections of paths and need no mask.
 */
#include "graphics/region_shape.h"

#include <cmath>

#include "graphics/cairo_helpers.h"

namespace Graphics {

RegionShape::Ptr RegionShape::Empty() {
    static const Ptr empty(new RegionShape(Kind::Empty));
    return empty;
}

RegionShape::Ptr RegionShape::Infinite() {
    static const Ptr infinite(new RegionShape(Kind::Infinite));
    return infinite;
}

RegionShape::Ptr RegionShape::FromPath(PathData path) {
    // A path with a point that is not finite counts as covering nothing, so path nodes hold only
    // finite, non-empty data.
    if (path.IsEmpty() || !path.IsFinite()) {
        return Empty();
    }
    std::shared_ptr<RegionShape> shape(new RegionShape(Kind::Shape));
    shape->path_ = std::move(path);
    return shape;
}

// Where one side decides the result, that side is returned and no node is made. As a result a
// combined node never has an empty child, while an infinite one can remain under Xor, on the left
// of Exclude or on the right of Complement.
RegionShape::Ptr RegionShape::Combine(CombineMode mode, const Ptr& left, const Ptr& right) {
    Kind l = left->kind_;
    Kind r = right->kind_;
    switch (mode) {
        case CombineMode::Replace:
            return right;
        case CombineMode::Intersect:
            // The order of the tests does not matter for mixed cases: empty with infinite returns
            // the left side here, infinite with empty the right side below, both empty.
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
            // Infinite sides are not simplified here. Infinite xor a path is all but the path,
            // which painting works out: alpha 1 xor 1 gives 0.
            if (l == Kind::Empty) {
                return right;
            }
            if (r == Kind::Empty) {
                return left;
            }
            break;
        case CombineMode::Exclude:
            // Left without right; Complement below is the same with the sides swapped.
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
            // The converted matrix is not used, only whether the conversion succeeds; a path under
            // a matrix that fails it becomes empty.
            if (!ToCairoMatrix(matrix, check)) {
                return Empty();
            }
            // The node may belong to other trees, so a copy of its path is transformed.
            PathData path = shape->path_;
            path.Transform(matrix);
            return FromPath(std::move(path));
        }
        case Kind::Combine:
            // Going through Combine simplifies again: if the left path of a union turns out empty,
            // the right side alone comes back.
            return Combine(shape->mode_, Transformed(shape->left_, matrix),
                           Transformed(shape->right_, matrix));
    }
    return Empty();
}

// Answers whether the region is only an intersection of paths, and gathers those paths. The
// pointers lead into the tree, so the shape must outlive them. The empty flag is set but never
// reset, so the caller has to start it as false; after a false answer the list may be partly
// filled.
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

cairo_operator_t OperatorOf(CombineMode mode) {
    // Painting the right area onto the left one: union OVER, intersect IN, exclude DEST_OUT,
    // xor XOR, complement OUT, replace SOURCE.
    switch (mode) {
        case CombineMode::Replace:
            return CAIRO_OPERATOR_SOURCE;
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
    // Cairo applies IN and OUT outside the filled path too, clearing the pixels there. Intersect
    // needs this, or the left area beyond the right path would remain.
    cairo_set_operator(cr, op);
    cairo_set_matrix(cr, &toPixels);
    cairo_set_antialias(cr, antialias);
    cairo_set_fill_rule(cr, path.IsWinding() ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_path(cr);
    path.AppendTo(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

// Expects cleared pixels and an identity matrix in the context; the size is that of the target and
// is used for the masks of nested right sides.
void RegionShape::Paint(const Ptr& shape, cairo_t* cr, const cairo_matrix_t& toPixels, int width,
                        int height, cairo_antialias_t antialias) {
    // Regions grow by combining with one more area at a time, so the tree leans left: walk
    // its left spine without recursion and paint each right area onto the result so far.
    std::vector<const RegionShape*> spine;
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
    // From the innermost node outwards: for (A union B) exclude C the spine holds exclude, union
    // and the base is A, so B is painted with OVER and then C with DEST_OUT.
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        const RegionShape* node = *it;
        cairo_operator_t op = OperatorOf(node->mode_);
        const RegionShape& right = *node->right_;
        if (right.kind_ == Kind::Shape) {
            FillShape(cr, right.path_, toPixels, antialias, op);
            continue;
        }
        // A right side that is itself a combination has to be finished in a mask of its own before
        // its operator applies, since its parts cannot be painted one by one onto the left area.
        cairo_surface_t* mask = Rasterize(node->right_, toPixels, width, height, antialias);
        cairo_save(cr);
        cairo_set_operator(cr, op);
        cairo_set_source_surface(cr, mask, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(mask);
    }
}

cairo_surface_t* RegionShape::Rasterize(const Ptr& shape, const cairo_matrix_t& toPixels, int width,
                                        int height, cairo_antialias_t antialias) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    // On failure the surface comes back in its error state, not as null, so callers check its
    // status; in both cases they own it and must destroy it.
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        return mask;
    }
    cairo_t* cr = cairo_create(mask);
    Paint(shape, cr, toPixels, width, height, antialias);
    cairo_destroy(cr);
    // Pending drawing must reach the pixels before a caller reads them directly.
    cairo_surface_flush(mask);
    return mask;
}

}  // namespace Graphics
