#pragma once

#include <wx/font.h>

class wxDataViewCtrl;
class wxDC;

// How the signatures list is drawn: the toolkit's colours and drawing, the pane's two fonts,
// and one height for every row, room for the 32 x 32 status icons whatever the font.
class ReportPaintManager {
public:
    static constexpr int kRowHeight = 36;

    // The height of a row in pixels: the same for every row, device and setting.
    int GetRowHeight(const wxDC* dc, int row) const;

    void SetTextFont(const wxFont& font) { textFont_ = font; }
    const wxFont& GetTextFont() const noexcept { return textFont_; }
    // The bold font of captions; the list shows no header, so only its group rows would use it.
    void SetCaptionFont(const wxFont& font) { captionFont_ = font; }
    const wxFont& GetCaptionFont() const noexcept { return captionFont_; }

    // The text font, then the row height: a font change never changes the rows' height.
    void Apply(wxDataViewCtrl& list) const;

private:
    wxFont textFont_;
    wxFont captionFont_;
};
