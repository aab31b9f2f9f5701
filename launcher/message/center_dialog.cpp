/*
 * Takes the shown main window's rectangle, or else the first display's, and puts the window's
 * middle on the middle of that. The position is set at once and also handed to MoveWhenMapped.
 */
#include "launcher/message/center_dialog.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/window.h>

#include "platform/window_position/move_when_mapped.h"

void CenterDialog(const wxSize& size, wxWindow* window) {
    if (window == nullptr) {
        return;
    }
    wxRect reference;
    wxWindow* main = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    // Without a top window set, GetTopWindow gives the first top-level window, which can be this
    // dialog itself.
    if (main != nullptr && main != window && main->IsShown()) {
        reference = main->GetScreenRect();
    } else if (wxDisplay::GetCount() > 0) {
        reference = wxDisplay(0u).GetGeometry();
    }
    if (reference.IsEmpty()) {
        window->SetSize(100, 100, size.x, size.y);
        Platform::MoveWhenMapped(window, wxPoint(100, 100));
        return;
    }
    // With a reference at x 60, 500 wide, a box 400 wide lands at 60 + 50 = 110.
    const wxPoint centred(reference.x + (reference.width - size.x) / 2,
                          reference.y + (reference.height - size.y) / 2);
    window->SetSize(centred.x, centred.y, size.x, size.y);
    Platform::MoveWhenMapped(window, centred);
}
