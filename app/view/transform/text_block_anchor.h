#pragma once

#include <cstdint>

#include "app/view/transform/matrix_anchor.h"
#include "app/view/transform/transformer.h"

namespace Core {
class TextBlock;
}

// A handle of a text block's frame. It stands on a segment of the block's outline (an edge, or
// one corner as a segment of one point) and is hit in a band 7.5 pixels around it. A drag
// leaves the block as it is: the handle works out where the drag would take the block (its
// target point, shared with the transformer) and the corners it would then have, which the
// frame shows and the release turns into the block's edit.
class TextBlockAnchor : public Anchor {
public:
    // `dragTarget` and `dragStart` are the transformer's, which outlives the handle.
    TextBlockAnchor(int32_t id, Math::Point* dragTarget, const Math::Point* dragStart)
        : Anchor(id), dragTarget_(dragTarget), dragStart_(dragStart) {}

    int32_t HitTest(const Math::Point& point, const Math::Matrix& viewMatrix,
                    float objectAngle) const override;
    int32_t BeginDrag(const Math::Point& point, const Math::Matrix& viewMatrix,
                      float objectAngle) override;
    // The handles are not drawn: the frame is.
    void Paint(Graphics::Surface&, const Graphics::PenPtr&, const Math::Matrix&, float) override {}
    // The top and bottom handles move the block.
    int32_t GetCursor() const override;

    // Takes the handle's segment from the block's corners (bottom-left, top-left, top-right,
    // bottom-right on the page); the block outlives the handle's use of it.
    virtual void PlaceOnCorners(const Core::TextBlock& block) = 0;
    // The size in percent that the drag gives the block; 0 for handles that do not scale.
    virtual float GetScalePercent() const { return 0.0f; }
    // The block's corners scaled to the percent; all zero for handles that do not scale.
    virtual Math::Tetragon GetScaledCorners(float percent) const;
    // Where the drag would put the block's corners.
    virtual Math::Tetragon GetPreviewCorners() const = 0;

    const Math::Point& GetSegmentStart() const noexcept { return segmentStart_; }
    const Math::Point& GetSegmentEnd() const noexcept { return segmentEnd_; }

protected:
    // The block's corners now.
    Math::Tetragon Corners() const;
    // The pointer's offset from the press.
    Math::Point Offset(const Math::Point& point) const;

    const Core::TextBlock* block_ = nullptr;
    Math::Point* dragTarget_;
    const Math::Point* dragStart_;
    Math::Point segmentStart_;
    Math::Point segmentEnd_;
};

// The middle of the top or bottom edge: moves the block. Its target is the new top-left corner.
class MoveTextBlockAnchor final : public TextBlockAnchor {
public:
    using TextBlockAnchor::TextBlockAnchor;
    void Drag(const Math::Point& point) override;
    void PlaceOnCorners(const Core::TextBlock& block) override;
    Math::Tetragon GetPreviewCorners() const override;
};

// The middle of the right or left edge: changes the block's width, the other edge kept. Its
// target is the pointer.
class StretchTextBlockAnchor final : public TextBlockAnchor {
public:
    using TextBlockAnchor::TextBlockAnchor;
    void Drag(const Math::Point& point) override;
    void PlaceOnCorners(const Core::TextBlock& block) override;
    float GetScalePercent() const override;
    Math::Tetragon GetScaledCorners(float percent) const override;
    Math::Tetragon GetPreviewCorners() const override;
};

// A corner: scales the block uniformly, the opposite corner kept, or from the outer third of
// its square turns it about its centre. Its target is the dragged corner, or while turning the
// turned top-left corner.
class ScaleRotateTextBlockAnchor final : public TextBlockAnchor {
public:
    ScaleRotateTextBlockAnchor(int32_t id, Math::Point* dragTarget, const Math::Point* dragStart)
        : TextBlockAnchor(id, dragTarget, dragStart), zones_(id, nullptr) {}

    int32_t HitTest(const Math::Point& point, const Math::Matrix& viewMatrix,
                    float objectAngle) const override;
    int32_t BeginDrag(const Math::Point& point, const Math::Matrix& viewMatrix,
                      float objectAngle) override;
    void Drag(const Math::Point& point) override;
    void EndDrag() override;
    bool IsRotating() const override { return rotating_; }
    void PlaceOnCorners(const Core::TextBlock& block) override;
    float GetScalePercent() const override;
    Math::Tetragon GetScaledCorners(float percent) const override;
    Math::Tetragon GetPreviewCorners() const override;

    // The turn of the running drag in degrees, counter-clockwise on the page.
    float GetPreviewAngle() const noexcept { return previewAngle_; }

private:
    // The corner the handle stands on, in the corners' numbering.
    int CornerIndex() const;
    Math::Tetragon TurnedCorners() const;

    // The rotation zones are those of a matrix rotate handle of the same id on the corner.
    RotateMatrixAnchor zones_;
    bool rotating_ = false;
    float previewAngle_ = 0.0f;
};
