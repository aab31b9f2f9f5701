#pragma once

// Test support: PNG pictures of pages as pixels, and how far two of them differ.

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace PictureMeasure {

// A pixel differs when a channel differs by more than this.
constexpr int kChannelLimit = 32;
// Ink is a pixel with a channel below this.
constexpr int kInkLevel = 200;

// A decoded PNG, one 0xAARRGGBB value per pixel; width 0 when the file could
// not be read.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

inline Picture ReadPng(const std::filesystem::path& path) {
    Picture picture;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        picture.width = cairo_image_surface_get_width(surface);
        picture.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
        picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
        for (int y = 0; y < picture.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = 0; x < picture.width; ++x) {
                picture.pixels[static_cast<size_t>(y) * picture.width + x] =
                    opaque ? (row[x] | 0xFF000000u) : row[x];
            }
        }
    }
    cairo_surface_destroy(surface);
    return picture;
}

// The share of the pixels of the area both pictures cover that differ by more
// than the limit in a colour channel. Pictures of the same page may differ by a
// pixel in size where the renderers round the page's size differently; the rest
// is not compared.
inline double DifferingShare(const Picture& a, const Picture& b) {
    const int width = std::min(a.width, b.width);
    const int height = std::min(a.height, b.height);
    if (width <= 0 || height <= 0) {
        return 1.0;
    }
    int64_t differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = a.pixels[static_cast<size_t>(y) * a.width + x];
            const uint32_t q = b.pixels[static_cast<size_t>(y) * b.width + x];
            for (int shift : {0, 8, 16}) {
                const int d =
                    static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
                if (std::abs(d) > kChannelLimit) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(width) * height);
}

// The share of the picture's pixels that are ink: some channel darker than
// kInkLevel.
inline double InkShare(const Picture& picture) {
    if (picture.pixels.empty()) {
        return 0.0;
    }
    int64_t ink = 0;
    for (const uint32_t p : picture.pixels) {
        if (((p >> 16) & 0xFF) < kInkLevel || ((p >> 8) & 0xFF) < kInkLevel ||
            (p & 0xFF) < kInkLevel) {
            ++ink;
        }
    }
    return static_cast<double>(ink) / static_cast<double>(picture.pixels.size());
}

}  // namespace PictureMeasure
