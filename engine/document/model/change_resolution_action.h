#pragma once

#include <cstdint>
#include <memory>

#include "engine/edit/undo/rollable_action.h"

namespace Core {

class Image1;
class PageElement;
class XObjectImage;

// Changes the resolution of an image element: an image XObject placed by Do, or an inline
// image. The first Apply resamples the image (and its mask) by area average to the new dots
// per inch; later Applys install the same resampled images again and Revert the originals.
// A stencil mask stays a 1-bit stencil; each mask goes back into the entry it came from.
// Any other element changes nothing.
class ChangeResolutionAction final : public RollableAction {
public:
    ChangeResolutionAction(bool forward, int32_t pageIndex, int32_t resolutionX,
                           int32_t resolutionY, PageElement& element);
    ~ChangeResolutionAction() override;

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override;

    const std::shared_ptr<Image1>& GetResampledImage() const noexcept { return resampledImage_; }
    const std::shared_ptr<Image1>& GetResampledMask() const noexcept { return resampledMask_; }

    // The image at the resolution: each side the source's divided by its resolution and times
    // the new one, truncated, at least 1. A 1-bit image (a stencil) is averaged as coverage and
    // thresholded at one half, staying 1-bit. Null when the source has no resolution.
    static std::shared_ptr<Image1> Resample(const std::shared_ptr<Image1>& source,
                                            int32_t resolutionX, int32_t resolutionY);

private:
    void Install(Document& document, const std::shared_ptr<Image1>& image,
                 const std::shared_ptr<Image1>& mask);

    PageElement& element_;
    int32_t resolutionX_;
    int32_t resolutionY_;
    std::shared_ptr<XObjectImage> xObject_;
    // The explicit /Mask image, else the /SMask, of the XObject.
    std::shared_ptr<XObjectImage> maskObject_;
    std::shared_ptr<Image1> resampledImage_;
    std::shared_ptr<Image1> resampledMask_;
    std::shared_ptr<Image1> originalImage_;
    std::shared_ptr<Image1> originalMask_;
};

}  // namespace Core
