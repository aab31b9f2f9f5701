/*
 * Hands visited text objects to the grouping; the map pointer must not be null.
 */
#include "tables/text_element_extractor.h"

#include "elements/phrase.h"
#include "elements/text_object.h"

namespace Core {

void TextElementExtractor::VisitTextObject(TextObject& element) {
    GroupTextObject(*this, element, *group_, 0);
}

}  // namespace Core
