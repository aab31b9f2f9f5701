/*
 * Stacks a button over a colour grid in a transient popup that closes after either is clicked and
 * reports the button through onOther.
 */
#include "app/ribbon/bar/color_popup_window.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "app/ribbon/bar/color_selector.h"

ColorPopupWindow::ColorPopupWindow(wxWindow* parent)
    : wxPopupTransientWindow(parent, wxBORDER_SIMPLE) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    other_ = new wxButton(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(150, -1),
                          wxBU_EXACTFIT | wxBORDER_NONE);
    selector_ = new ColorSelector(this, wxID_ANY);
    sizer->Add(other_, 0, wxEXPAND | wxALL, 1);
    sizer->Add(selector_, 0, wxALL, 1);
    SetSizerAndFit(sizer);
    // A click on the grid picks a colour and closes the drop-down.
    selector_->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        // Skipping lets the selector's own mouse handling run as well.
        event.Skip();
        Dismiss();
    });
    other_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Closes first, so that a dialog opened by onOther does not compete with the popup.
        Dismiss();
        if (onOther)
            onOther();
    });
}

void ColorPopupWindow::DropDownUnder(wxWindow* under) {
    // Position expects screen coordinates; the point is the window's lower left corner.
    if (under != nullptr)
        Position(under->ClientToScreen(wxPoint(0, under->GetSize().y)), wxSize(0, 0));
    Popup();
}
