#pragma once

#include <cairo.h>

#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/render/graphics/cairo_bitmap.h"
#include "engine/render/graphics/path_data.h"
#include "engine/render/graphics/region_shape.h"
#include "engine/render/graphics/surface.h"
#include "engine/render/graphics/vector_glyph_font.h"

namespace Graphics {

class CairoBrush;

class CairoImage;
class ColorAdjustments;

// The surface over the drawing library, of one of three kinds:
// - on-screen, over a caller's context (a window or a printer): it draws on that context's
//   target, in the context's user space, inside its clip; the caller keeps the context alive;
// - image-backed, drawing into an image's pixels (32-bit ARGB and 24-bit RGB images; other
//   formats cannot be drawn into, and every drawing operation then does nothing);
// - off-screen, made by CreateCompatibleSurface, owning a surface like its creator's.
// Every operation holds the surface's recursive lock. Failures of the drawing library are
// recorded as the last status and never reported further.
class CairoSurface : public Surface {
public:
    CairoSurface(cairo_t* context, const Math::Size& size,
                 const Math::Size& resolution = Math::Size(96.0f, 96.0f));
    explicit CairoSurface(const CairoImage& image);
    ~CairoSurface() override;

    using Surface::CreateCompatibleSurface;
    using Surface::Resize;

    void ApplyTransform() override;
    std::unique_ptr<Surface> CreateCompatibleSurface(const Math::Size& size) override;
    void Resize(const Math::Size& size, Surface* reference) override;
    Math::Size GetPixelSize() override;
    Math::Size GetPhysicalSize() override;
    Math::Size GetResolution() override;
    void SaveState() override;
    void RestoreState() override;
    PenPtr CreatePen(uint32_t argb, float width) override;
    PenPtr CreatePen(const BrushPtr& brush, float width) override;
    BrushPtr CreateBrush(uint32_t argb) override;
    void SetFont(const std::u16string& family, float size) override;

    void FillDrawRectangle(const Math::Rectangle& rectangle, const PenPtr& pen,
                           const BrushPtr& brush, const Math::Matrix& matrix) override;
    void FillRectangle(const Math::Rectangle& rectangle, const BrushPtr& brush,
                       const Math::Matrix& matrix) override;
    void DrawRectangle(const Math::Rectangle& rectangle, const PenPtr& pen,
                       const Math::Matrix& matrix) override;
    void PaintRectangle(const Math::Rectangle& rectangle) override;
    void FillDrawEllipse(const Math::Rectangle& rectangle, const PenPtr& pen, const BrushPtr& brush,
                         const Math::Matrix& matrix) override;
    void FillEllipse(const Math::Rectangle& rectangle, const BrushPtr& brush,
                     const Math::Matrix& matrix) override;
    void DrawEllipse(const Math::Rectangle& rectangle, const PenPtr& pen,
                     const Math::Matrix& matrix) override;
    void PaintEllipse(const Math::Rectangle& rectangle) override;
    void FillDrawRoundRectangle(const Math::Rectangle& rectangle, float radius, const PenPtr& pen,
                                const BrushPtr& brush, const Math::Matrix& matrix) override;
    void DrawRoundRectangle(const Math::Rectangle& rectangle, float radius, const PenPtr& pen,
                            const Math::Matrix& matrix) override;
    void FillDrawConcaveRectangle(const Math::Rectangle& rectangle, float depth, const PenPtr& pen,
                                  const BrushPtr& brush, const Math::Matrix& matrix) override;
    void FillDrawTetragon(const Math::Tetragon& tetragon, const PenPtr& pen, const BrushPtr& brush,
                          const Math::Matrix& matrix) override;
    void DrawTetragon(const Math::Tetragon& tetragon, const PenPtr& pen,
                      const Math::Matrix& matrix) override;
    void DrawLine(const Math::Point& from, const Math::Point& to, const PenPtr& pen,
                  const Math::Matrix& matrix) override;
    void DrawLine(const Math::Point& from, const Math::Point& to) override;
    void FillPolygon(std::span<const Math::Point> points, const BrushPtr& brush,
                     const Math::Matrix& matrix) override;
    void DrawPolygon(std::span<const Math::Point> points, const PenPtr& pen,
                     const Math::Matrix& matrix) override;
    void PaintPolygon(std::span<const Math::Point> points) override;
    void FillRegion(const Region& region, const BrushPtr& brush,
                    const Math::Matrix& matrix) override;
    void InvertTetragon(const Math::Tetragon& tetragon, const Math::Matrix& matrix) override;
    void InvertRectangle(const Math::Rectangle& rectangle, const Math::Matrix& matrix) override;
    void InvertRegion(const Region& region, const Math::Matrix& matrix) override;
    void DrawText(const std::u16string& text, const Math::Rectangle& layout) override;
    void DrawText(const std::u16string& text) override;
    void DrawPath(const Path& path) override;
    void FillPath(const Path& path) override;
    // Composites kept masks of the glyphs (see GlyphMaskCache); glyphs too large for a mask
    // are filled together as one path.
    void FillGlyphs(std::span<const PlacedGlyph> glyphs) override;
    void DrawMaskedImage(const ImagePtr& image, const ImagePtr& mask,
                         const ImageAttributesPtr& attributes) override;
    void DrawImage(const ImagePtr& image, const ImageAttributesPtr& attributes) override;
    void DrawMaskedImage(const ImagePtr& image, const ImagePtr& mask) override;
    void DrawImage(const ImagePtr& image) override;
    void SetClip(const Region& region, CombineMode mode) override;
    void SetClip(const Path& path, CombineMode mode) override;
    void SetClip(const Path& path, CombineMode mode, const Math::Matrix& matrix) override;
    void ResetClip() override;
    std::shared_ptr<Region> GetClip() override;
    void Clear(uint32_t argb) override;
    Math::Size MeasureText(const std::u16string& family, float size,
                           const std::u16string& text) override;
    Math::Size MeasureText(const std::u16string& text) override;
    bool StretchCopyTo(Surface& target, const Math::Size& targetSize, const Math::Size& sourceSize,
                       const Math::Matrix& targetMatrix, const Math::Matrix& sourceMatrix) override;
    bool CopyTo(Surface& target, const Math::Size& size, const Math::Matrix& targetMatrix,
                const Math::Matrix& sourceMatrix) override;
    void SetHighQualityInterpolation(bool highQuality) override;
    bool IsHighQualityInterpolation() override;
    void SetAntialiasing(bool antialias) override;
    bool IsAntialiasing() override;
    void ConvertToBlackAndWhite(int32_t mode) override;

    bool IsOffScreen() const { return kind_ == Kind::OffScreen; }
    // The drawing library's surface drawn on; null when there is none.
    cairo_surface_t* GetTarget() const { return target_; }
    cairo_status_t GetLastStatus() const { return lastStatus_; }

private:
    enum class Kind { OnScreen, OffScreen, ImageBacked };
    enum class Smoothing { Default, None, AntiAlias };
    enum class Interpolation { Default, Nearest, HighQuality };
    using MaskPtr = std::shared_ptr<cairo_surface_t>;

    struct SavedState {
        Math::Matrix matrix;
        float strokeAlpha;
        float fillAlpha;
        int32_t blendMode;
        Smoothing smoothing;
        Interpolation interpolation;
        bool pixelOffsetHalf;
        RegionShape::Ptr clip;
        MaskPtr clipMask;
        uint64_t contextEpoch;
    };

    class DrawScope;
    struct TextLine;

    // Off-screen, without target yet.
    CairoSurface();

    void AdoptTarget(cairo_surface_t* target);
    void BuildContext();
    void CheckContext();
    void SetPixelOffsetHalf(bool half);
    cairo_matrix_t DeviceToTarget() const;
    bool UserToTarget(const Math::Matrix* extra, cairo_matrix_t& out) const;
    void ApplyClip();
    void ApplyClipTo(cairo_t* cr, double offsetX, double offsetY) const;
    void CombineClip(CombineMode mode, RegionShape::Ptr deviceShape);
    int TargetWidth() const;
    int TargetHeight() const;
    cairo_filter_t ImageFilter() const;
    cairo_antialias_t Antialias() const;

    void FillData(const PathData& data, bool winding, const Brush* brush);
    void StrokeData(const PathData& data, const Pen* pen, const cairo_matrix_t& userToTarget);
    void FillAndStroke(const PathData& data, bool winding, const Math::Matrix* extra,
                       const Pen* pen, const Brush* brush, bool strokeFirst, bool antialias);
    void InvertData(PathData deviceData);

    // Paints source (premultiplied, w x h) into the user rectangle (0, 0, dw, dh), with an
    // alpha and, for blend modes 1 to 11, blended with the pixels under it.
    void CompositeSurface(cairo_surface_t* source, double dw, double dh, double alpha, int32_t mode,
                          cairo_filter_t filter);
    void BlendOntoTarget(cairo_surface_t* source, double dw, double dh, double alpha, int32_t mode,
                         cairo_filter_t filter);
    // The image's pixels with colour adjustments, cached for the next call; borrowed.
    cairo_surface_t* AdjustedSurface(const std::shared_ptr<CairoBitmap>& bitmap,
                                     const std::shared_ptr<ColorAdjustments>& adjustments);
    // The image with the mask's brightness as its alpha; the caller owns it. Null on failure.
    cairo_surface_t* CombineWithMask(CairoBitmap& image, const CairoImage& mask,
                                     const ColorAdjustments* adjustments);
    void DrawMasked(const ImagePtr& image, const ImagePtr& mask,
                    const std::shared_ptr<ColorAdjustments>& adjustments, bool useFillAlpha);

    // Shows the glyphs through the outline font, in runs of one glyph size and direction;
    // those it cannot place join `unshown` as paths.
    void ShowOutlineGlyphs(std::span<const PlacedGlyph> glyphs, const cairo_matrix_t& userToTarget,
                           const CairoBrush& brush, PathData& unshown);
    std::vector<TextLine> LayoutText(cairo_scaled_font_t* font, const std::u16string& text,
                                     double width, double height) const;
    bool CopyInto(CairoSurface& target, const Math::Size& targetSize, const Math::Size& sourceSize,
                  const Math::Matrix& targetMatrix, const Math::Matrix& sourceMatrix, bool stretch);

    Kind kind_;
    cairo_surface_t* target_ = nullptr;
    cairo_t* cr_ = nullptr;
    std::shared_ptr<CairoBitmap> bitmap_;
    cairo_matrix_t base_;
    PathData baseClip_{true};
    bool hasBaseClip_ = false;
    Math::Size resolution_{96.0f, 96.0f};

    Smoothing smoothing_ = Smoothing::Default;
    Interpolation interpolation_ = Interpolation::Default;
    bool pixelOffsetHalf_ = true;
    RegionShape::Ptr clip_;
    MaskPtr clipMask_;
    std::vector<SavedState> stack_;
    uint64_t contextEpoch_ = 0;

    // One converted image kept for the next draw of the same pixels and adjustments.
    std::weak_ptr<CairoBitmap> adjustedBitmap_;
    uint64_t adjustedGeneration_ = 0;
    std::weak_ptr<ColorAdjustments> adjustedBy_;
    uint64_t adjustedByGeneration_ = 0;
    MaskPtr adjusted_;

    // Text on a PDF, PostScript or SVG target: its outlines as glyphs of one font.
    std::unique_ptr<VectorGlyphFont> outlineFont_;

    cairo_status_t lastStatus_ = CAIRO_STATUS_SUCCESS;
    mutable std::recursive_mutex mutex_;
};

}  // namespace Graphics
