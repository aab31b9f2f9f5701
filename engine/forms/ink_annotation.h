#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry/point.h"
#include "engine/forms/markup_annotation.h"

namespace Core {

class BorderStyle;

// The freehand annotation (/Subtype /Ink): strokes, each a polyline of page points, drawn with
// the annotation colour and the border style's width and dash. It builds its appearance from
// the strokes when the file gives none, when its rectangle or line width changes, and on
// request.
class InkAnnotation : public MarkupAnnotation {
public:
    using Stroke = std::vector<Math::Point>;

    // For loading.
    explicit InkAnnotation(Repository* repository);
    // A new annotation of the pencil: the strokes (shared, not copied), author, a Windows colour
    // value, line width and opacity; subject "Pencil".
    InkAnnotation(Repository* repository, std::vector<std::shared_ptr<Stroke>> strokes,
                  const std::string& author, int32_t color, float width, float opacity);

    // The markup entries, BS and InkList (false when it is missing, no array, holds a stroke
    // that is no array or a coordinate that is no number); the appearance built when the file
    // gives none (false without strokes then). A stroke with an odd count drops its last x.
    bool Load(const PDFObjectDictionary& dictionary, const PDFObjectReference* reference) override;
    // The markup protocol with Subtype /Ink, InkList and BS.
    std::unique_ptr<PDFObjectReference> Save(PDFObjectArray* annots,
                                             const PDFObjectReference* inReplyTo) override;
    // Moves and scales every point with the rectangle, then rebuilds the appearance. Along a
    // side of zero length the points only move.
    void SetRect(const Math::Rectangle& rect) override;
    virtual float GetLineWidth() const;

    // The strokes as a stroked path in a form over the rectangle; false without strokes.
    bool BuildAppearance();
    // The rectangle around the strokes, 12 larger on every side; false without points.
    bool FitRectToStrokes();
    // A new solid border style of the width; the appearance rebuilt.
    void SetLineWidth(float width);

    const std::vector<std::shared_ptr<Stroke>>& GetStrokes() const noexcept { return strokes_; }
    const std::shared_ptr<BorderStyle>& GetBorderStyle() const noexcept { return borderStyle_; }

protected:
    void CollectModelledKeys(std::vector<std::string_view>& keys) const override;

private:
    std::shared_ptr<BorderStyle> borderStyle_;
    std::vector<std::shared_ptr<Stroke>> strokes_;
};

}  // namespace Core
