// The painting of the page-flip reader's spread: the flat pages with their spine shadows, the
// front and the turned-over back of the sheet being turned, the shadow it casts on the spine
// side, the highlight along its fold and the shadow on the uncovered page.
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/flipper.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/surface_state_guard.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kShadow = 0x3F000000u;
constexpr uint32_t kTransparent = 0u;
constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

// Transforms in the surface's current local coordinates.
void Translate(Graphics::Surface& surface, float dx, float dy) {
    surface.Transform().Translate(dx, dy, true);
    surface.ApplyTransform();
}

void Rotate(Graphics::Surface& surface, float radians) {
    surface.Transform().Rotate(radians * kDegreesPerRadian, true);
    surface.ApplyTransform();
}

void Fill(Graphics::Surface& surface, const Math::Rectangle& rectangle, uint32_t argb) {
    surface.FillRectangle(rectangle, surface.CreateBrush(argb), Math::Matrix());
}

// A linear gradient, repeated beyond its ends: the effects below rely on the repetition.
void FillGradient(Graphics::Surface& surface, const Math::Rectangle& rectangle,
                  const Math::Point& from, const Math::Point& to, uint32_t fromArgb,
                  uint32_t toArgb) {
    surface.FillRectangle(rectangle,
                          std::make_shared<Graphics::CairoBrush>(from, to, fromArgb, toArgb),
                          Math::Matrix());
}

// The polygon is read in the surface's local coordinates of the moment and narrows the clip
// already set. Nothing here lifts it again, so callers hold a SurfaceStateGuard around the call.
void ClipTo(Graphics::Surface& surface, const std::vector<Math::Point>& polygon) {
    Graphics::CairoPath path(true);
    path.StartFigure();
    for (size_t i = 0; i + 1 < polygon.size(); ++i) {
        path.AddLine(polygon[i], polygon[i + 1]);
    }
    path.CloseFigure();
    surface.SetClip(path, Graphics::CombineMode::Intersect);
}

// The shadows the pages throw towards the spine, in their cells.
void LeftSpineShadow(Graphics::Surface& surface, float w, float h) {
    // The ramp starts one unit outside the strip, which keeps the strip's outer edge off a
    // repetition seam.
    FillGradient(surface, Math::Rectangle(w - 50.0f, -0.5f, w + 2.0f, h),
                 Math::Point(w - 51.0f, 0.0f), Math::Point(w, 0.0f), kTransparent, kShadow);
}

void RightSpineShadow(Graphics::Surface& surface, float h) {
    FillGradient(surface, Math::Rectangle(-2.0f, -0.5f, 50.0f, h), Math::Point(0.0f, 0.0f),
                 Math::Point(51.0f, 0.0f), kShadow, kTransparent);
}

}  // namespace

bool Flipper::IsFoldLevel() const noexcept {
    // The same exact test as nx == 0 in UpdateFold, where both fold ends collapse into one point.
    // A point still on the corner is not level; it counts as a vertical fold.
    return direction_ != 0 && current_.x == grabbed_.x && current_.y != grabbed_.y;
}

void Flipper::Draw(Graphics::Surface& target, Graphics::Surface& surface) {
    const float w = width_;
    const float h = height_;
    if (w <= 0.0f || h <= 0.0f || fit_ <= 0.0f) {
        return;
    }
    const float half = h / 2.0f;
    const Math::Rectangle cell(0.0f, 0.0f, w, h);
    const Graphics::SurfaceStateGuard whole(surface);
    surface.SetAntialiasing(true);
    surface.SetHighQualityInterpolation(true);
    // The reverse of ToSpread, outermost step first: to the spread's corner in client pixels, then
    // the zoom, then W and H/2 in page units, which puts the origin at the middle of the spine.
    Translate(surface, x0_, y0_);
    surface.Transform().ScalePercent(fit_, true);
    surface.ApplyTransform();
    Translate(surface, w, half);

    // A level fold (the point straight above or below the corner) has no flap to draw: the
    // sheet lies flat on its own side for that frame.
    const int32_t direction = IsFoldLevel() ? 0 : direction_;
    auto flatPage = [&](int32_t index, bool left, bool shadow) {
        const Graphics::SurfaceStateGuard page(surface);
        Translate(surface, left ? -w : 0.0f, -half);
        // The white comes first because DrawPage may paint nothing, and a page smaller than the
        // cell leaves a margin.
        Fill(surface, cell, kWhite);
        surface.SetHighQualityInterpolation(false);
        DrawPage(index, target, surface);
        if (shadow) {
            if (left) {
                LeftSpineShadow(surface, w, h);
            } else {
                RightSpineShadow(surface, h);
            }
        }
    };
    // The flat pages go first so that the turning sheet covers them. The page being uncovered,
    // left_ when turning back and right_ when turning forward, gets no spine shadow; the last fill
    // of this method shades it along the fold instead.
    if (IsValidPage(left_)) {
        flatPage(left_, true, direction != -1);
    }
    if (IsValidPage(right_)) {
        flatPage(right_, false, direction != 1);
    }
    if (direction_ != 0 && direction == 0) {
        // The sheet still lying on its own side.
        if (direction_ == 1 && IsValidPage(turningRight_)) {
            flatPage(turningRight_, false, true);
        } else if (direction_ == -1 && IsValidPage(turningLeft_)) {
            flatPage(turningLeft_, true, true);
        }
        return;
    }
    if (direction == 0) {
        return;
    }

    const bool forward = direction == 1;
    const float outer = forward ? w : -w;
    const Math::Point& fb = bottomFold_;
    const Math::Point& ft = topFold_;
    // The outline from the fold to x = edge on the spine side. A fold ending on the outer edge
    // leaves that page corner unlifted, so the corner is added; the exact comparison works because
    // UpdateFold copies the outer x unchanged. With W 100, H 200, folds (16.7, 100) and (100,
    // 37.5) and edge 0, the corner (100, -100) joins and (100, 100) does not.
    auto spineSide = [&](float edge) {
        std::vector<Math::Point> polygon{fb};
        if (fb.x == outer) {
            polygon.emplace_back(outer, half);
        }
        polygon.emplace_back(edge, half);
        polygon.emplace_back(edge, -half);
        if (ft.x == outer) {
            polygon.emplace_back(outer, -half);
        }
        polygon.push_back(ft);
        return polygon;
    };
    std::vector<Math::Point> flap{fb};
    // A corner that is not lifted mirrors to a point beyond the outer edge and is left out. In the
    // same example the bottom corner lands at (40, 20) and the top one at (232, 76), so the flap
    // is a triangle.
    const bool bottomInside = forward ? reflectedBottom_.x < w : reflectedBottom_.x > -w;
    const bool topInside = forward ? reflectedTop_.x < w : reflectedTop_.x > -w;
    if (bottomInside) {
        flap.push_back(reflectedBottom_);
    }
    if (topInside) {
        flap.push_back(reflectedTop_);
    }
    flap.push_back(ft);
    // When only one corner is lifted, this outline doubles back along the outer edge, which adds
    // no area.
    const std::vector<Math::Point> lifted{fb, Math::Point(outer, half), Math::Point(outer, -half),
                                          ft};

    constexpr float kPi = std::numbers::pi_v<float>;
    // True when x in the fold's frame grows towards the grabbed corner, false when it grows
    // towards the spine; the gradients below choose their colours by it. Turning forward, a bottom
    // corner pulled up gives an angle below pi and a top corner pulled down one above it.
    const bool direct = forward ? foldAngle_ < kPi : foldAngle_ >= kPi;
    // Half the way the corner has moved, which is its distance from the fold, so the shadow widens
    // as the sheet comes over.
    const float reach = std::hypot(current_.x - grabbed_.x, current_.y - grabbed_.y) / 2.0f;
    // The frame of the fold: its y axis along the fold line, x across it.
    auto foldFrame = [&](float alongY) {
        Translate(surface, (fb.x + ft.x) / 2.0f, (fb.y + ft.y) / 2.0f);
        // Mirroring turns the outer edge by the full angle, but the fold itself leans by half of
        // it: 106 degrees in the example turn the frame by 53.
        Rotate(surface, foldAngle_ / 2.0f);
        Translate(surface, 0.0f, alongY);
    };

    // The front: what is not yet turned of the sheet, in its own cell.
    const int32_t front = forward ? turningRight_ : turningLeft_;
    const int32_t back = forward ? turningLeft_ : turningRight_;
    if (IsValidPage(front)) {
        {
            const Graphics::SurfaceStateGuard state(surface);
            ClipTo(surface, spineSide(0.0f));
            Translate(surface, forward ? 0.0f : -w, -half);
            Fill(surface, cell, kWhite);
            surface.SetHighQualityInterpolation(false);
            DrawPage(front, target, surface);
            if (forward) {
                RightSpineShadow(surface, h);
            } else {
                LeftSpineShadow(surface, w, h);
            }
        }
        // The shadow the lifted sheet casts on the spine side, up to the far page's edge.
        const float edge =
            forward ? (IsValidPage(left_) ? -w : 0.0f) : (IsValidPage(right_) ? w : 0.0f);
        const Graphics::SurfaceStateGuard state(surface);
        // Without a page on the far side the edge is the spine, which keeps the shadow off the
        // empty background there.
        ClipTo(surface, spineSide(edge));
        foldFrame(-1.5f * h);
        if (direct) {
            // The spine side lies at negative x here: darkest at the fold and faded out at reach.
            FillGradient(surface, Math::Rectangle(-reach, 0.0f, reach, 3.0f * h),
                         Math::Point(-(reach + 1.0f), 0.0f), Math::Point(0.0f, 0.0f), kTransparent,
                         kShadow);
        } else if (forward) {
            // The spine side lies at positive x here, outside the ramp's own ends; the repetition
            // starts again at 0 with the shadow colour and fades towards reach.
            FillGradient(surface, Math::Rectangle(-reach, 0.0f, reach, 3.0f * h),
                         Math::Point(-(reach + 1.0f), 0.0f), Math::Point(0.0f, 0.0f), kShadow,
                         kTransparent);
        } else {
            FillGradient(surface, Math::Rectangle(0.0f, 0.0f, reach, 3.0f * h),
                         Math::Point(0.0f, 0.0f), Math::Point(reach + 1.0f, 0.0f), kShadow,
                         kTransparent);
        }
    }

    // The back: the turned-over flap, the far page of the sheet mirrored across the fold.
    if (IsValidPage(back)) {
        const Graphics::SurfaceStateGuard state(surface);
        // Set in spread coordinates and kept beyond the inner guard, so it bounds the highlight
        // too. That guard drops the page's placement again, because foldFrame has to start from
        // spread coordinates.
        ClipTo(surface, flap);
        {
            const Graphics::SurfaceStateGuard placed(surface);
            // Lays the sheet's outer edge on its mirror image. Turning forward, the back page has
            // its left edge there, hence the offset 0; turning back it is the right edge, hence
            // -w.
            Translate(surface, (reflectedBottom_.x + reflectedTop_.x) / 2.0f,
                      (reflectedBottom_.y + reflectedTop_.y) / 2.0f);
            Rotate(surface, foldAngle_);
            Translate(surface, forward ? 0.0f : -w, -half);
            Fill(surface, cell, kWhite);
            constexpr float kEpsilon = 1.1920929e-7f;
            // A vertical fold has an angle of exactly 0 and leaves the page upright, so
            // interpolation stays off; a rotated page gets it.
            surface.SetHighQualityInterpolation(kEpsilon <= foldAngle_ && foldAngle_ <= 2.0f * kPi);
            DrawPage(back, target, surface);
        }
        uint32_t atFold = 0;
        uint32_t inside = 0;
        HighlightColours(atFold, inside);
        foldFrame(-h);
        // The flap lies on the spine side of the fold. With direct that is negative x, so the ramp
        // ends at the fold; otherwise the repetition supplies the ramp from 0 to 51.
        FillGradient(surface, Math::Rectangle(-50.0f, 0.0f, 50.0f, 2.0f * h),
                     Math::Point(-51.0f, 0.0f), Math::Point(0.0f, 0.0f), direct ? inside : atFold,
                     direct ? atFold : inside);
    }

    // The shadow of the lifted sheet on the page it uncovers.
    const Graphics::SurfaceStateGuard state(surface);
    ClipTo(surface, lifted);
    foldFrame(-h);
    // The uncovered page lies on the other side of the fold from the flap, so the colour order is
    // the reverse of the highlight's: darkest at the fold, gone 51 units away.
    FillGradient(surface, Math::Rectangle(-50.0f, 0.0f, 50.0f, 2.0f * h), Math::Point(-51.0f, 0.0f),
                 Math::Point(0.0f, 0.0f), direct ? kShadow : kTransparent,
                 direct ? kTransparent : kShadow);
}

void Flipper::DrawPage(int32_t index, Graphics::Surface& target, Graphics::Surface& surface) {
    Core::Document* document = view_.GetEngineDocument();
    if (document == nullptr || !IsValidPage(index) || fit_ <= 0.0f) {
        return;
    }
    Core::Page* page = document->GetPage(index);
    if (page == nullptr || !page->IsLoaded()) {
        return;
    }
    const Graphics::SurfaceStateGuard state(surface);
    const Math::Size size = page->GetSize();
    Translate(surface, (width_ - size.width) / 2.0f, (height_ - size.height) / 2.0f);
    // Page units per pixel: at a fit of 50 % s is 2, and a page 816 units wide gets 408 pixels,
    // with fractions cut off.
    const float s = 100.0f / fit_;
    const auto iw = static_cast<int32_t>(size.width / s);
    const auto ih = static_cast<int32_t>(size.height / s);
    if (iw <= 0 || ih <= 0) {
        return;
    }
    const Math::Rectangle region(0.0f, 0.0f, static_cast<float>(iw), static_cast<float>(ih));
    page->RequestRender(target, fit_, 0.0f, region);
    auto image = std::make_shared<Graphics::CairoImage>(
        static_cast<uint32_t>(iw), static_cast<uint32_t>(ih), Graphics::kImageFormatArgb32);
    {
        Graphics::CairoSurface pixels(*image);
        pixels.Clear(kWhite);
        page->Draw(pixels, fit_, 0.0f, region, Math::Point(0.0f, 0.0f));
    }
    // Cancels the zoom already in the transform, 200 % against 50 %, so that one raster pixel
    // covers one client pixel.
    surface.Transform().ScalePercent(100.0f * s, true);
    surface.ApplyTransform();
    surface.DrawImage(image);
    // The comments and links over the raster, placed through the page's display matrix.
    page->DrawAnnotations(surface, fit_, 0.0f, surface.GetTransform(), false, true,
                          Core::Page::kAllMarkups, Core::Page::kWithOthers);
}
