/*
 * Manages the cairo target and context behind a drawing surface, which is on screen, backed by an
 * image or off screen. AdoptTarget or Resize supplies target_, and BuildContext makes cr_ from it
 * and raises contextEpoch_. Coordinates pass through matrix_, then the pixel offset, then base_ to
 * reach the target. Saved state lives in two stacks that must move together, stack_ and cairo's
 * own, and the epoch tells RestoreState whether cairo's half is still the one it saved. Failures
 * are mostly recorded in lastStatus_, while Resize throws.
 */
#include "engine/render/graphics/cairo_surface.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_font.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_pen.h"
#include "engine/render/graphics/cairo_surface_internal.h"

namespace Graphics {

using CairoSurfaceInternal::Invertible;
using CairoSurfaceInternal::kMaxSide;
using CairoSurfaceInternal::RoundHalfAway;
using CairoSurfaceInternal::SetFontOptions;
using CairoSurfaceInternal::ToCairo;

// ---- Construction

CairoSurface::CairoSurface(cairo_t* context, const Math::Size& size, const Math::Size& resolution)
    : Surface(size), kind_(Kind::OnScreen), resolution_(resolution) {
    // Matrix, clip, pen and brush are set before the checks, so they are also there when the
    // constructor returns early with a status.
    cairo_matrix_init_identity(&base_);
    clip_ = RegionShape::Infinite();
    pen_ = std::make_shared<CairoPen>(0xFF000000u, 1.0f);
    brush_ = std::make_shared<CairoBrush>(0xFF000000u);
    if (context == nullptr || cairo_status(context) != CAIRO_STATUS_SUCCESS) {
        lastStatus_ = context == nullptr ? CAIRO_STATUS_NULL_POINTER : cairo_status(context);
        return;
    }
    // The caller's matrix is copied once; changes made to it on that context later have no effect
    // here.
    cairo_get_matrix(context, &base_);
    // The caller's clip stays in force: kept as target-space outlines, applied under ours.
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(context);
    // Each corner is transformed by itself because the caller's matrix may rotate or skew, and
    // then a box in user space is no longer an upright box on the target.
    auto addBox = [this, context](double x, double y, double w, double h) {
        double xs[4] = {x, x + w, x + w, x};
        double ys[4] = {y, y, y + h, y + h};
        Math::Point corners[4];
        for (int i = 0; i < 4; ++i) {
            cairo_user_to_device(context, &xs[i], &ys[i]);
            corners[i] = Math::Point(static_cast<float>(xs[i]), static_cast<float>(ys[i]));
        }
        baseClip_.AddPolygon(corners);
    };
    if (list->status == CAIRO_STATUS_SUCCESS) {
        for (int i = 0; i < list->num_rectangles; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            addBox(r.x, r.y, r.width, r.height);
        }
    } else {
        // A clip that is not made of rectangles cannot be listed; its bounding box in user space
        // is used in its place.
        double x1, y1, x2, y2;
        cairo_clip_extents(context, &x1, &y1, &x2, &y2);
        addBox(x1, y1, x2 - x1, y2 - y1);
    }
    cairo_rectangle_list_destroy(list);
    // Set even when the list was empty, so that a clip that lets nothing through differs from
    // having no clip.
    hasBaseClip_ = true;
    // The group target is the surface the context is drawing to now, which inside a pushed group
    // is the group's. It is borrowed from the context, hence the extra reference for AdoptTarget
    // to take.
    AdoptTarget(cairo_surface_reference(cairo_get_group_target(context)));
}

CairoSurface::CairoSurface(const CairoImage& image)
    : Surface(
          Math::Size(static_cast<float>(image.GetWidth()), static_cast<float>(image.GetHeight()))),
      kind_(Kind::ImageBacked),
      bitmap_(image.GetBitmap()),
      resolution_(image.GetHorizontalResolution(), image.GetVerticalResolution()) {
    cairo_matrix_init_identity(&base_);
    clip_ = RegionShape::Infinite();
    pen_ = std::make_shared<CairoPen>(0xFF000000u, 1.0f);
    brush_ = std::make_shared<CairoBrush>(0xFF000000u);
    cairo_surface_t* target = bitmap_ ? bitmap_->DrawingTarget() : nullptr;
    if (target == nullptr) {
        // Indexed and failed images cannot be drawn into.
        lastStatus_ = CAIRO_STATUS_INVALID_FORMAT;
        return;
    }
    AdoptTarget(cairo_surface_reference(target));
}

// Starts without a target; Resize with a reference surface has to supply one before anything can
// be drawn.
CairoSurface::CairoSurface() : Surface(Math::Size(0.0f, 0.0f)), kind_(Kind::OffScreen) {
    cairo_matrix_init_identity(&base_);
    clip_ = RegionShape::Infinite();
    pixelOffsetHalf_ = false;
}

CairoSurface::~CairoSurface() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (cr_ != nullptr) {
        // The context holds its own reference to the target, so destroying it does not release
        // ours.
        cairo_destroy(cr_);
    }
    if (target_ != nullptr) {
        cairo_surface_destroy(target_);
    }
}

// Takes over the reference passed in, also on failure, when it is released at once and the former
// target and context stay in use.
void CairoSurface::AdoptTarget(cairo_surface_t* target) {
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
        lastStatus_ = cairo_surface_status(target);
        cairo_surface_destroy(target);
        return;
    }
    if (target_ != nullptr) {
        cairo_surface_destroy(target_);
    }
    target_ = target;
    BuildContext();
}

// Replaces the context with a fresh one on target_ and puts the current clip on it. The new
// context has no saved levels, so the caller must either recreate them, as CheckContext does, or
// clear stack_, as Resize does.
void CairoSurface::BuildContext() {
    if (cr_ != nullptr) {
        cairo_destroy(cr_);
        cr_ = nullptr;
    }
    if (target_ == nullptr) {
        return;
    }
    cairo_t* cr = cairo_create(target_);
    // cairo_create reports failure through the status of the context it returns, not by a null
    // pointer, and that context still has to be destroyed.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        lastStatus_ = cairo_status(cr);
        cairo_destroy(cr);
        return;
    }
    cr_ = cr;
    // States saved under the earlier number no longer match. Saved at 1 and restored at 2, for
    // example, a state has its clip applied again.
    ++contextEpoch_;
    SetFontOptions(cr_);
    ApplyClip();
}

// A context in an error state draws nothing ever again: record the status and start a new
// one with the same clip and as many saved levels.
void CairoSurface::CheckContext() {
    if (cr_ == nullptr) {
        return;
    }
    cairo_status_t status = cairo_status(cr_);
    if (status == CAIRO_STATUS_SUCCESS) {
        return;
    }
    // Must be read out before BuildContext destroys the failed context.
    lastStatus_ = status;
    BuildContext();
    if (cr_ != nullptr) {
        // One cairo_save for each entry of stack_ keeps later restores paired; a cairo_restore too
        // many would itself put the new context into an error state. These levels all hold the
        // present clip, not the ones saved earlier, which RestoreState corrects through the epoch.
        for (size_t i = 0; i < stack_.size(); ++i) {
            cairo_save(cr_);
        }
    }
}

void CairoSurface::SetPixelOffsetHalf(bool half) {
    if (pixelOffsetHalf_ == half) {
        return;
    }
    pixelOffsetHalf_ = half;
    // An infinite clip has no outline to move, and the base clip is kept in target space, where
    // this offset plays no part.
    if (clip_->GetKind() != RegionShape::Kind::Infinite) {
        ApplyClip();  // clip outlines sit on the pixel grid of the offset
    }
}

// ---- Matrices

cairo_matrix_t CairoSurface::DeviceToTarget() const {
    cairo_matrix_t offset;
    // Without the half-pixel offset, pixel centres lie on whole device coordinates.
    double shift = pixelOffsetHalf_ ? 0.0 : 0.5;
    cairo_matrix_init_translate(&offset, shift, shift);
    cairo_matrix_t result;
    // The first operand is applied first, so the shift is in device units and is scaled by base_.
    // With an identity base_, device point 3 goes to 3.5, the centre of pixel 3.
    cairo_matrix_multiply(&result, &offset, &base_);
    return result;
}

// Applies the extra matrix first, if there is one, then matrix_, then the device mapping. The
// result is written to out in either case; on false it cannot be inverted and must not be set on a
// context.
bool CairoSurface::UserToTarget(const Math::Matrix* extra, cairo_matrix_t& out) const {
    cairo_matrix_t user = ToCairo(matrix_);
    if (extra != nullptr) {
        cairo_matrix_t first = ToCairo(*extra);
        cairo_matrix_t combined;
        cairo_matrix_multiply(&combined, &first, &user);
        user = combined;
    }
    cairo_matrix_t device = DeviceToTarget();
    cairo_matrix_multiply(&out, &user, &device);
    return Invertible(out);
}

int CairoSurface::TargetWidth() const {
    if (target_ != nullptr && cairo_surface_get_type(target_) == CAIRO_SURFACE_TYPE_IMAGE) {
        return cairo_image_surface_get_width(target_);
    }
    // Other targets have no pixel size to query, so the far edge is estimated. The hypotenuse is
    // the length of one x unit after base_, which a rotation does not alter: width 100, scale 2
    // and origin 10 give 210.
    return std::clamp(RoundHalfAway(size_.width * std::hypot(base_.xx, base_.yx) + base_.x0), 0,
                      static_cast<int>(kMaxSide));
}

int CairoSurface::TargetHeight() const {
    if (target_ != nullptr && cairo_surface_get_type(target_) == CAIRO_SURFACE_TYPE_IMAGE) {
        return cairo_image_surface_get_height(target_);
    }
    // The same estimate along y, from the matrix entries that y is multiplied by.
    return std::clamp(RoundHalfAway(size_.height * std::hypot(base_.xy, base_.yy) + base_.y0), 0,
                      static_cast<int>(kMaxSide));
}

cairo_antialias_t CairoSurface::Antialias() const {
    return smoothing_ == Smoothing::AntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE;
}

cairo_filter_t CairoSurface::ImageFilter() const {
    switch (interpolation_) {
        case Interpolation::Nearest:
            return CAIRO_FILTER_NEAREST;
        case Interpolation::HighQuality:
            return CAIRO_FILTER_GOOD;
        default:
            return CAIRO_FILTER_BILINEAR;
    }
}

// ---- State

void CairoSurface::ApplyTransform() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    cairo_matrix_t m;
    // A matrix that cannot be inverted is not passed on, since it would put the context into an
    // error state; the context keeps the matrix it had.
    if (cr_ != nullptr && UserToTarget(nullptr, m)) {
        cairo_set_matrix(cr_, &m);
    }
}

std::unique_ptr<Surface> CairoSurface::CreateCompatibleSurface(const Math::Size& size) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // An off-screen surface does not create further ones, so callers have to expect null.
    if (kind_ == Kind::OffScreen) {
        return nullptr;
    }
    std::unique_ptr<CairoSurface> surface(new CairoSurface());
    surface->size_ = size;
    surface->Resize(size, this);
    return surface;
}

void CairoSurface::Resize(const Math::Size& size, Surface* reference) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Surface::Resize(size, reference);
    auto* other = dynamic_cast<CairoSurface*>(reference);
    // With no reference, or one of another class, the base class call is all that happens and
    // target and context stay as they are.
    if (other == nullptr) {
        return;
    }
    if (kind_ == Kind::OffScreen) {
        int width = RoundHalfAway(size.width);
        int height = RoundHalfAway(size.height);
        // A size that rounds to 0 x 0 makes no new surface and keeps the present target, if there
        // is one.
        if (width != 0 || height != 0) {
            cairo_surface_t* made =
                other->target_ != nullptr
                    ? cairo_surface_create_similar(other->target_, CAIRO_CONTENT_COLOR_ALPHA, width,
                                                   height)
                    : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            // Cairo hands back a surface in an error state when it fails, so it must be destroyed
            // before the throw. The old target has not been touched at this point.
            if (width < 0 || height < 0 || cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(made);
                throw std::runtime_error("Surface failed to create compatible bitmap");
            }
            if (target_ != nullptr) {
                cairo_surface_destroy(target_);
            }
            // The new surface starts out blank; nothing is copied from the old one.
            target_ = made;
        }
        if (target_ == nullptr) {
            return;
        }
    } else if (kind_ == Kind::OnScreen) {
        if (other->target_ == nullptr) {
            return;
        }
        // A surface that is its own reference keeps its target and just gets a new context.
        if (other != this) {
            // The new reference is taken before the old one is released, as both may be the same
            // surface.
            cairo_surface_t* target = cairo_surface_reference(other->target_);
            if (target_ != nullptr) {
                cairo_surface_destroy(target_);
            }
            target_ = target;
            // Matrix and base clip are expressed in the coordinates of the target, so they have to
            // change along with it.
            base_ = other->base_;
            baseClip_ = other->baseClip_;
            hasBaseClip_ = other->hasBaseClip_;
        }
    } else {
        // An image-backed surface keeps the target, clip and saved states it has.
        return;
    }
    // A new context starts without clip and without saved states.
    stack_.clear();
    // Has to come before BuildContext, which applies whatever clip is set.
    clip_ = RegionShape::Infinite();
    BuildContext();
    if (cr_ == nullptr) {
        throw std::runtime_error("Surface failed to create compatible context");
    }
}

Math::Size CairoSurface::GetPixelSize() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (target_ != nullptr && cairo_surface_get_type(target_) == CAIRO_SURFACE_TYPE_IMAGE) {
        return Math::Size(static_cast<float>(cairo_image_surface_get_width(target_)),
                          static_cast<float>(cairo_image_surface_get_height(target_)));
    }
    return size_;
}

// Gives millimetres: 192 pixels at a resolution of 96 are 2 inches, or 50.8. A resolution of zero
// or less yields 0 and avoids the division. GetPixelSize locks again, which the recursive mutex
// allows.
Math::Size CairoSurface::GetPhysicalSize() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Math::Size pixels = GetPixelSize();
    return Math::Size(resolution_.width > 0 ? pixels.width / resolution_.width * 25.4f : 0.0f,
                      resolution_.height > 0 ? pixels.height / resolution_.height * 25.4f : 0.0f);
}

Math::Size CairoSurface::GetResolution() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return resolution_;
}

// Pushes one entry here and one level in cairo, and RestoreState pops both. Pen, brush and font
// are not part of the saved state.
void CairoSurface::SaveState() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    stack_.push_back({matrix_, strokeAlpha, fillAlpha, blendMode, smoothing_, interpolation_,
                      pixelOffsetHalf_, clip_, clipMask_, contextEpoch_});
    if (cr_ != nullptr) {
        cairo_save(cr_);
    }
}

void CairoSurface::RestoreState() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (stack_.empty()) {
        // An unmatched restore is stopped here, because passing it to cairo would put the context
        // into an error state.
        lastStatus_ = CAIRO_STATUS_INVALID_RESTORE;
        return;
    }
    SavedState state = std::move(stack_.back());
    stack_.pop_back();
    if (cr_ != nullptr) {
        // Brings back the matrix and clip of the context together, so normally neither has to be
        // set again below.
        cairo_restore(cr_);
    }
    strokeAlpha = state.strokeAlpha;
    fillAlpha = state.fillAlpha;
    blendMode = state.blendMode;
    smoothing_ = state.smoothing;
    interpolation_ = state.interpolation;
    pixelOffsetHalf_ = state.pixelOffsetHalf;
    clip_ = state.clip;
    clipMask_ = state.clipMask;
    if (state.contextEpoch != contextEpoch_) {
        // Comes after the smoothing, pixel offset and clip have been put back, since clip edges
        // depend on them.
        ApplyClip();  // the context was made anew since: its saved clip is gone
    }
    matrix_ = state.matrix;
}

PenPtr CairoSurface::CreatePen(uint32_t argb, float width) {
    return std::make_shared<CairoPen>(argb, width);
}

PenPtr CairoSurface::CreatePen(const BrushPtr& brush, float width) {
    if (const auto* cairoBrush = dynamic_cast<const CairoBrush*>(brush.get())) {
        return std::make_shared<CairoPen>(*cairoBrush, width);
    }
    // Without a usable brush the caller still gets a pen, not null: its colour has alpha 0.
    return std::make_shared<CairoPen>(0u, width);
}

BrushPtr CairoSurface::CreateBrush(uint32_t argb) {
    return std::make_shared<CairoBrush>(argb);
}

void CairoSurface::SetFont(const std::u16string& family, float size) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    font_ = std::make_shared<CairoFont>(family, size);
}

void CairoSurface::SetHighQualityInterpolation(bool highQuality) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    interpolation_ = highQuality ? Interpolation::HighQuality : Interpolation::Nearest;
}

bool CairoSurface::IsHighQualityInterpolation() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Bilinear modes count as high quality too, although the setter chooses between the nearest
    // and high quality filters alone.
    return interpolation_ != Interpolation::Nearest;
}

void CairoSurface::SetAntialiasing(bool antialias) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Smoothing before = smoothing_;
    smoothing_ = antialias ? Smoothing::AntiAlias : Smoothing::None;
    // Compares whether edges were smoothed before and after, not the raw settings, so the clip is
    // rebuilt just when its edges would change.
    if ((before == Smoothing::AntiAlias) != antialias &&
        clip_->GetKind() != RegionShape::Kind::Infinite) {
        ApplyClip();  // clip edges follow the smoothing
    }
}

bool CairoSurface::IsAntialiasing() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return smoothing_ != Smoothing::None;
}

}  // namespace Graphics
