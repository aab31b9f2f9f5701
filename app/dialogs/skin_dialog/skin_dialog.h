#pragma once

#include <wx/dialog.h>

#include "app/dialogs/skin_dialog/dialog_font_updater.h"
#include "app/dialogs/skin_dialog/skin_background.h"

// The base of the program's dialogs: a background painted once per size and copied on every
// paint, and the UI font of the current language.
class SkinDialog : public wxDialog, public DialogFontUpdater, public SkinBackground {
public:
    SkinDialog(wxWindow* parent, wxWindowID id, const wxString& title,
               long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    // Runs when the dialog is about to be shown (ShowModal, Show or InitDialog); rebuilds the
    // background. Subclasses call it first and then UpdateDialogFont. False stops their
    // initialisation.
    virtual bool OnInitDialog();

    // Initialises before the window is mapped, so that the dialog appears with its final size
    // and place.
    bool Show(bool show = true) override;

    // Rebuilds the background for the current size and repaints everything.
    void RefreshBackground();

    // Gives the dialog the size and centres it over the main window, else over the display.
    virtual void CenterWithSize(const wxSize& size);

    void OnDrawBackground(wxDC& dc) override;
    void UpdateDialogFont() override;

protected:
    // Paints over the background; nothing in the base.
    virtual void PaintContent(wxDC& dc);

private:
    void OnInitDialogEvent(wxInitDialogEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    bool initialisedForShow_ = false;
};
