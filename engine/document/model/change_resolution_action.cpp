/*
 * Gives an image element new pixels at another resolution and can put the old ones back. The
 * constructor looks up the decoded image and mask behind the element and keeps them, so Revert has
 * them whatever Apply installed since. Apply computes the resampled pair when it is missing. Both
 * directions end in Install, which writes the chosen pair into the element and marks the page
 * edited. An element with no image found leaves the kept pointers null, and that turns Apply and
 * Revert into no-ops.
 */
#include "engine/document/model/change_resolution_action.h"

#include <cstring>

#include "engine/document/model/page_content_lock.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/render/images/image1.h"

namespace Core {

// The element is kept by reference and used in Install and GetStartLocation, so it must outlive
// the action.
ChangeResolutionAction::ChangeResolutionAction(bool forward, int32_t pageIndex, int32_t resolutionX,
                                               int32_t resolutionY, PageElement& element)
    : RollableAction(forward, pageIndex),
      element_(element),
      resolutionX_(resolutionX),
      resolutionY_(resolutionY) {
    if (auto* raster = dynamic_cast<RasterImage*>(&element)) {
        // A raster element can also draw a form XObject. The cast then gives null and no original
        // is recorded.
        xObject_ = std::dynamic_pointer_cast<XObjectImage>(raster->GetXObject());
        if (xObject_ == nullptr)
            return;
        originalImage_ = xObject_->GetDecodedImage();
        maskObject_ = xObject_->GetMask();
        // The soft mask is asked for just when there is no explicit mask, so at most one mask is
        // handled.
        if (maskObject_ == nullptr)
            maskObject_ = xObject_->GetSoftMask();
        if (maskObject_ != nullptr)
            originalMask_ = maskObject_->GetDecodedImage();
    } else if (auto* inlineImage = dynamic_cast<InlineImage*>(&element)) {
        originalImage_ = inlineImage->GetImage();
    }
}

ChangeResolutionAction::~ChangeResolutionAction() = default;

std::shared_ptr<Image1> ChangeResolutionAction::Resample(const std::shared_ptr<Image1>& source,
                                                         int32_t resolutionX, int32_t resolutionY) {
    if (source == nullptr)
        return nullptr;
    const auto x = static_cast<float>(resolutionX);
    const auto y = static_cast<float>(resolutionY);
    if (source->GetBitsPerComponent() != 1 || source->GetComponentCount() != 1)
        return Image1::Resample(source, x, y, Image1::kAreaAverage);
    // The stencil's samples as 0 and 65535 in a plain 16-bit image, averaged there, and cut at
    // one half: averaging the 1-bit samples themselves would truncate every partly covered
    // pixel to 0. (16-bit samples are machine-order words.)
    const int32_t width = source->GetWidth();
    const int32_t height = source->GetHeight();
    auto coverage = std::make_shared<Image1>(width, height, 16, nullptr);
    // The new size is derived from the source's resolution, so the copy must carry it: 300 samples
    // at 300 dpi become 150 at 150 dpi.
    coverage->SetResolution(source->GetXResolution(), source->GetYResolution());
    const uint8_t* from = source->GetData(Image1::kRead);
    uint8_t* to = coverage->GetData(Image1::kWrite);
    for (int32_t row = 0; row < height; ++row) {
        // Each image steps by its own row size, since 1-bit and 16-bit rows of one width differ in
        // bytes.
        const uint8_t* in = from + static_cast<size_t>(row) * source->GetRowBytes();
        uint8_t* out = to + static_cast<size_t>(row) * coverage->GetRowBytes();
        for (int32_t column = 0; column < width; ++column)
            coverage->WriteSample(
                out, static_cast<size_t>(column),
                source->ReadSample(in, static_cast<size_t>(column)) != 0 ? 65535 : 0);
    }
    const std::shared_ptr<Image1> averaged = Image1::Resample(coverage, x, y, Image1::kAreaAverage);
    if (averaged == nullptr)
        return nullptr;
    // The size comes from the averaged image, everything that gives a bit its meaning (colour
    // space, decode ranges, mask flag) from the source.
    auto result = std::make_shared<Image1>(averaged->GetWidth(), averaged->GetHeight(), 1,
                                           source->GetColorSpace(), source->GetDecodeRanges(),
                                           source->GetRenderingIntent(), source->GetInterpolate(),
                                           source->IsImageMask());
    result->SetResolution(x, y);
    const uint8_t* average = averaged->GetData(Image1::kRead);
    uint8_t* samples = result->GetData(Image1::kWrite);
    // With four samples to a pixel, two set ones average 131070 / 4 = 32767.5, cut to 32767, and
    // give 1; a single one gives 16383 and so 0.
    for (int32_t row = 0; row < result->GetHeight(); ++row) {
        const uint8_t* in = average + static_cast<size_t>(row) * averaged->GetRowBytes();
        uint8_t* out = samples + static_cast<size_t>(row) * result->GetRowBytes();
        // 32767 of 65535: one half less the truncation of the average.
        for (int32_t column = 0; column < result->GetWidth(); ++column)
            result->WriteSample(
                out, static_cast<size_t>(column),
                averaged->ReadSample(in, static_cast<size_t>(column)) >= 32767 ? 1 : 0);
    }
    return result;
}

void ChangeResolutionAction::Apply(Document& document) {
    if (originalImage_ == nullptr)
        return;
    // Kept after the first success, so a redo neither averages again nor loses quality. A null
    // result is tried again at the next Apply.
    if (resampledImage_ == nullptr)
        resampledImage_ = Resample(originalImage_, resolutionX_, resolutionY_);
    if (originalMask_ != nullptr && resampledMask_ == nullptr)
        resampledMask_ = Resample(originalMask_, resolutionX_, resolutionY_);
    Install(document, resampledImage_, resampledMask_);
}

void ChangeResolutionAction::Revert(Document& document) {
    Install(document, originalImage_, originalMask_);
}

void ChangeResolutionAction::Install(Document& document, const std::shared_ptr<Image1>& image,
                                     const std::shared_ptr<Image1>& mask) {
    // Without an image nothing is touched: the mask stays as it is and the page is not marked.
    if (image == nullptr)
        return;
    // The mask is ignored here, as the constructor records none for an inline image.
    if (auto* inlineImage = dynamic_cast<InlineImage*>(&element_)) {
        inlineImage->SetImage(image);
    } else if (xObject_ != nullptr) {
        xObject_->SetImage(image);
        // A mask that could not be resampled arrives as null, and the mask in place then stays.
        if (mask != nullptr && maskObject_ != nullptr) {
            maskObject_->SetImage(mask);
            // Set again in the entry it came from, which marks the image changed.
            if (xObject_->GetMask() == maskObject_)
                xObject_->SetMask(maskObject_);
            else
                xObject_->SetSoftMask(maskObject_);
        }
    } else {
        return;
    }
    // The page is written anew (an inline image lives in its content) and drawn anew.
    const PageContentLock lock(document, pageIndex_);
    lock.MarkEdited();
}

ActionLocation ChangeResolutionAction::GetStartLocation() const {
    // An image fills the unit square of its matrix, so this point lands on its middle: scaled 200
    // by 100 and moved to (50, 50), it gives (150, 100).
    Math::Point centre(0.5f, 0.5f);
    if (const auto* graphics = dynamic_cast<const GraphicsObject*>(&element_))
        graphics->params.ctm.TransformPoint(centre);
    return {pageIndex_, centre};
}

ActionLocation ChangeResolutionAction::GetEndLocation() const {
    // The resolution does not move the element, so both ends are the same point.
    return GetStartLocation();
}

}  // namespace Core
