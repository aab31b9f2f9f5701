/*
 * Turns a page number and the view's page count into the text of one of the bar's two labels,
 * which is looked up by id at each call.
 */
#include "app/view/overlay/fullscreen_navigation_dialog.h"

#include <wx/stattext.h>

#include "app/view/document_views/base_document_view.h"

FullscreenNavigationDialog::FullscreenNavigationDialog(wxWindow* parent,
                                                       const BaseDocumentView& view)
    : Fadener(parent), view_(view) {}

void FullscreenNavigationDialog::SetLeftPageNumber(int32_t n) {
    SetPageNumber(FullscreenNavigationDialogSubstrate::kLeftLabelId, n);
}

void FullscreenNavigationDialog::SetRightPageNumber(int32_t n) {
    SetPageNumber(FullscreenNavigationDialogSubstrate::kRightLabelId, n);
}

// Page 3 of 12 gives "3 / 12"; with a count of 0 every n gives an empty text.
wxString FullscreenNavigationDialog::PageNumberText(int32_t n, int32_t count) {
    if (n <= 0 || n > count)
        return wxString();
    return wxString::Format(wxS("%d / %d"), static_cast<int>(n), static_cast<int>(count));
}

// A number set before the substrate exists is dropped, not kept for later. The count is read at
// this call, so the label does not follow a later change of it.
void FullscreenNavigationDialog::SetPageNumber(int id, int32_t n) {
    const FullscreenNavigationDialogSubstrate* substrate = GetSubstrateObject();
    wxStaticText* label = substrate != nullptr ? substrate->GetLabel(id) : nullptr;
    if (label == nullptr)
        return;
    label->SetLabel(PageNumberText(n, view_.GetPageCount()));
}
