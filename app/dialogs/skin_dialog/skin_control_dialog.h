#pragma once

#include <wx/panel.h>

#include "app/dialogs/skin_dialog/dialog_font_updater.h"
#include "app/dialogs/skin_dialog/skin_background.h"

// A page or panel inside a skinned dialog: it shows exactly the part of its parent's background
// that lies under it, so the parent's background runs on across its border.
class SkinControlDialog : public wxPanel, public DialogFontUpdater, public SkinBackground {
public:
    explicit SkinControlDialog(wxWindow* parent, wxWindowID id = wxID_ANY,
                               const wxPoint& position = wxDefaultPosition,
                               const wxSize& size = wxDefaultSize);

    // The part of the parent's background under this panel; nothing when the parent is not
    // skinned or has no background yet.
    void OnDrawBackground(wxDC& dc) override;
    void UpdateDialogFont() override;

protected:
    virtual void PaintContent(wxDC& dc);

private:
    void Rebuild();
    void OnPaint(wxPaintEvent& event);

    // The parent's bitmap this panel's background was last copied from.
    const void* drawnFrom_ = nullptr;
    wxPoint drawnAt_;
};
