/*
 * Looks for text by walking a page's elements as a visitor. HasText starts at the page's top
 * sequence, children are handed this visitor through Accept, and the first phrase sets found_,
 * which the loops check to stop early.
 */
#include "app/view/text_existing_checker.h"

#include <mutex>

#include "elements/page_element_sequence.h"
#include "elements/phrase.h"
#include "elements/raster_image.h"
#include "elements/text_object.h"
#include "elements/x_object_form.h"
#include "pdf_document/page.h"

bool TextExistingChecker::HasText(Core::Page& page) {
    // Cleared on each call, so a checker that found text on one page can be used for the next.
    found_ = false;
    const std::lock_guard<std::recursive_mutex> lock(page.GetContentLock());
    VisitSequence(page.GetContent());
    return found_;
}

void TextExistingChecker::VisitRasterImage(Core::RasterImage& element) {
    // A form's content is a nested sequence of its own, reached through the element that
    // places it.
    const auto* form = dynamic_cast<const Core::XObjectForm*>(element.GetXObject().get());
    // The cast gives null for an XObject that is not a form, and for none at all.
    if (form != nullptr && form->GetContent())
        VisitSequence(*form->GetContent());
}

void TextExistingChecker::VisitTextObject(Core::TextObject& element) {
    for (const auto& run : element.GetRuns()) {
        if (found_)
            return;
        VisitPhrase(*run);
    }
}

void TextExistingChecker::VisitPhrase(Core::CPhrase&) {
    found_ = true;
}

void TextExistingChecker::VisitSequence(Core::PageElementSequence& element) {
    for (const auto& child : element.GetChildren()) {
        if (found_)
            return;
        child->Accept(*this);
    }
}
