#include "engine/render/shadings/shading_radial.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/page/elements/draw_context.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/render/graphics/surface.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// The most circles one part of the drawing (start extension, circles, end extension) strokes.
constexpr double kMaxCircles = 65536.0;

// Whether the ring of the circle, widened by half the pen on either side, reaches the area.
bool RingMeets(const Math::Rectangle& area, double cx, double cy, double radius, double halfPen) {
    const double nearX =
        std::clamp(cx, static_cast<double>(area.left), static_cast<double>(area.right));
    const double nearY =
        std::clamp(cy, static_cast<double>(area.bottom), static_cast<double>(area.top));
    const double nearest = std::hypot(nearX - cx, nearY - cy);
    const double farX = std::max(std::fabs(area.left - cx), std::fabs(area.right - cx));
    const double farY = std::max(std::fabs(area.bottom - cy), std::fabs(area.top - cy));
    const double farthest = std::hypot(farX, farY);
    return nearest <= radius + halfPen && farthest >= radius - halfPen;
}

// The circles of the shading: centre and radius at the parameter s (0 at the start circle, 1 at
// the end circle).
struct Circles {
    double x0, y0, r0, dx, dy, dr;
    double CentreX(double s) const { return x0 + s * dx; }
    double CentreY(double s) const { return y0 + s * dy; }
    double Radius(double s) const { return r0 + s * dr; }
};

// One ring of colour: what lies inside the circle of `outer` and outside the circle of `inner`
// with its radius less `shrink` (the whole disc when that leaves nothing).
struct Band {
    double outer;
    double inner;
    double shrink;
    uint32_t rgb;
};

// Whether the band reaches the area: its outer disc meets it and its hole does not hold it.
bool BandMeets(const Math::Rectangle& area, const Circles& circles, const Band& band) {
    const double ox = circles.CentreX(band.outer);
    const double oy = circles.CentreY(band.outer);
    const double nearX =
        std::clamp(ox, static_cast<double>(area.left), static_cast<double>(area.right));
    const double nearY =
        std::clamp(oy, static_cast<double>(area.bottom), static_cast<double>(area.top));
    if (std::hypot(nearX - ox, nearY - oy) > std::fabs(circles.Radius(band.outer)))
        return false;
    const double hole = std::fabs(circles.Radius(band.inner)) - band.shrink;
    const double ix = circles.CentreX(band.inner);
    const double iy = circles.CentreY(band.inner);
    const double farX = std::max(std::fabs(area.left - ix), std::fabs(area.right - ix));
    const double farY = std::max(std::fabs(area.bottom - iy), std::fabs(area.top - iy));
    return hole <= 0.0 || std::hypot(farX, farY) > hole;
}

// The circle as a polygon whose chords stay within a twentieth of a device pixel of it,
// counterclockwise or clockwise.
void AddCircle(std::vector<Math::Point>& points, double cx, double cy, double radius,
               double pixelsPerUnit, bool clockwise) {
    const double pixels = radius * pixelsPerUnit;
    int sides = 16;
    if (pixels > 0.05)
        sides = static_cast<int>(
            std::clamp(std::ceil(std::numbers::pi / std::acos(std::max(1.0 - 0.05 / pixels, -1.0))),
                       16.0, 2048.0));
    for (int i = 0; i <= sides; ++i) {
        const double angle = (clockwise ? -2.0 : 2.0) * std::numbers::pi * i / sides;
        points.emplace_back(static_cast<float>(cx + radius * std::cos(angle)),
                            static_cast<float>(cy + radius * std::sin(angle)));
    }
}

// Fills the band: the outer circle, and the hole as a circle the other way round, joined where
// both start so that the joining edges cancel.
void FillBand(Graphics::Surface& surface, const Circles& circles, const Band& band,
              double pixelsPerUnit, std::vector<Math::Point>& points) {
    points.clear();
    AddCircle(points, circles.CentreX(band.outer), circles.CentreY(band.outer),
              std::fabs(circles.Radius(band.outer)), pixelsPerUnit, false);
    const double hole = std::fabs(circles.Radius(band.inner)) - band.shrink;
    if (hole > 0.0)
        AddCircle(points, circles.CentreX(band.inner), circles.CentreY(band.inner), hole,
                  pixelsPerUnit, true);
    surface.FillPolygon(points, surface.CreateBrush(band.rgb), Math::Matrix());
}

}  // namespace

void ShadingRadial::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    PDFObjectDictionary* dictionary = object != nullptr ? object->AsDictionary(file) : nullptr;
    if (dictionary == nullptr)
        return;
    Shading::DoLoad(dictionary, context);
    axis_.Load(*dictionary, file, coords_);
}

std::shared_ptr<Color> ShadingRadial::GetColorAt(float t) const {
    return axis_.functions.GetColorAt(GetColorSpace(), {t});
}

void ShadingRadial::Draw(DrawContext* context, float smoothness, const std::atomic<bool>& stop) {
    if (stop.load(std::memory_order_relaxed) || context == nullptr || context->surface == nullptr)
        return;
    ShadingDraw::PrepareSurface(*this, *context, stop);
    const Math::Rectangle area = ShadingDraw::DrawableArea(*this, *context);
    if (area.IsEmpty())
        return;
    Graphics::Surface& surface = *context->surface;
    surface.SetAntialiasing(true);
    const double x0 = coords_[0];
    const double y0 = coords_[1];
    const double r0 = coords_[2];
    const double dx = coords_[3] - x0;
    const double dy = coords_[4] - y0;
    const double dr = static_cast<double>(coords_[5]) - r0;
    const double dt = static_cast<double>(axis_.t1) - axis_.t0;
    if (dt == 0.0 || dr == 0.0 || !std::isfinite(dr) || !std::isfinite(dt))
        return;

    // The step in s (0 at the start circle, 1 at the end circle): the smoothness in the
    // domain's units, but no finer than a device pixel of movement and never more than
    // kMaxCircles circles.
    const Math::Matrix toDevice = surface.GetTransform();
    const double scale = std::max(ShadingDraw::DeviceLength(toDevice, 1.0f, 0.0f),
                                  ShadingDraw::DeviceLength(toDevice, 0.0f, 1.0f));
    const double movement = std::hypot(dx, dy) + std::fabs(dr);  // per unit of s
    double ds = ShadingDraw::UsableSmoothness(smoothness) / std::fabs(dt);
    if (movement * scale > 0.0 && std::isfinite(movement * scale))
        ds = std::max(ds, 1.0 / (movement * scale));
    ds = std::max(ds, 1.0 / kMaxCircles);

    const double centreSpeed = std::hypot(dx, dy);
    // The end extension grows the circles until one covers the area: up to s = 6, or further
    // when the circles grow faster than they move and need longer to cover it.
    const auto endExtensionLimit = [&] {
        double limit = 6.0;
        if (dr > centreSpeed) {
            double farthest = 0.0;
            for (const Math::Point& p :
                 {area.LeftTop(), area.RightTop(), area.LeftBottom(), area.RightBottom()})
                farthest = std::max(farthest, std::hypot(p.x - x0, p.y - y0));
            limit = std::max(limit, (farthest - r0) / (dr - centreSpeed) + ds);
        }
        return limit;
    };
    if (centreSpeed <= std::fabs(dr)) {
        // Each circle lies inside the next larger one: rings filled from the outermost in,
        // each colour exactly between its two circles. Rings about a device pixel wide: much
        // thinner ones, each smoothed at its edge, would darken a pixel their edges share.
        const Circles circles{x0, y0, r0, dx, dy, dr};
        const int64_t count = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(1.0 / ds)));
        // Each ring but the innermost reaches a pixel into the next one in, which then covers
        // it: rings that only touch would let the background show through their shared edge.
        const double overlap = 1.0 / scale;
        std::vector<Band> bands;
        bands.reserve(static_cast<size_t>(count) + 2);
        // A band's colour is the mean of its colours, each weighted by the length of its
        // circle: a ring a pixel wide on a small shading holds much of its gradient.
        auto bandColor = [&](double from, double to) {
            constexpr int kSamples = 8;
            double sum[3] = {0.0, 0.0, 0.0};
            double weights = 0.0;
            for (int k = 0; k < kSamples; ++k) {
                const double s = from + (to - from) * (k + 0.5) / kSamples;
                const double weight = std::max(std::fabs(r0 + s * dr), 1e-9);
                const uint32_t rgb = GetColorAt(static_cast<float>(axis_.t0 + s * dt))->ToRGB(0);
                if ((rgb >> 24) == 0)
                    return rgb;  // no colour: the band paints nothing
                for (int c = 0; c < 3; ++c)
                    sum[c] += weight * static_cast<double>((rgb >> (16 - 8 * c)) & 0xFFu);
                weights += weight;
            }
            uint32_t rgb = 0xFF000000u;
            for (int c = 0; c < 3; ++c)
                rgb |= static_cast<uint32_t>(std::lround(std::clamp(sum[c] / weights, 0.0, 255.0)))
                       << (16 - 8 * c);
            return rgb;
        };
        if (dr > 0.0) {
            if (axis_.extendEnd) {
                if (const double limit = endExtensionLimit(); std::isfinite(limit))
                    bands.push_back({limit, 1.0, overlap, GetColorAt(axis_.t1)->ToRGB(0)});
            }
            for (int64_t i = count - 1; i >= 0; --i) {
                const double from = static_cast<double>(i) / static_cast<double>(count);
                const double to = static_cast<double>(i + 1) / static_cast<double>(count);
                bands.push_back({to, from, overlap, bandColor(from, to)});
            }
            // The start extension fills the start circle, from the cone's tip.
            if (axis_.extendStart && r0 > 0.0)
                bands.push_back({0.0, -r0 / dr, overlap, GetColorAt(axis_.t0)->ToRGB(0)});
        } else {
            for (int64_t i = 0; i < count; ++i) {
                const double from = static_cast<double>(i) / static_cast<double>(count);
                const double to = static_cast<double>(i + 1) / static_cast<double>(count);
                bands.push_back({from, to, overlap, bandColor(from, to)});
            }
            // The end extension fills the end circle as the circles shrink to the tip.
            if (axis_.extendEnd)
                bands.push_back({1.0, -r0 / dr, overlap, GetColorAt(axis_.t1)->ToRGB(0)});
        }
        // The innermost ring keeps its hole exact: nothing paints inside it.
        bands.back().shrink = 0.0;
        std::vector<Math::Point> points;
        for (const Band& band : bands) {
            if (stop.load(std::memory_order_relaxed))
                return;
            if (BandMeets(area, circles, band))
                FillBand(surface, circles, band, scale, points);
        }
        return;
    }

    std::shared_ptr<Graphics::Pen> pen;
    uint32_t penColor = 0;
    double penWidth = -1.0;
    // The circle of s with a pen of the colour, wide enough to meet the next circle.
    auto circle = [&](double s, uint32_t rgb, double step) {
        const double cx = x0 + s * dx;
        const double cy = y0 + s * dy;
        const double radius = std::fabs(r0 + s * dr);
        const double width = std::max(1.5 * movement * step, 0.1 / scale);
        if (!RingMeets(area, cx, cy, radius, width / 2.0))
            return;
        if (pen == nullptr || rgb != penColor || width != penWidth) {
            pen = surface.CreatePen(rgb, static_cast<float>(width));
            penColor = rgb;
            penWidth = width;
        }
        surface.DrawCircle(Math::Point(static_cast<float>(cx), static_cast<float>(cy)),
                           static_cast<float>(radius), pen);
    };
    // The steps of one stretch of circles from s = from to s = to, inclusive when asked.
    auto stretch = [&](double from, double to, bool inclusive, auto colorOf) {
        const double step = std::max(ds, (to - from) / kMaxCircles);
        const int64_t count = static_cast<int64_t>(std::floor((to - from) / step));
        for (int64_t i = 0; i <= count; ++i) {
            if (stop.load(std::memory_order_relaxed))
                return false;
            const double s = from + static_cast<double>(i) * step;
            if (s > to || (s == to && !inclusive))
                break;
            circle(s, colorOf(s), step);
        }
        if (inclusive && from + static_cast<double>(count) * step < to)
            circle(to, colorOf(to), step);
        return true;
    };

    // The start extension fills the cone from its tip, where the radius is 0, to the start
    // circle; it exists only when the tip lies before the start.
    const double tip = -r0 / dr;
    if (axis_.extendStart && tip < 0.0) {
        const uint32_t rgb = GetColorAt(axis_.t0)->ToRGB(0);
        if (!stretch(tip, 0.0, false, [rgb](double) { return rgb; }))
            return;
    }
    if (!stretch(0.0, 1.0, true, [&](double s) {
            return GetColorAt(static_cast<float>(axis_.t0 + s * dt))->ToRGB(0);
        }))
        return;
    if (!axis_.extendEnd)
        return;
    const double limit = endExtensionLimit();
    if (!std::isfinite(limit))
        return;
    const uint32_t rgb = GetColorAt(axis_.t1)->ToRGB(0);
    const double step = std::max(ds, (limit - 1.0) / kMaxCircles);
    for (double s = 1.0 + step; s < limit; s += step) {
        if (stop.load(std::memory_order_relaxed))
            return;
        const double cx = x0 + s * dx;
        const double cy = y0 + s * dy;
        const double h = std::fabs(r0 + s * dr) / 1.4142135;
        const Math::Rectangle inscribed(static_cast<float>(cx - h), static_cast<float>(cy + h),
                                        static_cast<float>(cx + h), static_cast<float>(cy - h));
        if (inscribed.ContainsRectangle(area))
            break;
        circle(s, rgb, step);
    }
}

}  // namespace Core
