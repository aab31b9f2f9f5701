/*
 * Swaps an image element's samples and matrix between the state found at construction and a
 * cropped one. The constructor records the matrix, the decoded image and, for an image XObject,
 * the decoded mask, so the action must be built before the element is changed. Apply crops these
 * once and Put writes the result; Revert hands the recorded values to the same Put. An element
 * that holds no image has only its matrix changed.
 */
#include "engine/edit/actions/crop_action.h"

#include "engine/document/model/action_locations.h"
#include "engine/document/model/page_content_lock.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/render/images/image1.h"

namespace Core {

namespace {

std::shared_ptr<XObjectImage> ImageXObjectOf(GraphicsObject& element) {
    if (element.GetType() != PageElement::kRasterImage)
        return nullptr;
    return std::dynamic_pointer_cast<XObjectImage>(static_cast<RasterImage&>(element).GetXObject());
}

// The explicit mask of the image, or else its soft mask.
std::shared_ptr<XObjectImage> MaskOf(const XObjectImage& image) {
    std::shared_ptr<XObjectImage> mask = image.GetMask();
    return mask != nullptr ? mask : image.GetSoftMask();
}

}  // namespace

CropAction::CropAction(int32_t pageIndex, const Math::Rectangle& cropRect,
                       const Math::Matrix& newMatrix, GraphicsObject& element)
    : RollableAction(false, pageIndex),
      cropRect_(cropRect),
      element_(element),
      newMatrix_(newMatrix),
      oldMatrix_(element.params.ctm) {
    cropRect_.nullFlagA = true;
    cropRect_.nullFlagB = true;
    if (const std::shared_ptr<XObjectImage> xobject = ImageXObjectOf(element)) {
        image_ = xobject->GetDecodedImage();
        if (const std::shared_ptr<XObjectImage> mask = MaskOf(*xobject))
            mask_ = mask->GetDecodedImage();
    } else if (element.GetType() == PageElement::kInlineImage) {
        image_ = static_cast<InlineImage&>(element).GetImage();
    }
}

void CropAction::Apply(Document& document) {
    // Cropping comes before the page lock is taken, so the lock is held only for the swap. The
    // null check lets a redo reuse the first result.
    if (croppedImage_ == nullptr && image_ != nullptr)
        croppedImage_ = Image1::Crop(image_, cropRect_);
    if (mask_ != nullptr && croppedMask_ == nullptr)
        croppedMask_ = Image1::Crop(mask_, cropRect_);
    const PageContentLock lock(document, pageIndex_);
    Put(newMatrix_, croppedImage_, croppedMask_);
    lock.MarkEdited();
}

void CropAction::Revert(Document& document) {
    const PageContentLock lock(document, pageIndex_);
    Put(oldMatrix_, image_, mask_);
    lock.MarkEdited();
}

void CropAction::Put(const Math::Matrix& matrix, const std::shared_ptr<Image1>& image,
                     const std::shared_ptr<Image1>& mask) {
    element_.params.ctm = matrix;
    // A crop that leaves nothing keeps the samples: only the placement changes.
    if (image == nullptr)
        return;
    // The XObject and its mask are looked up again at each Put; the action keeps only the decoded
    // images.
    if (const std::shared_ptr<XObjectImage> xobject = ImageXObjectOf(element_)) {
        xobject->SetImage(image);
        // Without a recorded mask there is nothing to swap.
        if (mask != nullptr) {
            if (const std::shared_ptr<XObjectImage> maskObject = MaskOf(*xobject))
                maskObject->SetImage(mask);
            xobject->ReleaseCache();
        }
    } else if (element_.GetType() == PageElement::kInlineImage) {
        static_cast<InlineImage&>(element_).SetImage(image);
    }
}

ActionLocation CropAction::GetStartLocation() const {
    // The matrix in place decides the point: 50 0 0 25 10 45 gives (35, 57.5), and after a Revert
    // the old matrix counts again.
    return {pageIndex_, ElementCentre(element_)};
}

}  // namespace Core
