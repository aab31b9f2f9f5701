#pragma once

#include <wx/choice.h>

// A choice list whose box the toolkit measures from the entry it shows alone. The toolkit's own
// list lays out every entry each time it measures the box, and a dialog's lists are measured
// several times before they are first shown (a printer's paper list holds some sixty papers).
// The list's best size is unchanged: the box's frame, which the shown entry leaves the same,
// around the widest entry, which the list measures itself in the font of its box's text.
class ShownRowChoice : public wxChoice {
public:
    ShownRowChoice() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

protected:
    wxSize DoGetBestSize() const override;
};
