#pragma once

#include <vector>

#include <wx/string.h>

#include "engine/fonts/font_attributes.h"

// What the frame prepares for the font commands of the ribbon.
namespace FrameFonts {

// The font size gallery's items, in order.
const std::vector<wxString>& FontSizes();

// Pushes the text attributes at a view's caret into the font commands: the face (2331), Bold
// and Italic (2339, 2340) unless the style is mixed, the size (2332, "" when not above 0) and the
// colour commands (2333, 2334, 2335: 0x00RRGGBB, 0xFF000000 without a colour).
void ShowFontAttributes(const Core::FontAttributes& attributes);

}  // namespace FrameFonts
