#include "graphics/area_rasteriser.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Graphics {

namespace {

// How far a chord may stray from its curve, in pixels. The rasteriser's own flattening of
// curves leaves their edge pixels up to a seventh off the coverage the curve gives them.
constexpr double kTolerance = 1.0 / 32.0;
constexpr int kMostChords = 64;

}  // namespace

AreaRasteriser& AreaRasteriser::ForThisThread() {
    thread_local AreaRasteriser rasteriser;
    return rasteriser;
}

AreaRasteriser::AreaRasteriser() {
    if (FT_Init_FreeType(&library_) != 0)
        library_ = nullptr;
}

AreaRasteriser::~AreaRasteriser() {
    if (library_ != nullptr)
        FT_Done_FreeType(library_);
}

void AreaRasteriser::Add(double x, double y) {
    // Units of 1/64 pixel, y up from the mask's bottom row.
    points_.push_back(
        {std::lround((x - left_) * 64.0), std::lround((height_ - (y - top_)) * 64.0)});
    tags_.push_back(FT_CURVE_TAG_ON);
}

void AreaRasteriser::AddCurve(const double (&x)[4], const double (&y)[4]) {
    const auto squared = [](double dx, double dy) { return dx * dx + dy * dy; };
    // Chords of equal steps of the curve's parameter stray from it by at most 3/4 of the
    // largest second difference of its control points over their number squared.
    const double bend =
        std::sqrt(std::max(squared(x[0] - 2 * x[1] + x[2], y[0] - 2 * y[1] + y[2]),
                           squared(x[1] - 2 * x[2] + x[3], y[1] - 2 * y[2] + y[3])));
    const int chords = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * bend / kTolerance))),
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
        contours_.push_back(static_cast<Contour>(points_.size() - 1));
}

bool AreaRasteriser::Draw(const PathData& outline, const cairo_matrix_t& placement, int left,
                          int top, cairo_surface_t* surface) {
    const std::vector<Math::Point>& source = outline.Points();
    const std::vector<uint8_t>& types = outline.Types();
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    if (library_ == nullptr || pixels == nullptr || source.size() != types.size() ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_A8) {
        return false;
    }
    const int height = cairo_image_surface_get_height(surface);
    left_ = left;
    top_ = top;
    height_ = height;
    points_.clear();
    tags_.clear();
    contours_.clear();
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
    if (contours_.empty() ||
        points_.size() > static_cast<size_t>(std::numeric_limits<Count>::max()) ||
        contours_.size() > static_cast<size_t>(std::numeric_limits<Count>::max())) {
        return false;
    }
    FT_Outline area{};
    area.n_contours = static_cast<Count>(contours_.size());
    area.n_points = static_cast<Count>(points_.size());
    area.points = points_.data();
    area.tags = tags_.data();
    area.contours = contours_.data();
    area.flags = outline.IsWinding() ? FT_OUTLINE_NONE : FT_OUTLINE_EVEN_ODD_FILL;
    cairo_surface_flush(surface);
    FT_Bitmap bitmap{};
    bitmap.rows = static_cast<unsigned int>(height);
    bitmap.width = static_cast<unsigned int>(cairo_image_surface_get_width(surface));
    bitmap.pitch = cairo_image_surface_get_stride(surface);
    bitmap.buffer = pixels;
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Raster_Params params{};
    params.target = &bitmap;
    params.flags = FT_RASTER_FLAG_AA;
    const bool drawn = FT_Outline_Render(library_, &area, &params) == 0;
    // Given up part way: left empty for another way of drawing.
    if (!drawn)
        std::fill_n(pixels, static_cast<size_t>(bitmap.pitch) * bitmap.rows, 0);
    cairo_surface_mark_dirty(surface);
    return drawn;
}

}  // namespace Graphics
