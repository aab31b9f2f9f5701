/*
 * Holds the construction, destruction and visitor dispatch of a text object.
 */
#include "elements/text_object.h"

#include "elements/clipping.h"
#include "elements/page_element_visitor.h"
#include "elements/phrase.h"

namespace Core {

TextObject::TextObject(std::shared_ptr<CClipping> clipping) : clipping_(std::move(clipping)) {}

// Defined here because destroying the owned runs needs the full CPhrase type, which the header
// only declares.
TextObject::~TextObject() = default;

void TextObject::Accept(EditablePageElementVisitor& visitor) {
    visitor.VisitTextObject(*this);
}

void TextObject::Accept(PageElementVisitor& visitor) {
    visitor.VisitTextObject(*this);
}

}  // namespace Core
