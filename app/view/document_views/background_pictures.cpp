/*
 * Holds one process-wide slot for each of two pictures and turns PNG files into images that can
 * fill them. The slots start null and are handed out by reference, so an assignment through the
 * accessor replaces the picture for later callers. The loader does not touch the slots; its caller
 * decides where the result goes.
 */
#include "app/view/document_views/background_pictures.h"

#include <cairo.h>

#include <cstring>

#include "engine/render/graphics/cairo_bitmap.h"
#include "engine/render/graphics/cairo_image.h"

std::shared_ptr<Graphics::Image>& BackgroundPictures::Picture() {
    static std::shared_ptr<Graphics::Image> picture;
    return picture;
}

std::shared_ptr<Graphics::Image>& BackgroundPictures::Strip() {
    static std::shared_ptr<Graphics::Image> strip;
    return strip;
}

std::shared_ptr<Graphics::Image> BackgroundPictures::LoadPng(const std::filesystem::path& path) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        // On failure cairo still returns a surface object, one in an error state, and destroying
        // it is allowed.
        cairo_surface_destroy(png);
        return nullptr;
    }
    cairo_surface_flush(png);
    const int width = cairo_image_surface_get_width(png);
    const int height = cairo_image_surface_get_height(png);
    // Both formats the reader gives keep 32-bit pixels; the pictures are opaque, so the
    // premultiplied store is the straight one.
    auto bitmap =
        Graphics::CairoBitmap::Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                      Graphics::CairoBitmap::Layout::Argb32);
    const cairo_format_t format = cairo_image_surface_get_format(png);
    const bool usable = format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24;
    std::shared_ptr<Graphics::Image> image;
    if (bitmap && bitmap->IsValid() && usable) {
        const Graphics::LockedBits bits = bitmap->Lock(true);
        if (bits.second != nullptr) {
            const unsigned char* source = cairo_image_surface_get_data(png);
            const int sourceStride = cairo_image_surface_get_stride(png);
            // Rows are copied one by one because the two strides may differ; only width * 4 bytes
            // of each are pixels.
            for (int y = 0; y < height; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(bits.second + y * bits.first);
                std::memcpy(row, source + y * sourceStride, static_cast<size_t>(width) * 4);
                if (format == CAIRO_FORMAT_RGB24) {
                    for (int x = 0; x < width; ++x) {
                        // Cairo leaves the top byte of an RGB24 pixel undefined. Setting it makes
                        // the pixel opaque: 0x00336699 becomes 0xFF336699.
                        row[x] |= 0xFF000000u;
                    }
                }
            }
            bitmap->Unlock();
            image = std::make_shared<Graphics::CairoImage>(bitmap);
        }
    }
    cairo_surface_destroy(png);
    return image;
}
