/*
 * Answers hit tests with false, leaving `hit` untouched, and draws no selection.
 */
#include "engine/page/elements/page_element.h"

namespace Core {

bool PageElement::HitTest(const Math::Point&, PageElement*&) {
    return false;
}

void PageElement::DrawSelection(DrawContext*) {}

}  // namespace Core
