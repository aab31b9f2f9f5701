#pragma once

#include <cstdint>

#include "app/view/transform/matrix_transformer.h"

namespace Core {
class GraphicsObject;
class RollableAction;
}  // namespace Core

// The frame of an image of the page content, over the image's placement matrix. The image
// changes only when the mouse is released: the release applies and records one matrix action
// (a move, scale or rotation), which the header/footer manager takes when the image is one of
// a header's or footer's.
class ImageTransformer : public AnchoredObjectsTransformer {
public:
    static constexpr int32_t kKind = kImage;

    // `image` belongs to the page content; `rotateHandles` chooses handles that also turn.
    ImageTransformer(Core::Document& document, int32_t pageIndex, Core::GraphicsObject& image,
                     bool rotateHandles);
    // An active frame refreshes the commands that act on the image, so that they let go of it.
    ~ImageTransformer() override;

    int32_t GetKind() const override { return kKind; }
    int32_t HitTest(const Math::Point& point) override;
    void OnMouseUp(const Math::Point& point, const Math::Rectangle& pageBox) override;
    void Paint(Graphics::Surface& surface) override;
    Math::Point GetCenter() const override;
    void SetActive(bool active) override;

    Core::GraphicsObject* GetImageElement() const noexcept { return image_; }
    // The crop frame clipped to the image, as the matrix that places the kept part.
    Math::Matrix GetCropMatrix() const;
    // The same part of the image as fractions of its unit square, y downward from its top.
    Math::Rectangle GetCropRectangle() const;

protected:
    // Offers the applied action to the header/footer manager; true when it took it.
    bool OfferToHeaders(std::unique_ptr<Core::RollableAction>& action);
    // The page changed: written at the next save and drawn again.
    void MarkPageChanged();
    // The part of the image's unit square that the frame covers: (left, bottom, width, height).
    Math::Rectangle ClippedUnitBox() const;
    void RefreshImageCommands();

    Core::GraphicsObject* image_;
};

// The crop frame of an image in crop mode: its own matrix is the frame, which starts as the
// whole image. A release only updates the image's crop preview; the document view records the
// crop when crop mode ends.
class CropTransformer final : public ImageTransformer {
public:
    static constexpr int32_t kKind = kCrop;

    CropTransformer(Core::Document& document, int32_t pageIndex, Core::GraphicsObject& image);
    // Clears the image's crop preview.
    ~CropTransformer() override;

    int32_t GetKind() const override { return kKind; }
    int32_t HitTest(const Math::Point& point) override;
    void OnMouseUp(const Math::Point& point, const Math::Rectangle& pageBox) override;
    void Paint(Graphics::Surface& surface) override;
    Math::Point GetCenter() const override;
};
