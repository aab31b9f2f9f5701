// The surface's clip: kept as a shape in device space, combined with each new clip, and put on
// the context as clip paths while it is an intersection of shapes, else as a mask that each
// drawing operation composites through.

#include <memory>
#include <mutex>
#include <vector>

#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/cairo_region.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/cairo_surface_internal.h"

namespace Graphics {

using CairoSurfaceInternal::OwnSurface;
using CairoSurfaceInternal::SetFontOptions;

// Clips the context to the base clip and, when the clip is an intersection of shapes, to
// them; false when the clip needs a mask. The matrix maps target space to the context's.
void CairoSurface::ApplyClipTo(cairo_t* cr, double offsetX, double offsetY) const {
    cairo_matrix_t targetToContext;
    cairo_matrix_init_translate(&targetToContext, offsetX, offsetY);
    if (hasBaseClip_) {
        cairo_set_matrix(cr, &targetToContext);
        cairo_new_path(cr);
        baseClip_.AppendTo(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
    }
    std::vector<const PathData*> shapes;
    bool empty = false;
    if (!RegionShape::CollectIntersection(clip_, shapes, empty)) {
        return;
    }
    if (empty) {
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, 0, 0);
        cairo_clip(cr);
        return;
    }
    cairo_matrix_t deviceToTarget = DeviceToTarget();
    cairo_matrix_t toContext;
    cairo_matrix_multiply(&toContext, &deviceToTarget, &targetToContext);
    cairo_set_antialias(cr, Antialias());
    for (const PathData* shape : shapes) {
        cairo_set_matrix(cr, &toContext);
        cairo_new_path(cr);
        shape->AppendTo(cr);
        cairo_set_fill_rule(
            cr, shape->IsWinding() ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
    }
    cairo_new_path(cr);
}

void CairoSurface::ApplyClip() {
    clipMask_.reset();
    if (cr_ == nullptr) {
        return;
    }
    cairo_reset_clip(cr_);
    ApplyClipTo(cr_, 0, 0);
    std::vector<const PathData*> shapes;
    bool empty = false;
    if (!RegionShape::CollectIntersection(clip_, shapes, empty)) {
        cairo_matrix_t deviceToTarget = DeviceToTarget();
        clipMask_ = OwnSurface(RegionShape::Rasterize(clip_, deviceToTarget, TargetWidth(),
                                                      TargetHeight(), Antialias()));
    }
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        // A clip the library refused: a fresh context without it rather than none at all.
        lastStatus_ = cairo_status(cr_);
        cairo_destroy(cr_);
        cr_ = cairo_create(target_);
        ++contextEpoch_;
        clip_ = RegionShape::Infinite();
        clipMask_.reset();
        SetFontOptions(cr_);
        ApplyClipTo(cr_, 0, 0);
        if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
            cairo_destroy(cr_);
            cr_ = nullptr;
        }
    }
}

void CairoSurface::CombineClip(CombineMode mode, RegionShape::Ptr deviceShape) {
    clip_ = RegionShape::Combine(mode, clip_, deviceShape);
    ApplyClip();
}

void CairoSurface::SetClip(const Region& region, CombineMode mode) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoRegion = dynamic_cast<const CairoRegion*>(&region);
    if (cairoRegion == nullptr) {
        return;
    }
    CombineClip(mode, RegionShape::Transformed(cairoRegion->GetShape(), matrix_));
}

void CairoSurface::SetClip(const Path& path, CombineMode mode) {
    SetClip(path, mode, Math::Matrix());
}

void CairoSurface::SetClip(const Path& path, CombineMode mode, const Math::Matrix& matrix) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoPath = dynamic_cast<const CairoPath*>(&path);
    if (cairoPath == nullptr || !cairoPath->GetData()) {
        return;
    }
    RegionShape::Ptr shape = RegionShape::FromPath(*cairoPath->GetData());
    CombineClip(mode, RegionShape::Transformed(shape, matrix * matrix_));
}

void CairoSurface::ResetClip() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    clip_ = RegionShape::Infinite();
    ApplyClip();
}

std::shared_ptr<Region> CairoSurface::GetClip() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return std::make_shared<CairoRegion>(clip_);
}

}  // namespace Graphics
