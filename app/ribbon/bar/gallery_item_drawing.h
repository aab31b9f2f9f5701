#pragma once

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

// The drawing the page gallery items share.
namespace GalleryItemDrawing {

// The UI font of the language at the size in points.
wxFont UiFont(int points, bool bold);
// The colour of the items' texts: red 0, green 0, blue 50.
wxColour TextColour();
// Lines of text with tabs: tab stops every `tabStop` pixels from the band's left edge; the
// block at the band's top, or centred in it.
void DrawTabbedText(wxDC& dc, const wxString& text, const wxRect& band, int tabStop,
                    bool centreVertically);

}  // namespace GalleryItemDrawing
