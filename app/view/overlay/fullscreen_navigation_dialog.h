#pragma once

#include <cstdint>

#include "app/view/overlay/fadener.h"
#include "app/view/overlay/fullscreen_exit_dialog_substrate.h"
#include "app/view/overlay/fullscreen_navigation_dialog_substrate.h"
#include "app/view/overlay/layered_dialog.h"

class BaseDocumentView;

// The full-screen navigation overlay of a document view, with the page numbers of the spread.
class FullscreenNavigationDialog
    : public Fadener<LayeredDialog<FullscreenNavigationDialogSubstrate>> {
public:
    // The view is the overlay's parent and gives the page count.
    FullscreenNavigationDialog(wxWindow* parent, const BaseDocumentView& view);

    // "n / N" for a page n from 1 to the view's N pages; any other n empties the label.
    void SetLeftPageNumber(int32_t n);
    void SetRightPageNumber(int32_t n);
    // The text of a page number's label.
    static wxString PageNumberText(int32_t n, int32_t count);

private:
    void SetPageNumber(int id, int32_t n);

    const BaseDocumentView& view_;
};

// The full-screen exit overlay.
using FullscreenExitDialog = Fadener<LayeredDialog<FullscreenExitDialogSubstrate>>;
