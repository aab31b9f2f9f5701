#include "convert/working_sequence.h"

#include <mutex>

#include "convert/field_texts.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_image.h"

namespace Converter {

WorkingSequence::~WorkingSequence() {
    ReleaseElements();
}

void WorkingSequence::ReleaseElements() noexcept {
    // The paths are the sequence's own; the rest belongs to the page and is only let go.
    while (!empty()) {
        std::unique_ptr<Core::PageElement> element = Release(size() - 1);
        if (element != nullptr && element->GetType() != Core::PageElement::kVectorImage)
            static_cast<void>(element.release());
    }
    held_.clear();
}

void WorkingSequence::AppendHeld(std::unique_ptr<Core::PageElement> element) {
    held_.push_back(std::move(element));
    Append(std::unique_ptr<Core::PageElement>(held_.back().get()));
}

namespace {

void AppendFormContent(FormContent content, WorkingSequence& elements) {
    if (content.picture != nullptr)
        elements.AppendHeld(std::move(content.picture));
    for (std::unique_ptr<Core::TextObject>& text : content.texts)
        elements.AppendHeld(std::move(text));
}

}  // namespace

void CollectPageElements(const Core::PageElementSequence& content, WorkingSequence& elements) {
    for (const std::unique_ptr<Core::PageElement>& child : content.GetChildren()) {
        switch (child->GetType()) {
            case Core::PageElement::kSequence:
            case Core::PageElement::kMarkedSequence:
            case Core::PageElement::kMarkedSequenceWithProperties:
                CollectPageElements(static_cast<const Core::PageElementSequence&>(*child),
                                    elements);
                break;
            case Core::PageElement::kPhrase:
                break;
            case Core::PageElement::kVectorImage:
                elements.Append(static_cast<const Core::VectorImage&>(*child).Clone());
                break;
            case Core::PageElement::kRasterImage: {
                // A form's text is read as text, drawn over the rest of the form.
                const auto& image = static_cast<const Core::RasterImage&>(*child);
                FormContent parts =
                    SplitFormContent(image.GetResourceName(), image.GetXObject(), image.params);
                if (parts.texts.empty())
                    elements.Append(std::unique_ptr<Core::PageElement>(child.get()));
                else
                    AppendFormContent(std::move(parts), elements);
                break;
            }
            default:
                if (child->GetType() <= Core::PageElement::kShadingImage)
                    elements.Append(std::unique_ptr<Core::PageElement>(child.get()));
                break;
        }
    }
}

void CollectPageElements(Core::Page& page, WorkingSequence& elements) {
    std::lock_guard content(page.GetContentLock());
    CollectPageElements(page.GetContent(), elements);
    for (FormContent& field : CollectFieldContent(page))
        AppendFormContent(std::move(field), elements);
}

void ReleasePageElements(WorkingSequence& elements, OwnedParts& ownedParts) noexcept {
    elements.ReleaseElements();
    ownedParts.clear();
}

}  // namespace Converter
