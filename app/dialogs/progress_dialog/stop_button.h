#pragma once

#include <wx/button.h>

#include "common/observer/event_sources.h"

namespace ObserverGUI::Controls {

// A push button that tells its action listeners when it was pressed.
class Button : public wxButton, public Events::ActionEventSource<Button> {
public:
    Button(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& position,
           const wxSize& size);
};

}  // namespace ObserverGUI::Controls
