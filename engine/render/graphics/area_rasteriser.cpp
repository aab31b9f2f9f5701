#include "engine/render/graphics/area_rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace Graphics {

namespace {

// How far a chord may stray from its curve, in pixels.
constexpr double kTolerance = 1.0 / 48.0;
constexpr int kMostCellsPerPixel = 16;
constexpr int kMostChords = 64;

// Whole parts of values known not to be negative, without the library's calls.
int Floor(double value) {
    return static_cast<int>(value);
}
int Ceiling(double value) {
    const int whole = static_cast<int>(value);
    return whole + (whole < value ? 1 : 0);
}

// The coverage that a sum of the changes of coverage gives under the fill rule.
double Coverage(double sum, bool evenOdd) {
    double coverage = std::abs(sum);
    if (evenOdd) {
        // Twice covered is a hole again.
        coverage -= 2.0 * std::floor(0.5 * coverage);
        if (coverage > 1.0)
            coverage = 2.0 - coverage;
    } else if (coverage > 1.0) {
        coverage = 1.0;
    }
    return coverage;
}

// Sums each row's changes of coverage, width cells of a row of `stride`, into the row that
// `out` gives for it, as `level` turns a coverage into a value, and clears the cells.
template <typename Out, typename Level>
void Sweep(double* cells, size_t stride, int width, int height, bool evenOdd, Out out,
           Level level) {
    for (int row = 0; row < height; ++row) {
        double* changes = cells + static_cast<size_t>(row) * stride;
        auto* values = out(row);
        double sum = 0.0;
        decltype(level(0.0)) value{};
        for (int column = 0; column < width; ++column) {
            // Between edges the coverage stays as it is: inside a large glyph, most pixels.
            if (changes[column] != 0.0) {
                sum += changes[column];
                value = level(Coverage(sum, evenOdd));
            }
            values[column] = value;
        }
        std::fill_n(changes, stride, 0.0);
    }
}

}  // namespace

AreaRasteriser& AreaRasteriser::ForThisThread() {
    thread_local AreaRasteriser rasteriser;
    return rasteriser;
}

void AreaRasteriser::Add(double x, double y) {
    points_.push_back({x - left_, y - top_});
}

void AreaRasteriser::AddCurve(const double (&x)[4], const double (&y)[4]) {
    const auto squared = [](double dx, double dy) { return dx * dx + dy * dy; };
    // Chords of equal steps of the curve's parameter stray from it by at most 3/4 of the
    // largest second difference of its control points over their number squared.
    const double bend =
        std::sqrt(std::max(squared(x[0] - 2 * x[1] + x[2], y[0] - 2 * y[1] + y[2]),
                           squared(x[1] - 2 * x[2] + x[3], y[1] - 2 * y[2] + y[3])));
    const int chords = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * bend / tolerance_))),
                                  1, kMostChords);
    for (int i = 1; i < chords; ++i) {
        const double t = static_cast<double>(i) / chords;
        const double u = 1.0 - t;
        const double a = u * u * u;
        const double b = 3 * u * u * t;
        const double c = 3 * u * t * t;
        const double d = t * t * t;
        Add(a * x[0] + b * x[1] + c * x[2] + d * x[3], a * y[0] + b * y[1] + c * y[2] + d * y[3]);
    }
    Add(x[3], y[3]);
}

void AreaRasteriser::EndContour(size_t start) {
    if (points_.size() > start)
        contourEnds_.push_back(points_.size());
}

void AreaRasteriser::AddEdge(Point a, Point b) {
    if (a.y == b.y)
        return;
    // Edges going up take from the coverage what edges going down give.
    double direction = 1.0;
    if (a.y > b.y) {
        std::swap(a, b);
        direction = -1.0;
    }
    const double slope = (b.x - a.x) / (b.y - a.y);
    const auto stride = static_cast<size_t>(width_) + 2;
    const int firstRow = Floor(a.y);
    const int endRow = std::min(height_, Ceiling(b.y));
    const auto right = static_cast<double>(width_);
    for (int row = firstRow; row < endRow; ++row) {
        const double top = std::max(a.y, static_cast<double>(row));
        const double bottom = std::min(b.y, static_cast<double>(row) + 1.0);
        if (!(bottom > top))
            continue;
        const double cover = direction * (bottom - top);
        const double atTop = a.x + (top - a.y) * slope;
        const double atBottom = a.x + (bottom - a.y) * slope;
        // Rounding may put an end a hair beyond the border the points keep to.
        const double lo = std::max(std::min(atTop, atBottom), 0.0);
        const double hi = std::min(std::max(atTop, atBottom), right);
        double* cells = cells_.data() + static_cast<size_t>(row) * stride;
        const int first = Floor(lo);
        const int last = std::max(first, Ceiling(hi) - 1);
        if (first == last) {
            // Within one pixel: it takes the share right of the edge's middle.
            const double share = cover * (first + 1.0 - 0.5 * (lo + hi));
            cells[first] += share;
            cells[first + 1] += cover - share;
            continue;
        }
        // Across several: the area right of the edge within the row, up to x, grows as the
        // square of the way into the edge and then as x.
        const double run = hi - lo;
        const auto areaUpTo = [lo, hi, run](double x) {
            if (x >= hi)
                return 0.5 * run + (x - hi);
            const double into = x - lo;
            return 0.5 * into * into / run;
        };
        double before = 0.0;
        double previous = 0.0;
        for (int column = first; column <= last; ++column) {
            const double upTo = areaUpTo(column + 1.0);
            const double share = cover * (upTo - before);
            cells[column] += share - previous;
            previous = share;
            before = upTo;
        }
        cells[last + 1] += cover - previous;
    }
}

bool AreaRasteriser::Accumulate(const PathData& outline, const cairo_matrix_t& placement, int left,
                                int top, int width, int height, double tolerance) {
    const std::vector<Math::Point>& source = outline.Points();
    const std::vector<uint8_t>& types = outline.Types();
    if (source.size() != types.size())
        return false;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    tolerance_ = tolerance;
    points_.clear();
    contourEnds_.clear();
    const auto place = [&placement](const Math::Point& p, double& x, double& y) {
        x = placement.xx * p.x + placement.xy * p.y + placement.x0;
        y = placement.yx * p.x + placement.yy * p.y + placement.y0;
    };
    const auto add = [&](const Math::Point& p) {
        double x = 0.0;
        double y = 0.0;
        place(p, x, y);
        Add(x, y);
    };
    size_t contourStart = 0;
    bool open = false;
    bool hadFigure = false;
    // Where the last figure began: a segment after a closed figure starts there, and one with
    // no figure before it at its own first point, as in a fill.
    Math::Point figureStart;
    Math::Point current;
    for (size_t i = 0; i < source.size(); ++i) {
        const uint8_t kind = types[i] & kPathPointTypeMask;
        if (kind == kPathPointStart || !open) {
            if (open)
                EndContour(contourStart);
            contourStart = points_.size();
            open = true;
            if (kind == kPathPointStart) {
                figureStart = source[i];
            } else {
                if (!hadFigure)
                    figureStart = source[i];
                add(figureStart);
                current = figureStart;
            }
            hadFigure = true;
        }
        if (kind == kPathPointBezier && i + 2 < source.size()) {
            double x[4];
            double y[4];
            place(current, x[0], y[0]);
            for (size_t k = 0; k < 3; ++k)
                place(source[i + k], x[k + 1], y[k + 1]);
            AddCurve(x, y);
            i += 2;
        } else {
            add(source[i]);
        }
        current = source[i];
        if ((types[i] & kPathPointCloseFlag) != 0) {
            EndContour(contourStart);
            open = false;
        }
    }
    if (open)
        EndContour(contourStart);
    if (contourEnds_.empty() || width_ <= 0 || height_ <= 0)
        return false;
    // Edges are not clipped: an outline must lie within the mask (NaN fails too).
    const auto right = static_cast<double>(width_);
    const auto bottom = static_cast<double>(height_);
    for (const Point& p : points_) {
        if (!(p.x >= 0.0 && p.x <= right && p.y >= 0.0 && p.y <= bottom))
            return false;
    }
    const size_t stride = static_cast<size_t>(width_) + 2;
    // The cells are zero between outlines: the sweep clears what it reads.
    if (cells_.size() < stride * static_cast<size_t>(height_))
        cells_.resize(stride * static_cast<size_t>(height_), 0.0);
    size_t begin = 0;
    for (const size_t end : contourEnds_) {
        for (size_t i = begin; i + 1 < end; ++i)
            AddEdge(points_[i], points_[i + 1]);
        // Each figure is closed.
        AddEdge(points_[end - 1], points_[begin]);
        begin = end;
    }
    return true;
}

bool AreaRasteriser::Draw(const PathData& outline, const cairo_matrix_t& placement, int left,
                          int top, cairo_surface_t* surface) {
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    if (pixels == nullptr || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_A8 ||
        !Accumulate(outline, placement, left, top, cairo_image_surface_get_width(surface),
                    cairo_image_surface_get_height(surface), kTolerance)) {
        return false;
    }
    cairo_surface_flush(surface);
    const int pitch = cairo_image_surface_get_stride(surface);
    Sweep(
        cells_.data(), static_cast<size_t>(width_) + 2, width_, height_, !outline.IsWinding(),
        [pixels, pitch](int row) { return pixels + static_cast<ptrdiff_t>(row) * pitch; },
        [](double share) { return static_cast<unsigned char>(share * 255.0 + 0.5); });
    cairo_surface_mark_dirty(surface);
    return true;
}

bool AreaRasteriser::Cover(const PathData& outline, const cairo_matrix_t& placement, int left,
                           int top, int width, int height, int scale,
                           std::vector<uint16_t>& coverage) {
    if (scale < 1 || scale > kMostCellsPerPixel ||
        !Accumulate(outline, placement, left, top, width, height, kTolerance * scale)) {
        return false;
    }
    coverage.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    uint16_t* first = coverage.data();
    const auto rowLength = static_cast<size_t>(width_);
    Sweep(
        cells_.data(), rowLength + 2, width_, height_, !outline.IsWinding(),
        [first, rowLength](int row) { return first + static_cast<size_t>(row) * rowLength; },
        [](double share) { return static_cast<uint16_t>(share * kFullCell + 0.5); });
    return true;
}

}  // namespace Graphics
