#pragma once

#include <cstdint>
#include <memory>

#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/path_subpath.h"

namespace Graphics {
class Path;
}

namespace Core {

// A painted path (kind 7): its segments, the painting operator and whether W or W* made it a
// clipping path too. The clip itself lives in the clipping state; the path writes only its
// painting.
class VectorImage : public GraphicsObject {
public:
    enum PaintOperation : int32_t {
        None = 0,
        Stroke = 1,
        CloseStroke = 2,
        Fill = 3,
        EvenOddFill = 4,
        FillStroke = 5,
        EvenOddFillStroke = 6,
        CloseFillStroke = 7,
        CloseEvenOddFillStroke = 8,
    };

    explicit VectorImage(const GraphicsParameters& parameters) : GraphicsObject(parameters) {}
    ~VectorImage() override;

    // A copy with its own graphics parameters and segments.
    std::unique_ptr<VectorImage> Clone() const;

    // The element takes the segment; the container is made on first use.
    void AddPathElement(std::unique_ptr<CPath_Element> segment);
    void MoveTo(float x, float y);
    void LineTo(float x, float y);
    void AddRect(float x, float y, float width, float height);
    void AddRect(const Math::Rectangle& rectangle);
    void CurveTo(float x1, float y1, float x2, float y2, float x3, float y3);
    void CurveToV(float x2, float y2, float x3, float y3);
    void CurveToY(float x1, float y1, float x3, float y3);
    void ClosePath();
    // Four Bezier quarters around the rectangle's centre, from its right middle point
    // counter-clockwise, closed.
    void AddEllipse(const Math::Rectangle& rectangle);
    void AddEllipse(float x, float y, float width, float height);

    // Null until the first segment.
    CPE_Subpath* GetPath() const noexcept { return path_.get(); }
    // Maps the segments through the matrix in place.
    void MapPath(const Math::Matrix& matrix) {
        if (path_ != nullptr)
            path_ = path_->MappedSubpath(matrix);
    }
    int32_t GetPaintOperation() const noexcept { return paintOperation_; }
    void SetPaintOperation(int32_t operation) noexcept { paintOperation_ = operation; }
    bool IsClip() const noexcept { return clip_; }
    void SetClip(bool clip) noexcept { clip_ = clip; }
    bool IsEvenOddClip() const noexcept { return evenOddClip_; }
    void SetEvenOddClip(bool evenOdd) noexcept { evenOddClip_ = evenOdd; }

    // The segments as a new drawing path (alternate fill mode); `device` is the transform of
    // the surface it will be drawn on.
    std::shared_ptr<Graphics::Path> CreatePath(const Math::Matrix& device) const;
    // The same painting, clip flags and equal segments.
    bool IsSamePath(const VectorImage& other) const;

    // Paths are never hit: text and images are what the editor picks.
    bool HitTest(const Math::Point& point, PageElement*& hit) override;
    // The graphics state, the CTM inside q ... Q when it is not the identity, the segments and
    // the painting operator ("n" for an unknown one).
    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) override;
    // Throws COperation_Exception 58 for a painting operation outside 0 to 8.
    void DrawInternal(DrawContext* context, const CancelFlag& cancel) override;
    // The box of the defining points (curve control points included), grown by half the line
    // width and placed by the CTM; the null rectangle without points.
    Math::Rectangle GetBoundingBox() const override;
    int32_t GetType() const override { return kVectorImage; }
    void Accept(EditablePageElementVisitor& visitor) override;
    void Accept(PageElementVisitor& visitor) override;

private:
    bool clip_ = false;
    bool evenOddClip_ = false;
    std::unique_ptr<CPE_Subpath> path_;
    int32_t paintOperation_ = None;
};

}  // namespace Core
