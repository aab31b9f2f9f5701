#pragma once

#include <wx/colour.h>
#include <wx/control.h>

#include <cstdint>

// A button that shows a picked colour as a swatch and mirrors it into its owner's variable; a
// click offers the colour dialog.
class CColor_Button : public wxControl {
public:
    // The owner's colour variable (a colour reference, 0x00BBGGRR), not owned; may be null.
    explicit CColor_Button(uint32_t* ownerColour);

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(40, 24));

    void SetColour(const wxColour& colour);
    const wxColour& GetColour() const noexcept { return colour_; }

    static uint32_t ToColorRef(const wxColour& colour);

protected:
    wxSize DoGetBestClientSize() const override { return wxSize(40, 24); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnClick(wxMouseEvent& event);

    uint32_t* owner_;
    wxColour colour_ = *wxBLACK;
};
