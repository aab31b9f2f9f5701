/*
 * Builds figures by passing the calls on to a PathData, which holds the points, their types and
 * the fill rule. A path may have no such storage: calls that change it then do nothing, GetPoints
 * gives an empty vector and the fill mode reads as alternate. Transforms change the stored points
 * themselves. Rounded polygons are worked out here, corner by corner, in a PathData of their own
 * that is appended once it is closed.
 */
#include "engine/render/graphics/cairo_path.h"

#include <algorithm>
#include <cmath>

namespace Graphics {

CairoPath::CairoPath(bool winding) : data_(std::make_shared<PathData>(winding)) {}

CairoPath::CairoPath() = default;

// Leaves matrix_ as it is, so a second call moves the points by the whole matrix again, not just
// by what changed since the first.
void CairoPath::ApplyTransform() {
    if (data_) {
        data_->Transform(matrix_);
    }
}

void CairoPath::StartFigure() {
    if (data_) {
        data_->StartFigure();
    }
}

void CairoPath::CloseFigure() {
    if (data_) {
        data_->CloseFigure();
    }
}

void CairoPath::AddLine(float x1, float y1, float x2, float y2) {
    AddLine(Math::Point(x1, y1), Math::Point(x2, y2));
}

void CairoPath::AddLine(const Math::Point& p1, const Math::Point& p2) {
    if (data_) {
        data_->AddLine(p1, p2);
    }
}

void CairoPath::AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                          float y4) {
    AddBezier(Math::Point(x1, y1), Math::Point(x2, y2), Math::Point(x3, y3), Math::Point(x4, y4));
}

void CairoPath::AddBezier(const Math::Point& p1, const Math::Point& p2, const Math::Point& p3,
                          const Math::Point& p4) {
    if (data_) {
        data_->AddBezier(p1, p2, p3, p4);
    }
}

void CairoPath::AddRectangle(float x1, float y1, float x2, float y2) {
    if (data_) {
        // The corners may come in any order: (10, 20) and (0, 0) give origin (0, 0), width 10 and
        // height 20.
        data_->AddRectangle(std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1),
                            std::fabs(y2 - y1));
    }
}

void CairoPath::AddRectangle(const Math::Rectangle& r) {
    if (data_) {
        // The bottom is the origin in y: left 0, top 30, right 10, bottom 5 starts at (0, 5) and
        // is 25 high.
        data_->AddRectangle(r.left, r.bottom, r.Width(), r.Height());
    }
}

void CairoPath::AddRoundRectangle(const Math::Rectangle& rectangle, float radius) {
    if (data_) {
        data_->AddRoundRectangle(rectangle, radius);
    }
}

namespace {

// Limits the radius to half of both lengths: 10 with lengths 20 and 4 stays 10, then becomes 2.
// The lengths must not be negative, since std::clamp needs its upper bound to be at least the
// lower one. The last comparison also gives 0 when r is not a number.
float ClampRadius(float radius, float first, float second) {
    float r = std::clamp(radius, 0.0f, first / 2.0f);
    r = std::clamp(r, 0.0f, second / 2.0f);
    return r >= 0.0f ? r : 0.0f;
}

// The arc at corner c between the edge from a and the edge to b, when one edge is vertical
// and the other horizontal; false for any other corner.
bool AddCornerArc(PathData& figure, const Math::Point& a, const Math::Point& c,
                  const Math::Point& b, float radius) {
    // The comparisons are exact, so an edge that is even slightly slanted gets no arc. An edge of
    // zero length ends in one of the inner false returns.
    if (a.x == c.x && c.y == b.y) {  // vertical in, horizontal out
        float r = ClampRadius(radius, std::fabs(c.x - b.x), std::fabs(a.y - c.y));
        float d = 2.0f * r;
        if (c.y < a.y) {  // coming up
            if (c.x < b.x) {
                // The box touches both edges, and the arc runs from the incoming edge to the
                // outgoing one. With a (0, 10), c (0, 0), b (10, 0) and radius 2, the box is 4 x 4
                // at (0, 0): 180 degrees is (0, 2), and a sweep of 90 ends at (2, 0). Turns the
                // other way sweep by -90.
                figure.AddArc(c.x, c.y, d, d, 180.0f, 90.0f);
            } else if (b.x < c.x) {
                figure.AddArc(c.x - d, c.y, d, d, 0.0f, -90.0f);
            } else {
                return false;
            }
        } else if (a.y < c.y) {  // coming down
            if (b.x < c.x) {
                figure.AddArc(c.x - d, c.y - d, d, d, 0.0f, 90.0f);
            } else if (c.x < b.x) {
                figure.AddArc(c.x, c.y - d, d, d, 180.0f, -90.0f);
            } else {
                return false;
            }
        } else {
            return false;
        }
        return true;
    }
    if (a.y == c.y && c.x == b.x) {  // horizontal in, vertical out
        float r = ClampRadius(radius, std::fabs(c.y - b.y), std::fabs(a.x - c.x));
        float d = 2.0f * r;
        if (a.x < c.x) {  // from smaller x
            if (c.y < b.y) {
                figure.AddArc(c.x - d, c.y, d, d, 270.0f, 90.0f);
            } else if (b.y < c.y) {
                figure.AddArc(c.x - d, c.y - d, d, d, 90.0f, -90.0f);
            } else {
                return false;
            }
        } else if (c.x < a.x) {  // from larger x
            if (b.y < c.y) {
                figure.AddArc(c.x, c.y - d, d, d, 90.0f, 90.0f);
            } else if (c.y < b.y) {
                figure.AddArc(c.x, c.y, d, d, 270.0f, -90.0f);
            } else {
                return false;
            }
        } else {
            return false;
        }
        return true;
    }
    return false;
}

}  // namespace

void CairoPath::AddRoundedPolygon(std::span<const Math::Point> points, float radius) {
    if (!data_) {
        return;
    }
    size_t n = points.size();
    if (n == 2) {
        AddLine(points[0], points[1]);
        return;
    }
    if (n < 3) {
        return;
    }
    PathData figure(false);
    for (size_t i = 0; i < n; ++i) {
        // Adding n first keeps the unsigned index from wrapping below zero. With n = 4 and i = 0
        // the corner is point 3, between points 2 and 0, so the first arc belongs to the last
        // point.
        const Math::Point& c = points[(i + n - 1) % n];
        const Math::Point& a = points[(i + n - 2) % n];
        const Math::Point& b = points[i];
        AddCornerArc(figure, a, c, b, radius);
    }
    figure.CloseFigure();
    data_->AddPath(figure);
}

void CairoPath::AddPath(const std::shared_ptr<Path>& path) {
    // A null path, or one of another class, casts to null and is ignored.
    auto* other = dynamic_cast<const CairoPath*>(path.get());
    if (data_ && other != nullptr && other->data_) {
        // Both sides are the same object when a path is added to itself, so PathData::AddPath has
        // to cope with being its own source.
        data_->AddPath(*other->data_);
    }
}

std::vector<Math::Point> CairoPath::GetPoints() const {
    return data_ ? data_->Points() : std::vector<Math::Point>{};
}

void CairoPath::SetFillMode(bool winding) {
    if (data_) {
        data_->SetWinding(winding);
    }
}

int32_t CairoPath::GetFillMode() const {
    return data_ && data_->IsWinding() ? kFillModeWinding : kFillModeAlternate;
}

void CairoPath::TransformPoints(const Math::Matrix& matrix) {
    if (data_) {
        data_->Transform(matrix);
    }
}

std::shared_ptr<Path> CairoPath::Clone() const {
    auto clone = std::make_shared<CairoPath>();
    if (data_) {
        // The figures are copied, not shared, so changes to the clone stay out of this path.
        // matrix_ is not carried over: the points already include it, and it would otherwise count
        // twice at the clone's next matrix change.
        clone->data_ = std::make_shared<PathData>(*data_);
    }
    return clone;
}

}  // namespace Graphics
