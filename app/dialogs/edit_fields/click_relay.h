#pragma once

class wxMouseEvent;
class wxWindow;

// A tip stands over what it describes: a click on it hides it, and the window beneath gets the
// same click at that place, so the tip never swallows the user's click. Nothing is relayed to
// the tip itself or to a window of its own. GUI thread only.
void RelayClickBeneath(wxWindow& tip, const wxMouseEvent& event);
