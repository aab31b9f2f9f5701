/*
 * Keeps an image in up to two forms, a pixel buffer in the image's own layout and a premultiplied
 * Cairo surface, each made only when needed. Two flags, pixelsCurrent_ and surfaceCurrent_, say
 * which form is up to date, and a form that has gone stale is converted from the other at its next
 * use. Lock and Unlock give access to the pixels, PaintSurface and DrawingTarget to the surface.
 * Code that changes one form has to mark the other stale, or later readers get old content.
 * generation_ rises with each such change.
 */
#include "engine/render/graphics/cairo_bitmap.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/render/graphics/pixel_formats.h"

namespace Graphics {

namespace {

uint32_t BitsPerPixel(CairoBitmap::Layout layout) {
    switch (layout) {
        case CairoBitmap::Layout::Argb32:
            return 32;
        case CairoBitmap::Layout::Rgb24:
            return 24;
        case CairoBitmap::Layout::Indexed8:
            return 8;
        case CairoBitmap::Layout::Indexed1:
            return 1;
    }
    return 32;
}

}  // namespace

// The result is never null: a refused size gives a bitmap that carries the error in its status.
std::shared_ptr<CairoBitmap> CairoBitmap::Create(uint32_t width, uint32_t height, Layout layout) {
    std::shared_ptr<CairoBitmap> bitmap(new CairoBitmap());
    bitmap->layout_ = layout;
    if (width == 0 || height == 0) {
        bitmap->status_ = CAIRO_STATUS_INVALID_SIZE;
        return bitmap;
    }
    int64_t stride = Pixels::StrideFor(width, BitsPerPixel(layout));
    // The first test bounds the stride to 31 bits, so the product with a 32-bit height in the
    // second cannot overflow 64 bits. For 32-bit pixels, 20000 x 20000 takes 1.6 billion bytes and
    // passes, while 30000 x 30000 would take 3.6 billion and is refused.
    if (stride > std::numeric_limits<int32_t>::max() ||
        static_cast<uint64_t>(stride) * height > std::numeric_limits<int32_t>::max()) {
        bitmap->status_ = CAIRO_STATUS_INVALID_SIZE;
        return bitmap;
    }
    // The pixels are allocated when first needed: an image that is only drawn into and then
    // saved or painted never needs them beside its surface.
    bitmap->valid_ = true;
    bitmap->width_ = width;
    bitmap->height_ = height;
    bitmap->stride_ = static_cast<int32_t>(stride);
    return bitmap;
}

// Null for an invalid bitmap or when memory runs out; after a failure the next call tries again.
uint8_t* CairoBitmap::PixelStore() {
    if (pixels_ == nullptr && valid_) {
        // The zeros matter: EnsureSurface counts on unwritten pixels matching a cleared surface.
        void* memory = std::calloc(static_cast<size_t>(stride_) * height_, 1);
        if (memory == nullptr) {
            status_ = CAIRO_STATUS_NO_MEMORY;
            return nullptr;
        }
        pixels_ =
            std::unique_ptr<uint8_t, void (*)(void*)>(static_cast<uint8_t*>(memory), std::free);
    }
    return pixels_.get();
}

// Only the surface needs releasing by hand, as the pixel buffer carries its own deleter. This
// drops the bitmap's one reference, so a surface that others have referenced lives on.
CairoBitmap::~CairoBitmap() {
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
    }
}

void CairoBitmap::SetResolution(float dpiX, float dpiY) {
    if (!IsValid()) {
        return;
    }
    dpiX_ = dpiX;
    dpiY_ = dpiY;
}

void CairoBitmap::SetPalette(const uint32_t* entries, uint32_t count) {
    if (!IsValid()) {
        return;
    }
    palette_.assign(entries, entries + count);
    // The surface of an indexed image holds colours already looked up in the old palette, so it
    // has to be converted again.
    if (layout_ == Layout::Indexed8 || layout_ == Layout::Indexed1) {
        surfaceCurrent_ = false;
    }
    ++generation_;
}

// Gives the stride and the first row, or a zero stride and null on failure. Locks do not nest: a
// second one before Unlock fails and sets the status.
LockedBits CairoBitmap::Lock(bool write) {
    if (!IsValid()) {
        return {0, nullptr};
    }
    if (locked_) {
        status_ = CAIRO_STATUS_INVALID_STATUS;
        return {0, nullptr};
    }
    // Whatever was drawn since the last conversion has to reach the buffer before the caller sees
    // it.
    if (!pixelsCurrent_) {
        SurfaceToPixels();
    }
    uint8_t* pixels = PixelStore();
    if (pixels == nullptr) {
        return {0, nullptr};
    }
    locked_ = true;
    lockForWrite_ = write;
    if (write) {
        // The caller may write from now on, so a surface made later must be converted from the
        // pixels and not taken as blank.
        pristine_ = false;
    }
    return {stride_, pixels};
}

// A surface that was current is marked stale only here, so what was written under the lock is not
// painted from it before this call. After a read lock both forms still agree and nothing is
// marked.
void CairoBitmap::Unlock() {
    if (!locked_) {
        return;
    }
    locked_ = false;
    if (lockForWrite_) {
        surfaceCurrent_ = false;
        ++generation_;
    }
}

// All 256 entries are filled so that any index byte finds a colour: with a palette of 16, index
// 200 paints opaque black. The entries are premultiplied because they go straight into a Cairo
// surface.
void CairoBitmap::BuildPaintTable(uint32_t* table) const {
    for (uint32_t i = 0; i < 256; ++i) {
        table[i] = Pixels::Premultiply(i < palette_.size() ? palette_[i] : 0xFF000000u);
    }
}

// Lends a row of the surface without copying, but only while the drawing is newer than the pixels
// and the surface spans the full width; otherwise null. The pointer is into the surface's own
// memory, so it must not outlive the bitmap's surface, and later drawing changes what it shows.
const uint32_t* CairoBitmap::DrawnOpaqueRow(uint32_t y) {
    if (layout_ != Layout::Rgb24 || pixelsCurrent_ || surface_ == nullptr || y >= SurfaceHeight() ||
        SurfaceWidth() != width_) {
        return nullptr;
    }
    cairo_surface_flush(surface_);
    return reinterpret_cast<const uint32_t*>(
        cairo_image_surface_get_data(surface_) +
        static_cast<size_t>(cairo_image_surface_get_stride(surface_)) * y);
}

void CairoBitmap::ReadStraightRow(uint32_t y, uint32_t* out) {
    if (!IsValid() || y >= height_) {
        return;
    }
    // A drawn surface is read row by row as it is: an encoder reads each row once, and
    // bringing the whole image into the pixels first would copy it twice. Pixels beyond the
    // surface's sides are never drawn and are read from the pixels.
    const bool drawable = layout_ == Layout::Argb32 || layout_ == Layout::Rgb24;
    // How many pixels at the left of the row the surface has supplied; the rest come from the
    // buffer. With a surface 100 wide and an image 120 wide, the last 20 are read from byte 400 of
    // the row in Argb32 and from byte 300 in Rgb24. It stays 0 for a row below the surface.
    uint32_t drawn = 0;
    if (!pixelsCurrent_ && drawable && surface_ != nullptr) {
        if (y < SurfaceHeight()) {
            drawn = SurfaceWidth();
            cairo_surface_flush(surface_);
            const auto* source = reinterpret_cast<const uint32_t*>(
                cairo_image_surface_get_data(surface_) +
                static_cast<size_t>(cairo_image_surface_get_stride(surface_)) * y);
            if (layout_ == Layout::Argb32) {
                Pixels::UnpremultiplyRow(source, out, drawn);
            } else {
                Pixels::OpaqueRow(source, out, drawn);
            }
        }
    } else if (!pixelsCurrent_) {
        SurfaceToPixels();
    }
    // Returning here also keeps PixelStore from allocating a buffer that a fully drawn row does
    // not need.
    if (drawn == width_) {
        return;
    }
    const uint8_t* pixels = PixelStore();
    if (pixels == nullptr) {
        // Without a buffer the remainder reads as zeros, so the caller's row is still filled to
        // its end.
        std::memset(out + drawn, 0, size_t{width_ - drawn} * 4);
        return;
    }
    const uint8_t* row = pixels + static_cast<size_t>(stride_) * y;
    switch (layout_) {
        case Layout::Argb32:
            std::memcpy(out + drawn, row + size_t{drawn} * 4, size_t{width_ - drawn} * 4);
            break;
        case Layout::Rgb24:
            Pixels::Bgr24ToXrgbRow(row + size_t{drawn} * 3, out + drawn, width_ - drawn);
            break;
        case Layout::Indexed8:
        case Layout::Indexed1: {
            // Unlike BuildPaintTable, this keeps the entries straight, as the caller expects. The
            // whole width is converted because drawn is always 0 for indexed layouts.
            uint32_t table[256];
            for (uint32_t i = 0; i < 256; ++i) {
                table[i] = i < palette_.size() ? palette_[i] : 0xFF000000u;
            }
            if (layout_ == Layout::Indexed8) {
                Pixels::Indexed8Row(row, out, width_, table);
            } else {
                Pixels::Indexed1Row(row, out, width_, table);
            }
            break;
        }
    }
}

bool CairoBitmap::EnsureSurface() {
    if (surface_ != nullptr) {
        return true;
    }
    if (!IsValid()) {
        return false;
    }
    // Indexed images get an ARGB32 surface too, since their palette entries may be translucent.
    cairo_format_t format = layout_ == Layout::Rgb24 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    cairo_surface_t* surface = cairo_image_surface_create(format, static_cast<int>(SurfaceWidth()),
                                                          static_cast<int>(SurfaceHeight()));
    cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        // Cairo reports failure through an error surface and not through null, so the status has
        // to be asked and the object still released.
        cairo_surface_destroy(surface);
        status_ = status;
        return false;
    }
    surface_ = surface;
    // A new surface is cleared, as pixels that were never written are: there is nothing to
    // convert (palette entries give indexed pixels their colour, so those are converted).
    surfaceCurrent_ = pristine_ && (layout_ == Layout::Argb32 || layout_ == Layout::Rgb24);
    return true;
}

// Needs surface_ to exist, so callers go through EnsureSurface first. If the buffer cannot be had,
// surfaceCurrent_ stays false and the next use tries again.
void CairoBitmap::PixelsToSurface() {
    const uint8_t* pixels = PixelStore();
    if (pixels == nullptr) {
        return;
    }
    // Cairo requires a flush before its memory is touched directly and a mark_dirty afterwards, or
    // it may go on using what it held before.
    cairo_surface_flush(surface_);
    uint8_t* target = cairo_image_surface_get_data(surface_);
    int targetStride = cairo_image_surface_get_stride(surface_);
    uint32_t width = SurfaceWidth();
    uint32_t height = SurfaceHeight();
    uint32_t table[256];
    if (layout_ == Layout::Indexed8 || layout_ == Layout::Indexed1) {
        BuildPaintTable(table);
    }
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* source = pixels + static_cast<size_t>(stride_) * y;
        auto* row = reinterpret_cast<uint32_t*>(target + static_cast<size_t>(targetStride) * y);
        switch (layout_) {
            case Layout::Argb32:
                Pixels::PremultiplyRow(reinterpret_cast<const uint32_t*>(source), row, width);
                break;
            case Layout::Rgb24:
                Pixels::Bgr24ToXrgbRow(source, row, width);
                break;
            case Layout::Indexed8:
                Pixels::Indexed8Row(source, row, width, table);
                break;
            case Layout::Indexed1:
                Pixels::Indexed1Row(source, row, width, table);
                break;
        }
    }
    cairo_surface_mark_dirty(surface_);
    surfaceCurrent_ = true;
}

// Copies only the area the surface covers; pixels beyond it keep their values. The surface stays
// current, so later painting uses it as drawn and not a version rounded by the conversion.
void CairoBitmap::SurfaceToPixels() {
    pixelsCurrent_ = true;
    pristine_ = false;
    // Nothing to copy back: indexed images are never drawn into, so their buffer already holds the
    // content.
    if (surface_ == nullptr || (layout_ != Layout::Argb32 && layout_ != Layout::Rgb24)) {
        return;
    }
    uint8_t* pixels = PixelStore();
    if (pixels == nullptr) {
        return;
    }
    cairo_surface_flush(surface_);
    const uint8_t* source = cairo_image_surface_get_data(surface_);
    int sourceStride = cairo_image_surface_get_stride(surface_);
    uint32_t width = SurfaceWidth();
    uint32_t height = SurfaceHeight();
    for (uint32_t y = 0; y < height; ++y) {
        auto* row =
            reinterpret_cast<const uint32_t*>(source + static_cast<size_t>(sourceStride) * y);
        uint8_t* target = pixels + static_cast<size_t>(stride_) * y;
        if (layout_ == Layout::Argb32) {
            Pixels::UnpremultiplyRow(row, reinterpret_cast<uint32_t*>(target), width);
        } else {
            Pixels::XrgbToBgr24Row(row, target, width);
        }
    }
}

// For reading only: drawing into this surface would not mark the pixels stale, and a later Lock
// would miss it. The bitmap keeps ownership, and no reference is added for the caller.
cairo_surface_t* CairoBitmap::PaintSurface() {
    if (!EnsureSurface()) {
        return nullptr;
    }
    if (!surfaceCurrent_) {
        PixelsToSurface();
    }
    return surface_;
}

cairo_surface_t* CairoBitmap::DrawingTarget() {
    // Indexed layouts are refused because SurfaceToPixels has no way to turn drawn colours back
    // into indices.
    if (layout_ != Layout::Argb32 && layout_ != Layout::Rgb24) {
        return nullptr;
    }
    if (!EnsureSurface()) {
        return nullptr;
    }
    // Earlier pixels are brought in first, so that new drawing lands on top of them.
    if (!surfaceCurrent_) {
        PixelsToSurface();
    }
    // Marked when the surface is handed out, before anything is drawn. A Lock in between makes the
    // pixels current again, so drawing after it must ask for the target anew or the change goes
    // unnoticed.
    pixelsCurrent_ = false;
    ++generation_;
    return surface_;
}

}  // namespace Graphics
