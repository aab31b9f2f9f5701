/*
 * Builds a cell's text from the display halves, ignoring export values.
 */
#include "app/panes/properties/property_values.h"

std::u16string StringPairList::JoinTexts() const {
    std::u16string text;
    for (const auto& [display, value] : pairs) {
        text += display;
        text += u';';
    }
    return text;
}
