#pragma once

#include <cairo.h>

#include <memory>

#include "engine/render/graphics/cairo_bitmap.h"
#include "engine/render/graphics/image.h"

namespace Graphics {

// The image over the drawing library: its pixels live in a shared CairoBitmap, so copies of
// the wrapper, texture brushes and image-backed surfaces share one pixel store.
class CairoImage : public Image {
public:
    // A zeroed raster of that size in the layout of the format code (any unknown code gives
    // 32-bit ARGB and is kept as given); 1-bit formats get black and white, 8-bit formats
    // the grey ramp as palette.
    CairoImage(uint32_t width, uint32_t height, int32_t format);
    // Wraps an existing pixel store; the format code follows its layout.
    explicit CairoImage(std::shared_ptr<CairoBitmap> bitmap);
    ~CairoImage() override = default;

    void SetPalette(std::shared_ptr<Palette> palette) override;
    uint32_t GetWidth() const override;
    uint32_t GetHeight() const override;
    void SetResolution(float dpiX, float dpiY) override;
    float GetHorizontalResolution() const override;
    float GetVerticalResolution() const override;
    void Save(const std::filesystem::path& path) override;
    LockedBits LockBits(bool write) override;
    void UnlockBits() override;

    const std::shared_ptr<CairoBitmap>& GetBitmap() const { return bitmap_; }
    cairo_status_t GetLastStatus() const;

    // A new opaque surface of the image with transparent parts over white; the caller owns
    // it. Null without pixels.
    cairo_surface_t* CreateOpaqueSurface() const;

private:
    std::shared_ptr<CairoBitmap> bitmap_;
};

}  // namespace Graphics
