/*
 * Records a page's backdrop state as two user-data marks on its cairo target, so code holding only
 * the target can read or set it. Clear sets the transparent mark and Flatten acts only while it is
 * there, then removes it. The other mark is set during painting and consumed by NeedsBackdrop,
 * which lets DrawOnto decide between one pass and two.
 */
#include "engine/render/graphics/paper_backdrop.h"

#include <memory>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/render/graphics/blend_modes.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/surface_state_guard.h"

namespace Graphics::PaperBackdrop {

namespace {

// Marks on a target: a transparent page backdrop, and a paint that needed one on opaque paper.
// The value set is the key's own address.
const cairo_user_data_key_t kTransparentPage{};
const cairo_user_data_key_t kBackdropNeeded{};

// Null for a surface that is not a CairoSurface; the marks then do nothing and read as unset.
cairo_surface_t* TargetOf(Surface& surface) {
    auto* cairo = dynamic_cast<CairoSurface*>(&surface);
    return cairo != nullptr ? cairo->GetTarget() : nullptr;
}

void Mark(cairo_surface_t* target, const cairo_user_data_key_t& key, bool on) {
    if (target != nullptr) {
        // Setting null removes the entry, so a cleared mark reads like one never set. The key is
        // static, so no destroy callback is needed.
        cairo_surface_set_user_data(
            target, &key, on ? const_cast<cairo_user_data_key_t*>(&key) : nullptr, nullptr);
    }
}

bool Marked(cairo_surface_t* target, const cairo_user_data_key_t& key) {
    return target != nullptr && cairo_surface_get_user_data(target, &key) != nullptr;
}

}  // namespace

void Clear(Surface& surface) {
    surface.Clear(0x00FFFFFFu);
    Mark(TargetOf(surface), kTransparentPage, true);
}

void Flatten(Surface& surface, uint32_t paper) {
    cairo_surface_t* target = TargetOf(surface);
    if (!Marked(target, kTransparentPage)) {
        return;
    }
    {
        const SurfaceStateGuard state(surface);
        surface.ResetClip();
        // With no clip and an identity matrix, the rectangle in pixel size covers the whole
        // target.
        surface.Transform() = Math::Matrix();
        surface.ApplyTransform();
        surface.blendMode = kUnderThePage;
        surface.fillAlpha = 1.0f;
        const Math::Size size = surface.GetPixelSize();
        surface.FillRectangle(Math::Rectangle(0.0f, 0.0f, size.width, size.height),
                              surface.CreateBrush(paper), Math::Matrix());
    }
    Mark(target, kTransparentPage, false);
}

bool IsTransparent(cairo_surface_t* target) {
    // Vector targets count without a mark, but Flatten checks the mark alone and leaves an
    // unmarked one untouched.
    return Marked(target, kTransparentPage) || IsVector(target);
}

bool IsVector(cairo_surface_t* target) {
    if (target == nullptr) {
        return false;
    }
    switch (cairo_surface_get_type(target)) {
        case CAIRO_SURFACE_TYPE_PDF:
        case CAIRO_SURFACE_TYPE_PS:
        case CAIRO_SURFACE_TYPE_SVG:
        case CAIRO_SURFACE_TYPE_RECORDING:
        case CAIRO_SURFACE_TYPE_SCRIPT:
            return true;
        default:
            return false;
    }
}

bool IsTransparent(Surface& surface) {
    return IsTransparent(TargetOf(surface));
}

bool ComposesOverWhite(int32_t mode) {
    // Numbers outside 0 to 15, such as -1 or 16, count as Normal and request no backdrop.
    return mode == kBlendNormal || mode == kBlendMultiply || mode == kBlendDarken || mode < 0 ||
           mode > 15;
}

void NoteBackdropNeeded(cairo_surface_t* target) {
    Mark(target, kBackdropNeeded, true);
}

bool NeedsBackdrop(Surface& surface) {
    cairo_surface_t* target = TargetOf(surface);
    const bool needed = Marked(target, kBackdropNeeded);
    // Reset after reading, so a second call returns false until another paint notes the need.
    Mark(target, kBackdropNeeded, false);
    return needed;
}

// `draw` can run twice, so it must paint the same page each time.
void DrawOnto(CairoImage& image, const std::function<void(Surface&)>& draw) {
    bool needed = false;
    {
        CairoSurface surface(image);
        surface.Clear(0xFFFFFFFFu);
        draw(surface);
        needed = NeedsBackdrop(surface);
    }
    if (!needed) {
        return;
    }
    auto drawn =
        std::make_shared<CairoImage>(image.GetWidth(), image.GetHeight(), kImageFormatArgb32);
    {
        CairoSurface surface(*drawn);
        Clear(surface);
        draw(surface);
    }
    CairoSurface paper(image);
    // Wipes the first pass, whose paints fell back to Normal, before the second is laid over
    // white.
    paper.Clear(0xFFFFFFFFu);
    paper.DrawImage(drawn);
}

}  // namespace Graphics::PaperBackdrop
