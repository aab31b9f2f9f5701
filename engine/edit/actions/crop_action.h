#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/edit/undo/rollable_action.h"

namespace Core {

class GraphicsObject;
class Image1;

// Crops an image element (an image placed by Do, or an inline image) to a part of it and gives
// it a new placement. The cropped image (and mask) are made by the first Apply and kept, so a
// redo only puts them back; Revert restores the samples and the matrix from before.
//
// Apply and Revert hold the page's content lock while they change the element. The samples of
// an image XObject are those of every element that shows the XObject.
class CropAction final : public RollableAction {
public:
    // `cropRect` is the part to keep in the image's unit square, y from the top.
    CropAction(int32_t pageIndex, const Math::Rectangle& cropRect, const Math::Matrix& newMatrix,
               GraphicsObject& element);

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    // The element's current matrix applied to (0.5, 0.5).
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override { return GetStartLocation(); }

    const std::shared_ptr<Image1>& GetCroppedImage() const noexcept { return croppedImage_; }
    const std::shared_ptr<Image1>& GetCroppedMask() const noexcept { return croppedMask_; }
    const std::shared_ptr<Image1>& GetImage() const noexcept { return image_; }
    const std::shared_ptr<Image1>& GetMask() const noexcept { return mask_; }

private:
    void Put(const Math::Matrix& matrix, const std::shared_ptr<Image1>& image,
             const std::shared_ptr<Image1>& mask);

    Math::Rectangle cropRect_;
    GraphicsObject& element_;
    Math::Matrix newMatrix_;
    Math::Matrix oldMatrix_;
    std::shared_ptr<Image1> croppedImage_;
    std::shared_ptr<Image1> image_;
    std::shared_ptr<Image1> croppedMask_;
    std::shared_ptr<Image1> mask_;
};

}  // namespace Core
