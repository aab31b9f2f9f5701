#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/size.h"
#include "engine/base/geometry/tetragon.h"
#include "engine/base/geometry/transformer.h"
#include "engine/render/graphics/brush.h"
#include "engine/render/graphics/font.h"
#include "engine/render/graphics/image.h"
#include "engine/render/graphics/image_attributes.h"
#include "engine/render/graphics/non_copyable.h"
#include "engine/render/graphics/path.h"
#include "engine/render/graphics/pen.h"
#include "engine/render/graphics/region.h"

namespace Graphics {

using PenPtr = std::shared_ptr<Pen>;
using BrushPtr = std::shared_ptr<Brush>;
using ImagePtr = std::shared_ptr<Image>;
using ImageAttributesPtr = std::shared_ptr<ImageAttributes>;

// A glyph outline to fill and where: the matrix maps the outline's space to user space.
struct PlacedGlyph {
    std::shared_ptr<const Path> outline;
    Math::Matrix matrix;
};

// The one drawing target of the program: page content, annotations, widgets, thumbnails and
// page images reach a window, a printer or a bitmap through it.
//
// Coordinates are floats in the current user space; the surface matrix maps user space to
// device pixels. A matrix argument applies to the operation's geometry before the surface
// matrix, which itself stays unchanged. Colours are ARGB. Rectangles of the rectangle,
// ellipse and text operations are window rectangles (x = left, y = top); the rounded and
// concave rectangles take PDF rectangles (y = bottom). A null pen or brush skips the part of
// an operation that needs it; so does a missing current pen, brush or font.
class Surface : public Math::ITransformer, NonCopyable {
public:
    explicit Surface(const Math::Size& size) : matrix_(this), size_(size) {}
    virtual ~Surface() = default;

    void ApplyTransform() override = 0;

    // A new off-screen surface like this one (caller owns), null when this one is off-screen.
    virtual std::unique_ptr<Surface> CreateCompatibleSurface(const Math::Size& size) = 0;
    std::unique_ptr<Surface> CreateCompatibleSurface() { return CreateCompatibleSurface(size_); }
    // Stores the size and resets the matrix to the identity.
    virtual void Resize(const Math::Size& size, Surface* reference);
    void Resize(float width, float height) { Resize(Math::Size(width, height), nullptr); }
    void Resize(uint32_t width, uint32_t height, Surface* reference) {
        Resize(Math::Size(static_cast<float>(width), static_cast<float>(height)), reference);
    }
    virtual Math::Size GetPixelSize() = 0;
    // In millimetres.
    virtual Math::Size GetPhysicalSize() = 0;
    // Dots per inch.
    virtual Math::Size GetResolution() = 0;

    // A copy of the matrix, without listener.
    virtual Math::Matrix GetTransform() const { return matrix_; }
    // Changes made through the reference reach the surface.
    virtual Math::Matrix& Transform() { return matrix_; }

    // Saves and restores the matrix, clip, drawing modes, strokeAlpha, fillAlpha and
    // blendMode together; they come in pairs.
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;

    virtual PenPtr CreatePen(uint32_t argb, float width) = 0;
    // A pen that strokes with the brush (a texture or gradient); a brush of another surface
    // family gives a pen of ARGB 0.
    virtual PenPtr CreatePen(const BrushPtr& brush, float width) = 0;
    virtual BrushPtr CreateBrush(uint32_t argb) = 0;
    // Under the colour lock the current pen keeps its colour and takes the rest from the
    // given one; without a current pen the given one becomes current.
    virtual void SetPen(PenPtr pen);
    virtual PenPtr GetPen() const { return pen_; }
    // Under the colour lock the current brush takes only the given brush's matrix.
    virtual void SetBrush(BrushPtr brush);
    virtual BrushPtr GetBrush() const { return brush_; }
    // Size in user-space units (pixels at the identity matrix).
    virtual void SetFont(const std::u16string& family, float size) = 0;

    virtual void FillDrawRectangle(const Math::Rectangle& rectangle, const PenPtr& pen,
                                   const BrushPtr& brush, const Math::Matrix& matrix) = 0;
    virtual void FillRectangle(const Math::Rectangle& rectangle, const BrushPtr& brush,
                               const Math::Matrix& matrix) = 0;
    virtual void DrawRectangle(const Math::Rectangle& rectangle, const PenPtr& pen,
                               const Math::Matrix& matrix) = 0;
    // Outlines with the current pen, then fills with the current brush.
    virtual void PaintRectangle(const Math::Rectangle& rectangle) = 0;
    virtual void FillDrawEllipse(const Math::Rectangle& rectangle, const PenPtr& pen,
                                 const BrushPtr& brush, const Math::Matrix& matrix) = 0;
    virtual void FillEllipse(const Math::Rectangle& rectangle, const BrushPtr& brush,
                             const Math::Matrix& matrix) = 0;
    virtual void DrawEllipse(const Math::Rectangle& rectangle, const PenPtr& pen,
                             const Math::Matrix& matrix) = 0;
    virtual void PaintEllipse(const Math::Rectangle& rectangle) = 0;
    // Antialiased; outlined first, then filled.
    virtual void FillDrawRoundRectangle(const Math::Rectangle& rectangle, float radius,
                                        const PenPtr& pen, const BrushPtr& brush,
                                        const Math::Matrix& matrix) = 0;
    virtual void DrawRoundRectangle(const Math::Rectangle& rectangle, float radius,
                                    const PenPtr& pen, const Math::Matrix& matrix) = 0;
    // The rectangle grown a little with its sides bowed inward by up to depth.
    virtual void FillDrawConcaveRectangle(const Math::Rectangle& rectangle, float depth,
                                          const PenPtr& pen, const BrushPtr& brush,
                                          const Math::Matrix& matrix) = 0;
    // Filled with the alternate rule, then outlined.
    virtual void FillDrawTetragon(const Math::Tetragon& tetragon, const PenPtr& pen,
                                  const BrushPtr& brush, const Math::Matrix& matrix) = 0;
    virtual void DrawTetragon(const Math::Tetragon& tetragon, const PenPtr& pen,
                              const Math::Matrix& matrix) = 0;
    virtual void DrawLine(const Math::Point& from, const Math::Point& to, const PenPtr& pen,
                          const Math::Matrix& matrix) = 0;
    virtual void DrawLine(const Math::Point& from, const Math::Point& to) = 0;
    // The winding rule.
    virtual void FillPolygon(std::span<const Math::Point> points, const BrushPtr& brush,
                             const Math::Matrix& matrix) = 0;
    virtual void DrawPolygon(std::span<const Math::Point> points, const PenPtr& pen,
                             const Math::Matrix& matrix) = 0;
    // Outlined with the current pen, then filled with the current brush, alternate rule.
    virtual void PaintPolygon(std::span<const Math::Point> points) = 0;
    virtual void FillRegion(const Region& region, const BrushPtr& brush,
                            const Math::Matrix& matrix) = 0;
    // Inverts the colours of the pixels, in whole pixels.
    virtual void InvertTetragon(const Math::Tetragon& tetragon, const Math::Matrix& matrix) = 0;
    virtual void InvertRectangle(const Math::Rectangle& rectangle, const Math::Matrix& matrix) = 0;
    virtual void InvertRegion(const Region& region, const Math::Matrix& matrix) = 0;
    // Centred in the layout rectangle, wrapped at its width, a line too long shortened in
    // the middle, with the current font and brush.
    virtual void DrawText(const std::u16string& text, const Math::Rectangle& layout) = 0;
    // With the top left of the text at the user-space origin.
    virtual void DrawText(const std::u16string& text) = 0;
    virtual void DrawPath(const Path& path) = 0;
    virtual void FillPath(const Path& path) = 0;
    // Fills each outline under its matrix with the current brush, one glyph after another;
    // a glyph may be moved by up to an eighth of a device pixel, to where it was drawn before.
    virtual void FillGlyphs(std::span<const PlacedGlyph> glyphs) = 0;

    // Images are placed with their top left at the origin, one pixel per user-space unit.
    virtual void DrawMaskedImage(const ImagePtr& image, const ImagePtr& mask,
                                 const ImageAttributesPtr& attributes) = 0;
    // Snapped outward to whole device pixels, with the attributes' colour adjustments.
    virtual void DrawImage(const ImagePtr& image, const ImageAttributesPtr& attributes) = 0;
    // These two use fillAlpha and blendMode.
    virtual void DrawMaskedImage(const ImagePtr& image, const ImagePtr& mask) = 0;
    virtual void DrawImage(const ImagePtr& image) = 0;

    // The region or path in user space, combined into the clip.
    virtual void SetClip(const Region& region, CombineMode mode) = 0;
    virtual void SetClip(const Path& path, CombineMode mode) = 0;
    // The path placed through the matrix, then the surface matrix; the matrix stays.
    virtual void SetClip(const Path& path, CombineMode mode, const Math::Matrix& matrix) = 0;
    virtual void ResetClip() = 0;
    // The clip as a new region in device coordinates.
    virtual std::shared_ptr<Region> GetClip() = 0;
    // Sets the pixels inside the clip to the colour.
    virtual void Clear(uint32_t argb) = 0;
    // The size of the text's box in a regular font of the family, size in points.
    virtual Math::Size MeasureText(const std::u16string& family, float size,
                                   const std::u16string& text) = 0;
    // The same with the current font; (0, 0) without one.
    virtual Math::Size MeasureText(const std::u16string& text) = 0;
    // Copies (0, 0, source size) of this surface to (0, 0, target size) of the target, each
    // placed by its matrix; true when done.
    virtual bool StretchCopyTo(Surface& target, const Math::Size& targetSize,
                               const Math::Size& sourceSize, const Math::Matrix& targetMatrix,
                               const Math::Matrix& sourceMatrix) = 0;
    virtual bool CopyTo(Surface& target, const Math::Size& size, const Math::Matrix& targetMatrix,
                        const Math::Matrix& sourceMatrix) = 0;
    virtual void SetHighQualityInterpolation(bool highQuality) = 0;
    virtual bool IsHighQualityInterpolation() = 0;
    virtual void SetAntialiasing(bool antialias) = 0;
    virtual bool IsAntialiasing() = 0;
    // Pixels whose mean of red, green and blue is at least 128 become white, the others black.
    virtual void ConvertToBlackAndWhite(int32_t mode) = 0;

    // The ellipse of the square around the centre, under the identity matrix.
    void DrawCircle(const Math::Point& centre, float radius, const PenPtr& pen);

    // The PDF graphics state values that travel with SaveState and RestoreState. fillAlpha
    // and blendMode act in the image operations that name them; colorLock in SetPen and
    // SetBrush.
    float strokeAlpha = 1.0f;
    float fillAlpha = 1.0f;
    bool colorLock = false;
    int32_t blendMode = 0;

protected:
    Math::Matrix matrix_;
    Math::Size size_;
    PenPtr pen_;
    BrushPtr brush_;
    std::shared_ptr<Font> font_;
};

}  // namespace Graphics
