// The surface's images: drawn with the fill alpha and the blend mode, with colour adjustments
// (the adjusted pixels kept for the next draw of the same image), and through a soft or stencil
// mask.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/geometry/tetragon.h"
#include "engine/render/graphics/blend_modes.h"
#include "engine/render/graphics/cairo_helpers.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_image_attributes.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/cairo_surface_internal.h"
#include "engine/render/graphics/pixel_formats.h"

namespace Graphics {

using CairoSurfaceInternal::kMaxSide;
using CairoSurfaceInternal::OwnSurface;

namespace {

// Temporary image surfaces beyond this many pixels are not made: a damaged file could ask for
// a mask of many gigabytes.
constexpr uint64_t kMaxTemporaryPixels = uint64_t{1} << 28;

// Both sides are checked before the product is formed, so the 64-bit multiplication cannot
// overflow. A size of exactly 2^28 pixels, such as 16384 by 16384, still passes the product test;
// at four bytes a pixel that is 1 GiB. A zero side is refused.
bool UsableSize(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxTemporaryPixels;
}

// Paints the source in the context's user space, one source pixel per unit. Large sources
// go in tiles that view the source's memory: the library's resampling gives up on very wide
// sources under strong reduction.
void PaintSource(cairo_t* cr, cairo_surface_t* source, cairo_filter_t filter, double alpha) {
    constexpr int kTile = 4096;
    int width = cairo_image_surface_get_width(source);
    int height = cairo_image_surface_get_height(source);
    // Shared by the whole-image and the tiled path. Padding makes filter samples beyond an edge
    // repeat the edge pixels instead of mixing in transparency, but it also extends the source
    // without end, so the caller must have clipped to the area it wants covered.
    auto paint = [cr, filter, alpha](cairo_surface_t* surface, double x, double y) {
        if (!SetSourceSurface(cr, surface, x, y, filter, CAIRO_EXTEND_PAD)) {
            return;
        }
        // Renewed for each paint and not once per image, because every tile ends a clip of its
        // own. It saves and restores the context, so the source just set is still in place
        // afterwards.
        CairoSurfaceInternal::RenewBlendMode(cr);
        if (alpha < 1.0) {
            cairo_paint_with_alpha(cr, std::max(0.0, alpha));
        } else {
            cairo_paint(cr);
        }
    };
    if (width <= kTile && height <= kTile) {
        paint(source, 0, 0);
        return;
    }
    // Pending drawing must reach the memory before the tiles read it directly.
    cairo_surface_flush(source);
    uint8_t* data = cairo_image_surface_get_data(source);
    int stride = cairo_image_surface_get_stride(source);
    cairo_format_t format = cairo_image_surface_get_format(source);
    // A source 10000 pixels wide gives tiles starting at 0, 4096 and 8192, with widths 4096, 4096
    // and 1808.
    for (int ty = 0; ty < height; ty += kTile) {
        for (int tx = 0; tx < width; tx += kTile) {
            int tw = std::min(kTile, width - tx);
            int th = std::min(kTile, height - ty);
            // The tile copies nothing: it points into the source's memory and keeps the source's
            // stride, so the source must outlive it. The offset counts four bytes a pixel, which
            // limits sources to the 32-bit formats, and is computed as size_t because rows far
            // down a large image lie beyond the range of int.
            cairo_surface_t* tile = cairo_image_surface_create_for_data(
                data + static_cast<size_t>(stride) * ty + static_cast<size_t>(tx) * 4, format, tw,
                th, stride);
            // Without the clip a padded tile would smear its edge over its neighbours. The save
            // and restore keep the clips apart: they would otherwise intersect, and the second
            // tile would have nothing left to paint on.
            cairo_save(cr);
            cairo_rectangle(cr, tx, ty, tw, th);
            cairo_clip(cr);
            paint(tile, tx, ty);
            cairo_restore(cr);
            cairo_surface_destroy(tile);
        }
    }
}

}  // namespace

// The returned surface is borrowed: it belongs either to the bitmap or to the one-entry cache in
// adjusted_, so callers must not destroy it, and a later call with another image or other
// adjustments may replace it. Null means that the surface could not be made.
cairo_surface_t* CairoSurface::AdjustedSurface(
    const std::shared_ptr<CairoBitmap>& bitmap,
    const std::shared_ptr<ColorAdjustments>& adjustments) {
    if (!adjustments || adjustments->IsEmpty()) {
        return bitmap->PaintSurface();
    }
    // The cache holds its keys weakly, so it keeps neither object alive, and an expired key can
    // never match a new object at the same address. The generations catch an object that is the
    // same but whose contents have changed since.
    if (adjusted_ && adjustedBitmap_.lock() == bitmap &&
        adjustedGeneration_ == bitmap->Generation() && adjustedBy_.lock() == adjustments &&
        adjustedByGeneration_ == adjustments->Generation()) {
        return adjusted_.get();
    }
    uint32_t width = bitmap->SurfaceWidth();
    uint32_t height = bitmap->SurfaceHeight();
    MaskPtr result = OwnSurface(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
    // Cairo reports a failed creation through the status, not through a null pointer. The cache
    // members are assigned only after the loop, so a failure here leaves the earlier entry usable.
    if (cairo_surface_status(result.get()) != CAIRO_STATUS_SUCCESS) {
        lastStatus_ = cairo_surface_status(result.get());
        return nullptr;
    }
    uint8_t* data = cairo_image_surface_get_data(result.get());
    int stride = cairo_image_surface_get_stride(result.get());
    // Sized for the bitmap's full width, although only the surface's width is adjusted and stored.
    std::vector<uint32_t> row(bitmap->Width());
    for (uint32_t y = 0; y < height; ++y) {
        // The adjustments work on straight colours while cairo stores premultiplied ones, hence
        // the order of read, adjust, premultiply. Half-transparent red 0x80FF0000 is stored as
        // 0x80800000.
        bitmap->ReadStraightRow(y, row.data());
        adjustments->Apply(row.data(), width);
        Pixels::PremultiplyRow(row.data(), reinterpret_cast<uint32_t*>(data + size_t(stride) * y),
                               width);
    }
    // The pixels were written behind cairo's back; it must be told before the surface is used as a
    // source.
    cairo_surface_mark_dirty(result.get());
    adjusted_ = result;
    adjustedBitmap_ = bitmap;
    adjustedGeneration_ = bitmap->Generation();
    adjustedBy_ = adjustments;
    adjustedByGeneration_ = adjustments->Generation();
    return adjusted_.get();
}

// Draws the source stretched over the user-space rectangle from (0, 0) to (dw, dh). Modes from
// Multiply to Exclusion on a non-vector target are blended pixel by pixel in BlendOntoTarget; the
// rest are left to cairo's operators inside a DrawScope. Callers position the image through the
// surface's matrix beforehand.
void CairoSurface::CompositeSurface(cairo_surface_t* source, double dw, double dh, double alpha,
                                    int32_t mode, cairo_filter_t filter) {
    if (mode >= kBlendMultiply && mode <= kBlendExclusion && !PaperBackdrop::IsVector(target_)) {
        // Blended over the paper itself where the page is drawn onto opaque white.
        if (!PaperBackdrop::ComposesOverWhite(mode) && !PaperBackdrop::IsTransparent(target_)) {
            // The note does not stop the blend, which goes ahead below in either case.
            PaperBackdrop::NoteBackdropNeeded(target_);
        }
        // This path leaves before the size checks below, so BlendOntoTarget repeats them itself.
        BlendOntoTarget(source, dw, dh, alpha, mode, filter);
        return;
    }
    int sw = cairo_image_surface_get_width(source);
    int sh = cairo_image_surface_get_height(source);
    // An image squeezed to no width or height covers nothing; scaling the context to it would
    // put the context in an error state.
    if (!(dw > 0.0) || !(dh > 0.0) || !std::isfinite(dw) || !std::isfinite(dh) || sw <= 0 ||
        sh <= 0) {
        return;
    }
    // The non-separable modes are cairo's own operators, and so is every mode on a vector
    // target.
    DrawScope scope(*this, nullptr, false, mode != kBlendNormal && mode == blendMode);
    // The scope takes its operator from blendMode and not from the mode argument, so it is asked
    // to blend only when the two agree. A caller that passes Normal therefore paints over,
    // whatever mode the surface has set.
    if (!scope.ok()) {
        return;
    }
    // The clip is set in destination units, before the scale, and confines the padded source.
    // After the scale one unit is one source pixel, as PaintSource expects: 200 pixels over a dw
    // of 50 give a factor of 0.25. The restore must come before the scope ends, since its
    // destructor may still have to composite the group through the mask.
    cairo_save(cr_);
    cairo_rectangle(cr_, 0, 0, dw, dh);
    cairo_clip(cr_);
    cairo_scale(cr_, dw / sw, dh / sh);
    PaintSource(cr_, source, filter, alpha);
    cairo_restore(cr_);
}

// Blends in device space: the image is drawn, with the clip, into a surface the size of the
// device box it covers, and each covered pixel of the target is then blended with it.
void CairoSurface::BlendOntoTarget(cairo_surface_t* source, double dw, double dh, double alpha,
                                   int32_t mode, cairo_filter_t filter) {
    // The tests are written as !(dw > 0.0) so that NaN is refused along with zero and negative
    // sizes.
    if (cr_ == nullptr || !(dw > 0.0) || !(dh > 0.0) || !std::isfinite(dw) || !std::isfinite(dh) ||
        cairo_image_surface_get_width(source) <= 0 || cairo_image_surface_get_height(source) <= 0) {
        return;
    }
    cairo_matrix_t toTarget;
    if (!UserToTarget(nullptr, toTarget)) {
        return;
    }
    Math::Tetragon corners =
        Math::Tetragon::TetragonFromWidthHeight(static_cast<float>(dw), static_cast<float>(dh));
    // All four corners are transformed, since under rotation or skew two opposite ones would not
    // give the bounds.
    for (Math::Point& corner : corners.corners) {
        double x = corner.x;
        double y = corner.y;
        cairo_matrix_transform_point(&toTarget, &x, &y);
        corner = Math::Point(static_cast<float>(x), static_cast<float>(y));
    }
    // In the target's pixels, y down: the box's "bottom" is the least y.
    const Math::Rectangle covered = corners.GetBoundingRectangle();
    // Rounding outward keeps partly covered pixels: edges at 10.3 and 20.2 give 10 and 21, a box
    // 11 wide. The values are limited before the casts because converting a float outside the
    // range of int is undefined, and then cut to the target.
    int left = std::max(0, static_cast<int>(std::floor(std::max(covered.left, -1.0f))));
    int top = std::max(0, static_cast<int>(std::floor(std::max(covered.bottom, -1.0f))));
    int right =
        std::min(TargetWidth(), static_cast<int>(std::ceil(std::min(covered.right, 1.0e9f))));
    int bottom =
        std::min(TargetHeight(), static_cast<int>(std::ceil(std::min(covered.top, 1.0e9f))));
    // An image wholly outside the target gives an empty box and ends here, as does a box too large
    // for a temporary layer.
    if (right <= left || bottom <= top ||
        !UsableSize(static_cast<uint64_t>(right - left), static_cast<uint64_t>(bottom - top))) {
        return;
    }
    int width = right - left;
    int height = bottom - top;
    if (bitmap_) {
        bitmap_->DrawingTarget();
    }
    // The image as it would be painted, clip included.
    MaskPtr layer = OwnSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_t* lcr = cairo_create(layer.get());
    ApplyClipTo(lcr, -left, -top);
    // Only the translation changes, so that layer pixel (0, 0) stands for target pixel (left,
    // top). With left at 100, an x0 of 130 becomes 30. The clip above is shifted by the same
    // amount.
    cairo_matrix_t shifted = toTarget;
    shifted.x0 -= left;
    shifted.y0 -= top;
    cairo_set_matrix(lcr, &shifted);
    cairo_rectangle(lcr, 0, 0, dw, dh);
    cairo_clip(lcr);
    cairo_scale(lcr, dw / cairo_image_surface_get_width(source),
                dh / cairo_image_surface_get_height(source));
    // The layer starts empty and is painted with the default operator. The blend mode plays no
    // part until the rows are combined below.
    PaintSource(lcr, source, filter, std::clamp(alpha, 0.0, 1.0));
    if (clipMask_) {
        cairo_identity_matrix(lcr);
        cairo_reset_clip(lcr);
        cairo_set_operator(lcr, CAIRO_OPERATOR_DEST_IN);
        cairo_mask_surface(lcr, clipMask_.get(), -left, -top);
    }
    // The context is finished and the layer flushed before its memory is read.
    cairo_destroy(lcr);
    cairo_surface_flush(layer.get());

    cairo_rectangle_int_t box = {left, top, width, height};
    cairo_surface_flush(target_);
    // The mapped image begins at the box's corner, so its row y and the layer's row y cover the
    // same pixels.
    cairo_surface_t* mapped = cairo_surface_map_to_image(target_, &box);
    cairo_format_t format = cairo_image_surface_get_format(mapped);
    if (cairo_surface_status(mapped) == CAIRO_STATUS_SUCCESS &&
        (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)) {
        uint8_t* pixels = cairo_image_surface_get_data(mapped);
        int stride = cairo_image_surface_get_stride(mapped);
        const uint8_t* layerPixels = cairo_image_surface_get_data(layer.get());
        int layerStride = cairo_image_surface_get_stride(layer.get());
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(stride) * y);
            // The top byte of RGB24 is undefined in cairo. It is filled so that the blend sees an
            // opaque backdrop: 0x00336699 becomes 0xFF336699.
            if (format == CAIRO_FORMAT_RGB24) {
                for (int x = 0; x < width; ++x) {
                    row[x] |= 0xFF000000u;
                }
            }
            BlendRowPremultiplied(mode,
                                  reinterpret_cast<const uint32_t*>(
                                      layerPixels + static_cast<size_t>(layerStride) * y),
                                  row, static_cast<size_t>(width));
        }
        // Marked before unmapping, so that the changed pixels find their way back to the target.
        cairo_surface_mark_dirty(mapped);
    } else {
        lastStatus_ = CAIRO_STATUS_INVALID_FORMAT;
    }
    // Reached on the failure branch too: every mapping has to be given back.
    cairo_surface_unmap_image(target_, mapped);
    CheckContext();
}

// Draws at one user unit per surface pixel with the surface's own fill alpha and blend mode.
// Images of another kind and invalid bitmaps are ignored without an error.
void CairoSurface::DrawImage(const ImagePtr& image) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoImage = dynamic_cast<const CairoImage*>(image.get());
    if (cairoImage == nullptr) {
        return;
    }
    SetPixelOffsetHalf(true);
    const std::shared_ptr<CairoBitmap>& bitmap = cairoImage->GetBitmap();
    if (!bitmap || !bitmap->IsValid()) {
        return;
    }
    cairo_surface_t* source = bitmap->PaintSurface();
    if (source == nullptr) {
        return;
    }
    // Beyond the size limit only the top-left part is drawn, at natural size and opaque.
    bool limited = bitmap->Width() > kMaxSide || bitmap->Height() > kMaxSide;
    // Only the fill alpha is dropped for an oversized image; the blend mode still applies.
    double alpha = limited ? 1.0 : fillAlpha;
    CompositeSurface(source, bitmap->SurfaceWidth(), bitmap->SurfaceHeight(), alpha, blendMode,
                     ImageFilter());
}

// Unlike the overload without attributes, this one ignores the fill alpha and the blend mode: it
// paints opaque and Normal. It also puts smoothing_ back to the default and leaves it so for later
// drawing.
void CairoSurface::DrawImage(const ImagePtr& image, const ImageAttributesPtr& attributes) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoImage = dynamic_cast<const CairoImage*>(image.get());
    if (cairoImage == nullptr || !cairoImage->GetBitmap() || !cairoImage->GetBitmap()->IsValid()) {
        return;
    }
    const std::shared_ptr<CairoBitmap>& bitmap = cairoImage->GetBitmap();
    SetPixelOffsetHalf(true);
    smoothing_ = Smoothing::Default;
    // An oversized image skips both the adjustments and the snapping.
    if (bitmap->Width() > kMaxSide || bitmap->Height() > kMaxSide) {
        cairo_surface_t* source = bitmap->PaintSurface();
        if (source != nullptr) {
            CompositeSurface(source, bitmap->SurfaceWidth(), bitmap->SurfaceHeight(), 1.0,
                             kBlendNormal, ImageFilter());
        }
        return;
    }
    auto* cairoAttributes = dynamic_cast<const CairoImageAttributes*>(attributes.get());
    // Missing attributes, or attributes of another kind, count as no adjustments, which yields the
    // bitmap's own surface.
    cairo_surface_t* source =
        AdjustedSurface(bitmap, cairoAttributes ? cairoAttributes->GetAdjustments() : nullptr);
    if (source == nullptr) {
        return;
    }
    // Snapped outward to whole device pixels.
    float w = static_cast<float>(bitmap->Width());
    float h = static_cast<float>(bitmap->Height());
    // The rectangle goes to device space, is rounded there and comes back through the inverse.
    // With no scaling and an offset of 10.3, a width of 100 spans 10.3 to 110.3, is rounded to 10
    // and 111, and returns as -0.3 to 100.7: the image is stretched over 101 units.
    Math::Rectangle r(0.0f, 0.0f, w, h);
    matrix_.TransformRectangle(r);
    r.RoundOut();
    matrix_.GetInverted().TransformRectangle(r);
    if (!std::isfinite(r.left) || !std::isfinite(r.top) || !std::isfinite(r.right) ||
        !std::isfinite(r.bottom)) {
        return;
    }
    // CompositeSurface draws from the origin, so the snapped corner goes into the matrix for this
    // one call. The smaller of top and bottom is the least y, whichever way round the rectangle
    // holds them.
    SaveState();
    matrix_.Translate(r.left, std::min(r.top, r.bottom), true);
    CompositeSurface(source, r.Width(), r.Height(), 1.0, kBlendNormal, ImageFilter());
    RestoreState();
}

// Builds a new surface with the image's colours and the mask's brightness as alpha. The caller
// owns the reference it gets; null means an unusable mask or no room, and only the latter sets
// lastStatus_.
cairo_surface_t* CairoSurface::CombineWithMask(CairoBitmap& image, const CairoImage& mask,
                                               const ColorAdjustments* adjustments) {
    const std::shared_ptr<CairoBitmap>& maskBitmap = mask.GetBitmap();
    if (!maskBitmap || !maskBitmap->IsValid()) {
        return nullptr;
    }
    // The larger side is taken per axis: an image of 100 by 400 with a mask of 300 by 200 gives
    // 300 by 400.
    uint64_t w = std::max(image.Width(), maskBitmap->Width());
    uint64_t h = std::max(image.Height(), maskBitmap->Height());
    w = std::min<uint64_t>(w, kMaxSide);
    h = std::min<uint64_t>(h, kMaxSide);
    if (!UsableSize(w, h)) {
        lastStatus_ = CAIRO_STATUS_NO_MEMORY;
        return nullptr;
    }
    int width = static_cast<int>(w);
    int height = static_cast<int>(h);
    // Both stretched over the larger size (the limited form at natural size).
    auto stretched = [width, height](CairoBitmap& bitmap, cairo_format_t format) {
        cairo_surface_t* out = cairo_image_surface_create(format, width, height);
        cairo_surface_t* source = bitmap.PaintSurface();
        // The surface goes back as it was created, error status included, for the check after both
        // calls.
        if (source == nullptr || cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
            return out;
        }
        cairo_t* cr = cairo_create(out);
        bool limited = bitmap.Width() > kMaxSide || bitmap.Height() > kMaxSide;
        if (!limited) {
            cairo_scale(cr, static_cast<double>(width) / bitmap.Width(),
                        static_cast<double>(height) / bitmap.Height());
        }
        // Set after the scale, since cairo fixes a source to the user space in force at that
        // moment.
        SetSourceSurface(cr, source, 0, 0, CAIRO_FILTER_BILINEAR, CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, limited ? bitmap.SurfaceWidth() : bitmap.Width(),
                        limited ? bitmap.SurfaceHeight() : bitmap.Height());
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(out);
        return out;
    };
    // The mask is painted over the black of a new RGB24 surface, so its transparent parts count as
    // black.
    MaskPtr maskPixels = OwnSurface(stretched(*maskBitmap, CAIRO_FORMAT_RGB24));
    MaskPtr combined = OwnSurface(stretched(image, CAIRO_FORMAT_ARGB32));
    if (cairo_surface_status(maskPixels.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_status(combined.get()) != CAIRO_STATUS_SUCCESS) {
        lastStatus_ = CAIRO_STATUS_NO_MEMORY;
        return nullptr;
    }
    bool stencil = mask.GetFormat() == kImageFormatStencil;
    uint8_t* out = cairo_image_surface_get_data(combined.get());
    int outStride = cairo_image_surface_get_stride(combined.get());
    const uint8_t* in = cairo_image_surface_get_data(maskPixels.get());
    int inStride = cairo_image_surface_get_stride(maskPixels.get());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(outStride) * y);
        auto* maskRow = reinterpret_cast<const uint32_t*>(in + static_cast<size_t>(inStride) * y);
        // The colours must be straight before the alpha is exchanged, or they would stay darkened
        // by the image's old alpha.
        Pixels::UnpremultiplyRow(row, row, static_cast<size_t>(width));
        for (int x = 0; x < width; ++x) {
            uint32_t m = maskRow[x];
            // A mask pixel of 200, 100, 60 has a mean of 120: a soft mask gives alpha 120, a
            // stencil 135. White thus shows the image through a soft mask and hides it under a
            // stencil. The image's own alpha is discarded.
            uint32_t mean = (((m >> 16) & 0xFF) + ((m >> 8) & 0xFF) + (m & 0xFF)) / 3;
            uint32_t alpha = stencil ? 255 - mean : mean;
            row[x] = (row[x] & 0x00FFFFFFu) | (alpha << 24);
        }
        // Applied while the colours are still straight, and with the mask's alpha already in
        // place.
        if (adjustments != nullptr && !adjustments->IsEmpty()) {
            adjustments->Apply(row, static_cast<size_t>(width));
        }
        Pixels::PremultiplyRow(row, row, static_cast<size_t>(width));
    }
    cairo_surface_mark_dirty(combined.get());
    // The local owner releases its reference on return; this extra one is the caller's.
    return cairo_surface_reference(combined.get());
}

// Both public forms end here. With useFillAlpha the surface's fill alpha and blend mode apply;
// without it the result is painted opaque and Normal.
void CairoSurface::DrawMasked(const ImagePtr& image, const ImagePtr& mask,
                              const std::shared_ptr<ColorAdjustments>& adjustments,
                              bool useFillAlpha) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoImage = dynamic_cast<const CairoImage*>(image.get());
    auto* cairoMask = dynamic_cast<const CairoImage*>(mask.get());
    if (cairoImage == nullptr || cairoMask == nullptr || !cairoImage->GetBitmap() ||
        !cairoImage->GetBitmap()->IsValid()) {
        return;
    }
    CairoBitmap& bitmap = *cairoImage->GetBitmap();
    MaskPtr combined = OwnSurface(CombineWithMask(bitmap, *cairoMask, adjustments.get()));
    if (!combined) {
        return;
    }
    SetPixelOffsetHalf(true);
    int w = cairo_image_surface_get_width(combined.get());
    int h = cairo_image_surface_get_height(combined.get());
    // CombineWithMask has already refused a null mask bitmap, so the pointer can be used from here
    // on.
    const CairoBitmap* maskBitmap = cairoMask->GetBitmap().get();
    bool limited = std::max(bitmap.Width(), maskBitmap->Width()) > kMaxSide ||
                   std::max(bitmap.Height(), maskBitmap->Height()) > kMaxSide;
    // The combined surface may be larger than the image but is drawn over the image's own size:
    // with an image 100 wide and a mask 300 wide, 300 pixels are squeezed into 100 units. Once
    // either exceeds the limit, the combined pixels go out one to one.
    double dw = limited ? w : bitmap.Width();
    double dh = limited ? h : bitmap.Height();
    CompositeSurface(combined.get(), dw, dh, useFillAlpha && !limited ? fillAlpha : 1.0,
                     useFillAlpha ? blendMode : kBlendNormal, ImageFilter());
}

void CairoSurface::DrawMaskedImage(const ImagePtr& image, const ImagePtr& mask,
                                   const ImageAttributesPtr& attributes) {
    // No lock is needed here, as only the arguments are read; DrawMasked takes it.
    auto* cairoAttributes = dynamic_cast<const CairoImageAttributes*>(attributes.get());
    DrawMasked(image, mask, cairoAttributes ? cairoAttributes->GetAdjustments() : nullptr, false);
}

void CairoSurface::DrawMaskedImage(const ImagePtr& image, const ImagePtr& mask) {
    DrawMasked(image, mask, nullptr, true);
}

}  // namespace Graphics
