/*
 * Duplicates page elements by their type tag: a text object is rebuilt run by run, while an image
 * goes through the constructor of its own class. CopyTextOrImage tries text first and passes the
 * rest to CopyImage, whose null it hands on.
 */
#include "engine/document/model/element_copies.h"

#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"

namespace Core {

std::unique_ptr<TextObject> CopyTextObject(const TextObject& text) {
    auto copy = std::make_unique<TextObject>(text.GetClipping());
    for (const auto& run : text.GetRuns()) {
        auto runCopy = std::make_unique<CPhrase>(*run);
        // Set before the move, which leaves runCopy null. The raw pointer stays good after the
        // return, since the unique_ptr hands over the same object.
        runCopy->SetTextObject(copy.get());
        copy->Append(std::move(runCopy));
    }
    return copy;
}

std::unique_ptr<PageElement> CopyImage(const PageElement& element) {
    if (element.GetType() == PageElement::kRasterImage) {
        // The type tag is the only check behind this static_cast.
        const auto& image = static_cast<const RasterImage&>(element);
        return std::make_unique<RasterImage>(image.GetResourceName(), image.GetXObject(),
                                             image.params);
    }
    if (element.GetType() == PageElement::kInlineImage)
        return std::make_unique<InlineImage>(static_cast<const InlineImage&>(element));
    return nullptr;
}

std::unique_ptr<PageElement> CopyTextOrImage(const PageElement& element) {
    if (element.GetType() == PageElement::kTextObject)
        return CopyTextObject(static_cast<const TextObject&>(element));
    return CopyImage(element);
}

}  // namespace Core
