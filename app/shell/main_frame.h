#pragma once

#include <wx/frame.h>

class DocumentView;

// The main window of the program.
class MainFrame : public wxFrame {
public:
    // A frame titled "Vorla PDF", not yet shown.
    MainFrame();

    // The view of the active document window; null while no document is open.
    DocumentView* GetActiveDocumentView() const;
};
