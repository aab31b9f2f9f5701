// The pixels of the surface's target: cleared to a colour inside the clip, made black and white,
// and copied (stretched or one to one) onto another surface.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/render/graphics/cairo_helpers.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/cairo_surface_internal.h"
#include "engine/render/graphics/pixel_formats.h"

namespace Graphics {

using CairoSurfaceInternal::Invertible;
using CairoSurfaceInternal::OwnSurface;
using CairoSurfaceInternal::RoundHalfAway;
using CairoSurfaceInternal::ToCairo;

// Ignores the surface's matrix, fill alpha and blend mode: the colour is painted in device space.
// The identity matrix is left on the context, since each drawing operation sets its own.
void CairoSurface::Clear(uint32_t argb) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (cr_ == nullptr) {
        return;
    }
    if (bitmap_) {
        bitmap_->DrawingTarget();
    }
    // The colour replaces the pixels inside the clip; a mask clip blends by its coverage.
    cairo_identity_matrix(cr_);
    // With this operator a transparent colour really erases, where painting over would change
    // nothing. Through a mask, half coverage moves each pixel half of the way: white on opaque
    // black gives mid grey.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    SetSourceArgb(cr_, argb);
    if (clipMask_) {
        cairo_mask_surface(cr_, clipMask_.get(), 0, 0);
    } else {
        cairo_paint(cr_);
    }
    // Put back so that later drawing on this context does not replace pixels by accident.
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    CheckContext();
}

// Works on the pixels directly, so it covers the whole target and takes no notice of the clip.
// Each pixel turns black or white by the mean of its three channels, with the cut at 128.
void CairoSurface::ConvertToBlackAndWhite(int32_t) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (cr_ == nullptr) {
        return;
    }
    if (bitmap_) {
        bitmap_->DrawingTarget();
    }
    int width = TargetWidth();
    int height = TargetHeight();
    if (width <= 0 || height <= 0) {
        return;
    }
    cairo_rectangle_int_t box = {0, 0, width, height};
    // Drawing still pending must be in the pixels before they are mapped and read.
    cairo_surface_flush(target_);
    cairo_surface_t* mapped = cairo_surface_map_to_image(target_, &box);
    cairo_format_t format = cairo_image_surface_get_format(mapped);
    if (cairo_surface_status(mapped) == CAIRO_STATUS_SUCCESS &&
        (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)) {
        uint8_t* pixels = cairo_image_surface_get_data(mapped);
        int stride = cairo_image_surface_get_stride(mapped);
        // RGB24 has no meaningful fourth byte, so such pixels count as fully opaque and their
        // colours as already straight.
        bool opaque = format == CAIRO_FORMAT_RGB24;
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(stride) * y);
            for (int x = 0; x < width; ++x) {
                uint32_t p = row[x];
                uint32_t a = opaque ? 255 : p >> 24;
                // Brightness is judged without the alpha. The premultiplied pixel 0x80808080 is
                // half-transparent white, with a straight mean of 255, and stays as it is;
                // 0x80303030 has a mean of about 96 and becomes 0x80000000.
                uint32_t straight = opaque ? p : Pixels::Unpremultiply(p);
                uint32_t mean =
                    (((straight >> 16) & 0xFF) + ((straight >> 8) & 0xFF) + (straight & 0xFF)) / 3;
                // White is the full alpha in premultiplied form; the fourth byte stays.
                uint32_t c = mean >= 128 ? a : 0;
                row[x] = (p & 0xFF000000u) | (c << 16) | (c << 8) | c;
            }
        }
        cairo_surface_mark_dirty(mapped);
    }
    // Also done for a format that was left unconverted, as each mapping must be returned.
    cairo_surface_unmap_image(target_, mapped);
}

// Copies this surface's pixels onto the target, replacing what is there, alpha included. The
// caller must hold the mutexes of both surfaces. False is returned for a missing context, an empty
// size or a matrix without an inverse, before either surface is touched.
bool CairoSurface::CopyInto(CairoSurface& target, const Math::Size& targetSize,
                            const Math::Size& sourceSize, const Math::Matrix& targetMatrix,
                            const Math::Matrix& sourceMatrix, bool stretch) {
    if (cr_ == nullptr || target.cr_ == nullptr) {
        return false;
    }
    // Sizes are rounded to whole pixels, so 99.5 becomes 100 and 0.4 becomes 0. NaN and values
    // beyond int also become 0 and are refused below. The source size matters only when
    // stretching.
    int tw = RoundHalfAway(targetSize.width);
    int th = RoundHalfAway(targetSize.height);
    int sw = RoundHalfAway(sourceSize.width);
    int sh = RoundHalfAway(sourceSize.height);
    if (tw <= 0 || th <= 0 || (stretch && (sw <= 0 || sh <= 0))) {
        return false;
    }
    // Logical pixel (x, y) of the target takes logical pixel (x, y) of this surface, or its
    // stretched counterpart; each side's matrix places its logical pixels on its device.
    cairo_matrix_t targetWorld = ToCairo(targetMatrix);
    cairo_matrix_t targetToDevice;
    // The product applies its first matrix first: logical pixels pass through the given matrix and
    // then the surface's base.
    cairo_matrix_multiply(&targetToDevice, &targetWorld, &target.base_);
    cairo_matrix_t sourceWorld = ToCairo(sourceMatrix);
    cairo_matrix_t sourceToDevice;
    cairo_matrix_multiply(&sourceToDevice, &sourceWorld, &base_);
    cairo_matrix_t pattern;
    // A pattern matrix leads from the place drawn to the place read. With a source 200 wide and a
    // target 100 wide the factor is 2, so target x 10 reads source x 20, which the next product
    // carries onto the source's device.
    cairo_matrix_init_scale(&pattern, stretch ? static_cast<double>(sw) / tw : 1.0,
                            stretch ? static_cast<double>(sh) / th : 1.0);
    cairo_matrix_multiply(&pattern, &pattern, &sourceToDevice);
    // Tested in advance because cairo would put the target's context into an error state that
    // lasts beyond this call.
    if (!Invertible(targetToDevice) || !Invertible(pattern)) {
        return false;
    }
    if (bitmap_) {
        bitmap_->PaintSurface();
    }
    if (target.bitmap_) {
        target.bitmap_->DrawingTarget();
    }
    cairo_surface_flush(target_);
    // An extra reference, so that source owns exactly one whether it holds the surface itself or
    // the snapshot made below.
    MaskPtr source = OwnSurface(cairo_surface_reference(target_));
    // The cairo surfaces are compared, not the objects, which also catches two objects drawing on
    // one surface.
    if (target_ == target.target_) {
        // Copying within one surface reads from a snapshot.
        cairo_surface_t* copy = cairo_surface_create_similar_image(target_, CAIRO_FORMAT_ARGB32,
                                                                   TargetWidth(), TargetHeight());
        cairo_t* ccr = cairo_create(copy);
        cairo_set_source_surface(ccr, target_, 0, 0);
        cairo_set_operator(ccr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(ccr);
        cairo_destroy(ccr);
        source = OwnSurface(copy);
    }
    cairo_t* cr = target.cr_;
    // Protects the context's matrix, operator and source. The path is not part of the saved state,
    // hence the separate new path below.
    cairo_save(cr);
    cairo_set_matrix(cr, &targetToDevice);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, tw, th);
    // Parts of the rectangle that fall outside the source become transparent, as nothing extends
    // it and the operator replaces. The unstretched copy takes the nearest pixel, so whole-pixel
    // placements are not blurred.
    if (SetSourceSurface(cr, source.get(), pattern,
                         stretch ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST, CAIRO_EXTEND_NONE)) {
        cairo_fill(cr);
    }
    cairo_restore(cr);
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    target.CheckContext();
    return ok;
}

bool CairoSurface::StretchCopyTo(Surface& target, const Math::Size& targetSize,
                                 const Math::Size& sourceSize, const Math::Matrix& targetMatrix,
                                 const Math::Matrix& sourceMatrix) {
    auto* other = dynamic_cast<CairoSurface*>(&target);
    if (other == nullptr) {
        return false;
    }
    // A copy within one surface has a single mutex to take, and CopyInto then reads from a
    // snapshot.
    if (other == this) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        return CopyInto(*this, targetSize, sourceSize, targetMatrix, sourceMatrix, true);
    }
    // Both locks at once, so that copies in opposite directions cannot deadlock.
    std::scoped_lock lock(mutex_, other->mutex_);
    return CopyInto(*other, targetSize, sourceSize, targetMatrix, sourceMatrix, true);
}

bool CairoSurface::CopyTo(Surface& target, const Math::Size& size, const Math::Matrix& targetMatrix,
                          const Math::Matrix& sourceMatrix) {
    auto* other = dynamic_cast<CairoSurface*>(&target);
    if (other == nullptr) {
        return false;
    }
    if (other == this) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // The one size serves for both sides; without stretching the pattern's scale is 1.
        return CopyInto(*this, size, size, targetMatrix, sourceMatrix, false);
    }
    std::scoped_lock lock(mutex_, other->mutex_);
    return CopyInto(*other, size, size, targetMatrix, sourceMatrix, false);
}

}  // namespace Graphics
