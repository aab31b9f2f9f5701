/*
 * Completes the visitor double dispatch for text runs, for editing and read-only visitors alike.
 */
#include "elements/phrase.h"

#include "elements/page_element_visitor.h"

namespace Core {

void CPhrase::Accept(EditablePageElementVisitor& visitor) {
    visitor.VisitPhrase(*this);
}

void CPhrase::Accept(PageElementVisitor& visitor) {
    visitor.VisitPhrase(*this);
}

}  // namespace Core
