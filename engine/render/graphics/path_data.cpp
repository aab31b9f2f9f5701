/*
 * Builds a path as two parallel vectors, points and type bytes, and replays it into a cairo
 * context. newFigure_ carries state between calls: while it is set, the next line, curve or arc
 * begins a figure; once clear, the next one continues the open figure. A type belongs to the point
 * at the same index, so an append to one vector needs as many entries in the other.
 */
#include "engine/render/graphics/path_data.h"

#include <algorithm>
#include <cmath>

namespace Graphics {

namespace {

constexpr double kPi = 3.14159265358979323846;

double Radians(double degrees) {
    return degrees * kPi / 180.0;
}

}  // namespace

void PathData::CloseFigure() {
    if (!newFigure_ && !types_.empty()) {
        types_.back() |= kPathPointCloseFlag;
    }
    newFigure_ = true;
}

// The first point of a line, curve or arc: a new figure starts with it, an open figure is
// joined to it by a line unless it is the figure's last point already.
void PathData::AddFirstPoint(const Math::Point& p) {
    if (newFigure_ || points_.empty()) {
        points_.push_back(p);
        types_.push_back(kPathPointStart);
        newFigure_ = false;
        return;
    }
    if (points_.back() != p) {
        points_.push_back(p);
        types_.push_back(kPathPointLine);
    }
}

void PathData::AddLine(const Math::Point& p1, const Math::Point& p2) {
    AddFirstPoint(p1);
    points_.push_back(p2);
    types_.push_back(kPathPointLine);
}

void PathData::AddBezier(const Math::Point& p1, const Math::Point& c1, const Math::Point& c2,
                         const Math::Point& p2) {
    AddFirstPoint(p1);
    points_.insert(points_.end(), {c1, c2, p2});
    types_.insert(types_.end(), {kPathPointBezier, kPathPointBezier, kPathPointBezier});
}

void PathData::AddArc(float x, float y, float width, float height, float startAngle,
                      float sweepAngle) {
    double rx = width / 2.0;
    double ry = height / 2.0;
    double cx = x + rx;
    double cy = y + ry;
    double sweep = std::clamp(static_cast<double>(sweepAngle), -360.0, 360.0);
    // A NaN sweep passes through the clamp and is caught here; an infinite one has already become
    // 360 degrees of its sign. Nothing has been added yet, so the path stays as it was.
    if (!std::isfinite(sweep) || !std::isfinite(static_cast<double>(startAngle))) {
        return;
    }
    // The parameter of the ellipse point seen from the centre under the given angle; it lies
    // in the same quadrant, so it is brought within a quarter turn of the angle.
    auto parameter = [rx, ry](double degrees) {
        double theta = Radians(degrees);
        if (rx == 0.0 || ry == 0.0 || rx == ry) {
            return theta;
        }
        double t = std::atan2(rx * std::sin(theta), ry * std::cos(theta));
        // atan2 answers within half a turn of zero, so whole turns are added back to stay near
        // theta: 450 degrees comes out as a quarter turn and gets one full turn.
        t += std::round((theta - t) / (2.0 * kPi)) * 2.0 * kPi;
        return t;
    };
    double t0 = parameter(startAngle);
    double t1 = parameter(static_cast<double>(startAngle) + sweep);
    if (std::fabs(sweep) >= 360.0) {
        t1 = t0 + (sweep > 0 ? 2.0 * kPi : -2.0 * kPi);
    }
    // One cubic for each started 90 degrees: 90 gives 1, 91 gives 2, 360 gives 4, and a zero sweep
    // still gives 1. The small subtraction keeps a rounding error from adding a segment.
    int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 90.0 - 1e-9)));
    double step = (t1 - t0) / segments;
    // Length of the control arms relative to the radius, about 0.5523 for a quarter turn. A
    // negative step makes k negative, so the same formulas serve both directions.
    double k = 4.0 / 3.0 * std::tan(step / 4.0);
    auto at = [&](double t) {
        return Math::Point(static_cast<float>(cx + rx * std::cos(t)),
                           static_cast<float>(cy + ry * std::sin(t)));
    };
    AddFirstPoint(at(t0));
    for (int i = 0; i < segments; ++i) {
        double ta = t0 + step * i;
        // The last segment ends on t1 itself, so summed steps cannot miss the end.
        double tb = i + 1 == segments ? t1 : ta + step;
        double ca = std::cos(ta), sa = std::sin(ta), cb = std::cos(tb), sb = std::sin(tb);
        points_.push_back(Math::Point(static_cast<float>(cx + rx * (ca - k * sa)),
                                      static_cast<float>(cy + ry * (sa + k * ca))));
        points_.push_back(Math::Point(static_cast<float>(cx + rx * (cb + k * sb)),
                                      static_cast<float>(cy + ry * (sb - k * cb))));
        points_.push_back(at(tb));
        types_.insert(types_.end(), {kPathPointBezier, kPathPointBezier, kPathPointBezier});
    }
}

void PathData::AddRectangle(float x, float y, float width, float height) {
    // Writes its own start type, so an earlier open figure stays open and gets no line to the
    // rectangle.
    points_.insert(points_.end(), {Math::Point(x, y), Math::Point(x + width, y),
                                   Math::Point(x + width, y + height), Math::Point(x, y + height)});
    types_.insert(types_.end(), {kPathPointStart, kPathPointLine, kPathPointLine,
                                 static_cast<uint8_t>(kPathPointLine | kPathPointCloseFlag)});
    newFigure_ = true;
}

void PathData::AddEllipse(float x, float y, float width, float height) {
    StartFigure();
    AddArc(x, y, width, height, 0.0f, 360.0f);
    CloseFigure();
}

void PathData::AddPolygon(std::span<const Math::Point> points) {
    // Fewer than two points make no figure, and a figure that is open stays open.
    if (points.size() < 2) {
        return;
    }
    StartFigure();
    AddFirstPoint(points[0]);
    for (size_t i = 1; i < points.size(); ++i) {
        points_.push_back(points[i]);
        types_.push_back(kPathPointLine);
    }
    CloseFigure();
}

void PathData::AddPath(const PathData& other) {
    if (other.points_.empty()) {
        return;
    }
    // Copy first: the other path may be this one.
    std::vector<Math::Point> points = other.points_;
    std::vector<uint8_t> types = other.types_;
    types[0] = (types[0] & kPathPointCloseFlag) | kPathPointStart;
    bool openAtEnd = !other.newFigure_;
    points_.insert(points_.end(), points.begin(), points.end());
    types_.insert(types_.end(), types.begin(), types.end());
    // Takes over the other path's state: if its last figure is open, later lines continue that
    // one.
    newFigure_ = !openAtEnd;
}

void PathData::AddRoundRectangle(const Math::Rectangle& r, float radius) {
    float x0 = r.left;
    float y0 = r.bottom;
    float w = std::fabs(r.right - r.left);
    float h = std::fabs(r.top - r.bottom);
    float clamped = std::clamp(radius, 0.0f, w / 2.0f);
    clamped = std::clamp(clamped, 0.0f, h / 2.0f);
    if (!(clamped >= 0.0f)) {
        clamped = 0.0f;  // a NaN radius draws square corners
    }
    float d = 2.0f * clamped;
    StartFigure();
    // Quarter arcs in order of rising angle; AddFirstPoint inside AddArc draws the straight sides
    // between them and CloseFigure the last one.
    AddArc(x0 + w - d, y0, d, d, 270.0f, 90.0f);
    AddArc(x0 + w - d, y0 + h - d, d, d, 0.0f, 90.0f);
    AddArc(x0, y0 + h - d, d, d, 90.0f, 90.0f);
    AddArc(x0, y0, d, d, 180.0f, 90.0f);
    CloseFigure();
}

void PathData::Transform(const Math::Matrix& matrix) {
    for (Math::Point& p : points_) {
        matrix.TransformPoint(p);
    }
}

bool PathData::IsFinite() const {
    return std::all_of(points_.begin(), points_.end(), [](const Math::Point& p) {
        return std::isfinite(p.x) && std::isfinite(p.y);
    });
}

void PathData::AppendTo(cairo_t* cr) const {
    size_t count = points_.size();
    for (size_t i = 0; i < count; ++i) {
        uint8_t type = types_[i];
        const Math::Point& p = points_[i];
        switch (type & kPathPointTypeMask) {
            case kPathPointStart:
                cairo_move_to(cr, p.x, p.y);
                break;
            case kPathPointBezier:
                // A curve takes three entries. With fewer left, the point is drawn as a line,
                // which keeps the reads inside the vector.
                if (i + 2 < count) {
                    const Math::Point& q = points_[i + 1];
                    const Math::Point& s = points_[i + 2];
                    cairo_curve_to(cr, p.x, p.y, q.x, q.y, s.x, s.y);
                    i += 2;
                    // The close flag of a curve sits on its end point, so the type is read again
                    // there.
                    type = types_[i];
                } else {
                    cairo_line_to(cr, p.x, p.y);
                }
                break;
            default:
                cairo_line_to(cr, p.x, p.y);
                break;
        }
        if (type & kPathPointCloseFlag) {
            cairo_close_path(cr);
        }
    }
}

}  // namespace Graphics
