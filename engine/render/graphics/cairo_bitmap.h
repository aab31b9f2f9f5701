#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/graphics/image.h"
#include "engine/render/graphics/non_copyable.h"

namespace Graphics {

// The pixel store of an image: pixels in the image's own layout (what a lock hands out) and,
// made on demand, the premultiplied drawing-library surface that paints them or is drawn
// into. Whichever side was written last is the current one; the other is brought up to date
// only when it is asked for. Failures are recorded as the last status, never thrown.
class CairoBitmap : NonCopyable {
public:
    enum class Layout { Argb32, Rgb24, Indexed8, Indexed1 };

    // The drawing library's image surfaces are limited to this many pixels a side; larger
    // bitmaps paint and are drawn into only in their top-left part of that size.
    static constexpr uint32_t kMaxSurfaceSide = 32767;

    // A zeroed bitmap; a size of 0 or one beyond 2^31 bytes gives an empty bitmap whose last
    // status is the error.
    static std::shared_ptr<CairoBitmap> Create(uint32_t width, uint32_t height, Layout layout);
    ~CairoBitmap();

    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    Layout GetLayout() const { return layout_; }
    int32_t Stride() const { return stride_; }
    bool IsValid() const { return valid_; }

    cairo_status_t LastStatus() const { return status_; }
    void SetStatus(cairo_status_t status) { status_ = status; }

    float DpiX() const { return dpiX_; }
    float DpiY() const { return dpiY_; }
    void SetResolution(float dpiX, float dpiY);

    const std::vector<uint32_t>& GetPalette() const { return palette_; }
    void SetPalette(const uint32_t* entries, uint32_t count);

    // At most one lock at a time; a second one fails with (0, null).
    LockedBits Lock(bool write);
    void Unlock();
    bool IsLocked() const { return locked_; }

    // Row y as straight (not premultiplied) ARGB, palette applied; out holds Width() pixels.
    void ReadStraightRow(uint32_t y, uint32_t* out);
    // Row y of an opaque (Rgb24) bitmap as the surface drawn last holds it, 32-bit pixels whose
    // top byte means nothing, when that surface holds the whole row; else null (read the row
    // with ReadStraightRow). Valid until the bitmap changes.
    const uint32_t* DrawnOpaqueRow(uint32_t y);

    // The surface to paint from, current with the pixels; null on failure. Borrowed: valid
    // until the bitmap changes.
    cairo_surface_t* PaintSurface();
    // The surface to draw into (Argb32 and Rgb24 only, else null). The pixels become stale
    // until the next lock.
    cairo_surface_t* DrawingTarget();

    // Changes whenever the pixels or the palette change; lets painters cache conversions.
    uint64_t Generation() const { return generation_; }
    uint32_t SurfaceWidth() const { return width_ < kMaxSurfaceSide ? width_ : kMaxSurfaceSide; }
    uint32_t SurfaceHeight() const { return height_ < kMaxSurfaceSide ? height_ : kMaxSurfaceSide; }

private:
    CairoBitmap() = default;
    bool EnsureSurface();
    void PixelsToSurface();
    void SurfaceToPixels();
    void BuildPaintTable(uint32_t* table) const;
    // The pixels, allocated (zeroed) on first use; null, with the status set, when there is no
    // memory for them.
    uint8_t* PixelStore();

    uint32_t width_ = 0;
    uint32_t height_ = 0;
    Layout layout_ = Layout::Argb32;
    int32_t stride_ = 0;
    bool valid_ = false;
    std::unique_ptr<uint8_t, void (*)(void*)> pixels_{nullptr, nullptr};
    std::vector<uint32_t> palette_;
    float dpiX_ = 96.0f;
    float dpiY_ = 96.0f;
    cairo_status_t status_ = CAIRO_STATUS_SUCCESS;

    cairo_surface_t* surface_ = nullptr;
    bool pixelsCurrent_ = true;
    bool surfaceCurrent_ = false;
    bool locked_ = false;
    bool lockForWrite_ = false;
    // The pixels are still the zeros they were made with.
    bool pristine_ = true;
    uint64_t generation_ = 1;
};

}  // namespace Graphics
