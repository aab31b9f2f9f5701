/*
 * Supplies the font, text colour and tabbed text layout that gallery items draw with.
 * DrawTabbedText measures line height and piece widths with the font already set on the dc, so a
 * caller sets the font first.
 */
#include "app/ribbon/bar/gallery_item_drawing.h"

#include <wx/tokenzr.h>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"

namespace GalleryItemDrawing {

wxFont UiFont(int points, bool bold) {
    wxFontInfo info(points);
    info.FaceName(ToWxString(Localization::GetUIFontName()));
    if (bold)
        info.Bold();
    return wxFont(info);
}

wxColour TextColour() {
    return wxColour(0, 0, 50);
}

void DrawTabbedText(wxDC& dc, const wxString& text, const wxRect& band, int tabStop,
                    bool centreVertically) {
    // The null escape character turns off wxSplit's backslash escaping, so a backslash in the text
    // is drawn as it stands.
    const wxArrayString lines = wxSplit(text, '\n', '\0');
    const int lineHeight = dc.GetCharHeight();
    const int blockHeight = lineHeight * static_cast<int>(lines.size());
    int y = centreVertically ? band.y + (band.height - blockHeight) / 2 : band.y;
    dc.SetTextForeground(TextColour());
    for (const wxString& line : lines) {
        int x = band.x;
        const wxArrayString pieces = wxSplit(line, '\t', '\0');
        for (size_t i = 0; i < pieces.size(); ++i) {
            // Moves to the next stop strictly beyond x: with stops every 50 pixels, text ending 30
            // pixels in continues at 50, and text ending exactly at 50 continues at 100. A tabStop
            // of 0 would divide by zero.
            if (i > 0)
                x = band.x + ((x - band.x) / tabStop + 1) * tabStop;
            dc.DrawText(pieces[i], x, y);
            x += dc.GetTextExtent(pieces[i]).x;
        }
        y += lineHeight;
    }
}

}  // namespace GalleryItemDrawing
