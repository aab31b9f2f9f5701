#include "app/shell/main_frame.h"

MainFrame::MainFrame() : wxFrame(nullptr, wxID_ANY, wxS("Vorla PDF")) {}

DocumentView* MainFrame::GetActiveDocumentView() const {
    // Document windows come with the document and view classes.
    return nullptr;
}
