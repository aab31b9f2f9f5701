#pragma once

#include <memory>

#include "engine/base/geometry/rectangle.h"
#include "engine/render/colour/pattern.h"

namespace Core {

class PageElementSequence;
class PageResources;
class PatternContentLoader;

// Tiling pattern (type 1): a cell of page content repeated every XStep and YStep. Coloured
// patterns paint with the colours of their content, uncoloured ones with the colour given to
// CreateBrush.
class PatternTiling final : public Pattern {
public:
    // Cells larger than this many pixels along a side are drawn at a smaller scale.
    static constexpr int32_t kMaxCellPixels = 2048;
    // A box up to this many steps wide (or tall) has the tiles before the cell that reach into
    // it drawn there too; a larger one draws the cell once.
    static constexpr double kMaxOverlappingTiles = 8.0;

    explicit PatternTiling(std::shared_ptr<PatternContentLoader> contentLoader = nullptr);
    ~PatternTiling() override;

    // The matrix, "PaintType", "TilingType", "BBox", "XStep", "YStep", then the "Resources"
    // (an empty set without them) and the cell's content through the content loader.
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    // Drops the resources and the content; a later load builds them again.
    void DoUnload() override;
    int32_t GetPatternType() const override { return kTiling; }
    int32_t GetPaintType() const override { return paintType_; }
    // The cell's content into the context.
    void Paint(DrawContext* context, const std::atomic<bool>& stop) override;
    // A texture of one cell, XStep by YStep from the BBox's lower-left corner and clipped to
    // the BBox, repeated by the brush. The cell has one pixel per unit where pattern space
    // meets the device at that scale, and otherwise follows the device resolution the brush's
    // final matrix gives, within kMaxCellPixels; its pixels always span exactly one step, so
    // that the tiles meet without drift. None for a step of zero or when patterns drawn
    // inside one another nest too deeply.
    std::shared_ptr<Graphics::Brush> CreateBrush(DrawContext* context, uint32_t argb) override;

    const Math::Rectangle& GetBoundingBox() const noexcept { return boundingBox_; }
    float GetXStep() const noexcept { return xStep_; }
    float GetYStep() const noexcept { return yStep_; }
    int32_t GetTilingType() const noexcept { return tilingType_; }
    PageElementSequence* GetContent() const noexcept { return content_.get(); }
    PageResources* GetResources() const noexcept { return resources_.get(); }

private:
    std::shared_ptr<PatternContentLoader> contentLoader_;
    int32_t paintType_ = kColored;
    int32_t tilingType_ = 1;
    Math::Rectangle boundingBox_;
    float xStep_ = 0.0f;
    float yStep_ = 0.0f;
    std::unique_ptr<PageResources> resources_;
    // Shared with the brushes made of it, which may render the cell again after an unload.
    std::shared_ptr<PageElementSequence> content_;
};

}  // namespace Core
