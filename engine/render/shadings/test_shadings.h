#pragma once

// Test support: shadings and patterns loaded from a small file through the document's
// repositories, a page-sized canvas to draw them on, and a surface that counts its drawing
// calls.

#include <cairo.h>

#include <cstdio>
#include <map>
#include <span>
#include <memory>
#include <string>

#include "engine/page/elements/draw_context.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/test_object_file.h"
#include "engine/render/colour/test_started_engine.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/graphics_test_support.h"
#include "engine/render/shadings/shading_factory.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core::Testing {

// A stream object body with the dictionary entries and the data.
inline std::string StreamBody(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// The objects in a file with a repository that makes the real shading and pattern classes.
class ShadingFile {
public:
    explicit ShadingFile(const std::map<uint32_t, std::string>& objects,
                         std::shared_ptr<PatternContentLoader> loader = nullptr)
        : objects_(objects),
          repository_(objects_.File(),
                      std::make_shared<ShadingResourceFactory>(std::move(loader))) {}

    Repository& GetRepository() { return repository_; }
    std::shared_ptr<Shading> GetShading(uint32_t number) {
        PDFObjectReference reference(number, 0);
        return repository_.GetShading(&reference);
    }
    std::shared_ptr<Pattern> GetPattern(uint32_t number) {
        PDFObjectReference reference(number, 0);
        return repository_.GetPattern(&reference);
    }

private:
    ObjectFile objects_;
    Repository repository_;
};

// Counts the drawing calls that paint something.
class CountingSurface final : public Graphics::CairoSurface {
public:
    explicit CountingSurface(const Graphics::CairoImage& image) : CairoSurface(image) {}

    void FillRectangle(const Math::Rectangle& rectangle, const Graphics::BrushPtr& brush,
                       const Math::Matrix& matrix) override {
        ++calls;
        CairoSurface::FillRectangle(rectangle, brush, matrix);
    }
    void DrawEllipse(const Math::Rectangle& rectangle, const Graphics::PenPtr& pen,
                     const Math::Matrix& matrix) override {
        ++calls;
        CairoSurface::DrawEllipse(rectangle, pen, matrix);
    }
    void FillPolygon(std::span<const Math::Point> points, const Graphics::BrushPtr& brush,
                     const Math::Matrix& matrix) override {
        ++calls;
        CairoSurface::FillPolygon(points, brush, matrix);
    }
    void FillPath(const Graphics::Path& path) override {
        ++calls;
        CairoSurface::FillPath(path);
    }
    void Clear(uint32_t argb) override {
        ++calls;
        CairoSurface::Clear(argb);
    }

    long calls = 0;
};

// A white page-sized image with a surface whose user space is the page's: y up, one unit per
// pixel (or `scale` pixels).
class Canvas {
public:
    Canvas(int width, int height, float scale = 1.0f)
        : width_(width),
          height_(height),
          image_(
              std::make_shared<Graphics::CairoImage>(width, height, Graphics::kImageFormatArgb32)),
          surface_(*image_) {
        surface_.Clear(0xFFFFFFFFu);
        surface_.Transform() = PageMatrix(scale);
        surface_.calls = 0;
    }

    Math::Matrix PageMatrix(float scale) const {
        return Math::Matrix::MatrixFromCoefficients(scale, 0.0f, 0.0f, -scale, 0.0f,
                                                    static_cast<float>(height_));
    }
    CountingSurface& Surface() { return surface_; }
    DrawContext Context(const Math::Rectangle& area = Math::Rectangle()) {
        return DrawContext(&surface_, area, true);
    }
    // The straight ARGB of the pixel with the device coordinates.
    uint32_t Pixel(int x, int y) {
        return GraphicsTest::PixelAt(image_->GetBitmap()->DrawingTarget(), x, y);
    }
    // The pixel under the page point.
    uint32_t At(float x, float y) {
        Math::Point p(x, y);
        surface_.GetTransform().TransformPoint(p);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::shared_ptr<Graphics::CairoImage>& Image() const { return image_; }

private:
    int width_;
    int height_;
    std::shared_ptr<Graphics::CairoImage> image_;
    CountingSurface surface_;
};

// The y-up rectangle of a PDF "re": corner and size, any sign.
inline Math::Rectangle Rect(double x, double y, double width, double height) {
    Math::Rectangle r(static_cast<float>(x), static_cast<float>(y + height),
                      static_cast<float>(x + width), static_cast<float>(y));
    r.Normalize();
    return r;
}

// The rectangle with the corner and size as FillRectangle takes it (top the smaller y).
inline Math::Rectangle FillRect(float x, float y, float width, float height) {
    return Math::Rectangle(x, std::min(y, y + height), x + width, std::max(y, y + height));
}

inline int Red(uint32_t argb) {
    return static_cast<int>((argb >> 16) & 0xFF);
}
inline int Green(uint32_t argb) {
    return static_cast<int>((argb >> 8) & 0xFF);
}
inline int Blue(uint32_t argb) {
    return static_cast<int>(argb & 0xFF);
}

}  // namespace Core::Testing
