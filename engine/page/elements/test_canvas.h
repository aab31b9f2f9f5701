#pragma once

// Test support: a small white image with a surface over it whose transform puts page space
// (y up, one unit per pixel) on it, and pixel reads in page coordinates.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/page/elements/draw_context.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/graphics_test_support.h"

namespace Core::Testing {

class Canvas {
public:
    explicit Canvas(int width = 40, int height = 40, float scale = 1.0f)
        : width_(width),
          height_(height),
          image(
              std::make_shared<Graphics::CairoImage>(width, height, Graphics::kImageFormatArgb32)),
          surface(std::make_unique<Graphics::CairoSurface>(*image)) {
        surface->Clear(0xFFFFFFFFu);
        surface->Transform() = Math::Matrix::MatrixFromCoefficients(scale, 0.0f, 0.0f, -scale, 0.0f,
                                                                    static_cast<float>(height));
    }

    DrawContext Context() { return DrawContext(surface.get(), Math::Rectangle(), false); }

    // 0xAARRGGBB of the device pixel at column x, row y counted from the top.
    uint32_t Device(int x, int y) {
        return GraphicsTest::PixelAt(image->GetBitmap()->PaintSurface(), x, y);
    }
    // The device pixel that holds the page point (x, y) at scale 1.
    uint32_t At(float x, float y) {
        return Device(static_cast<int>(x), static_cast<int>(static_cast<float>(height_) - y));
    }
    // The pixel's RGB without alpha.
    uint32_t Rgb(float x, float y) { return At(x, y) & 0xFFFFFFu; }

    // Empty when the pixels match the golden image beside the tests within the tolerance.
    std::string CompareWithGolden(const std::string& name, int tolerance) {
        return GraphicsTest::CompareWithGolden(image->GetBitmap()->PaintSurface(), name, tolerance);
    }

    int width_;
    int height_;
    std::shared_ptr<Graphics::CairoImage> image;
    std::unique_ptr<Graphics::CairoSurface> surface;
};

}  // namespace Core::Testing
