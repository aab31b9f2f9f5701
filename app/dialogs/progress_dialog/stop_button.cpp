#include "app/dialogs/progress_dialog/stop_button.h"

namespace ObserverGUI::Controls {

Button::Button(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& position,
               const wxSize& size)
    : wxButton(parent, id, label, position, size) {
    // The press itself, by mouse or key, after the toolkit's own handling.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        event.Skip();
        RaiseAction(this);
    });
}

}  // namespace ObserverGUI::Controls
