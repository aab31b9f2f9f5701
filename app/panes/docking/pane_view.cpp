/*
 * Makes a pane's window hidden and keeps its one content control stretched over the client area,
 * first on creation, then on each size event.
 */
#include "app/panes/docking/pane_view.h"

bool PaneView::Create(wxWindow* parent) {
    if (parent == nullptr)
        return false;
    // Hidden until a pane shows it.
    wxWindow::Show(false);
    if (!wxWindow::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxCLIP_CHILDREN | wxCLIP_SIBLINGS | wxNO_BORDER))
        return false;
    Bind(wxEVT_SIZE, &PaneView::OnSize, this);
    content_ = CreateContent();
    if (content_ != nullptr)
        content_->SetSize(wxRect(wxPoint(0, 0), GetClientSize()));
    return true;
}

void PaneView::OnSize(wxSizeEvent& event) {
    event.Skip();
    // Null while CreateContent runs or when it made nothing.
    if (content_ != nullptr)
        content_->SetSize(wxRect(wxPoint(0, 0), GetClientSize()));
}
