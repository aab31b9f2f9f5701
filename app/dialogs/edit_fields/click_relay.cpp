#include "app/dialogs/edit_fields/click_relay.h"

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/utils.h>
#include <wx/window.h>

void RelayClickBeneath(wxWindow& tip, const wxMouseEvent& event) {
    // The pointer's own place: while a tip holds the mouse, the toolkit may give the click in
    // the coordinates of the window the pointer is over rather than the tip's.
    const wxPoint screen = wxGetMousePosition();
    // Hidden first, so that the search below finds the window under it.
    tip.Hide();
    wxWindow* under = wxFindWindowAtPoint(screen);
    for (wxWindow* window = under; window != nullptr; window = window->GetParent()) {
        if (window == &tip)
            return;
    }
    if (under == nullptr)
        return;
    wxMouseEvent relayed(event);
    relayed.SetEventObject(under);
    relayed.SetId(under->GetId());
    const wxPoint client = under->ScreenToClient(screen);
    relayed.m_x = client.x;
    relayed.m_y = client.y;
    under->GetEventHandler()->ProcessEvent(relayed);
}
