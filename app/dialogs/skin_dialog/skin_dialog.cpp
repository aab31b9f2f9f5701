#include "app/dialogs/skin_dialog/skin_dialog.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>

#include <cmath>

SkinDialog::SkinDialog(wxWindow* parent, wxWindowID id, const wxString& title, long style)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, style) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_INIT_DIALOG, &SkinDialog::OnInitDialogEvent, this);
    Bind(wxEVT_PAINT, &SkinDialog::OnPaint, this);
    Bind(wxEVT_SIZE, &SkinDialog::OnSize, this);
}

bool SkinDialog::OnInitDialog() {
    RebuildBackground(GetClientSize());
    return true;
}

void SkinDialog::OnInitDialogEvent(wxInitDialogEvent& event) {
    // The toolkit's own initialisation moves data into the controls.
    event.Skip();
    if (initialisedForShow_) {
        // Already done by Show, before the window appeared.
        initialisedForShow_ = false;
        return;
    }
    TransferDataToWindow();
    OnInitDialog();
}

bool SkinDialog::Show(bool show) {
    if (show && !IsShown()) {
        TransferDataToWindow();
        OnInitDialog();
        initialisedForShow_ = true;
    }
    bool shown = wxDialog::Show(show);
    initialisedForShow_ = false;
    return shown;
}

void SkinDialog::RefreshBackground() {
    RebuildBackground(GetClientSize());
    Refresh(true);
}

void SkinDialog::CenterWithSize(const wxSize& size) {
    wxRect reference;
    wxWindow* main = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    if (main != nullptr && main != this && main->IsShown()) {
        reference = main->GetScreenRect();
    } else if (wxDisplay::GetCount() > 0) {
        int index = wxDisplay::GetFromWindow(this);
        reference =
            wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry();
    }
    if (reference.IsEmpty()) {
        SetSize(100, 100, size.GetWidth(), size.GetHeight());
        return;
    }
    auto half = [](int value) { return static_cast<int>(std::floor(value / 2.0)); };
    SetSize(reference.GetLeft() + half(reference.GetWidth() - size.GetWidth()),
            reference.GetTop() + half(reference.GetHeight() - size.GetHeight()), size.GetWidth(),
            size.GetHeight());
}

void SkinDialog::OnDrawBackground(wxDC& dc) {
    // There is no skin: the theme's colour of dialog windows.
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
}

void SkinDialog::UpdateDialogFont() {
    UpdateFonts(this);
}

void SkinDialog::PaintContent(wxDC&) {}

void SkinDialog::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!GetBackgroundBitmap().IsOk() || GetBackgroundBitmap().GetSize() != GetClientSize()) {
        RebuildBackground(GetClientSize());
    }
    PaintBackground(dc);
    PaintContent(dc);
}

void SkinDialog::OnSize(wxSizeEvent&) {
    // Children stay where they were put; only a sizer lays them out. (The toolkit's default
    // would stretch a lone child, the only button of a message box say, over the whole dialog.)
    if (GetSizer() != nullptr) {
        Layout();
    }
    RebuildBackground(GetClientSize());
    Refresh(true);
}
