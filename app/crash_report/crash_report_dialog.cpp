/*
 * Shows a report in a read-only, scrollable text box and ties the dialog to a window of another
 * process, given by its X11 id. The tie is made during dialog initialisation, because it needs the
 * native window.
 */
#include "app/crash_report/crash_report_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

// Last: Xlib's macros would rename what the toolkit's headers declare.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

CrashReportDialog::CrashReportDialog(const std::string& report, uint32_t parentWindow)
    : SkinDialog(nullptr, wxID_ANY, wxS("Crash Report"),
                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      parentWindow_(parentWindow) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    text_ = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(report), wxDefaultPosition,
                           wxSize(560, 300), wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    sizer->Add(text_, 1, wxEXPAND | wxALL, 10);
    auto* ok = new wxButton(this, wxID_OK, wxS("OK"));
    ok->SetDefault();
    sizer->Add(ok, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    // There is no Cancel button, so Escape is mapped to OK.
    SetEscapeId(wxID_OK);
}

bool CrashReportDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    UpdateDialogFont();
    BelongToParent();
    FindWindow(wxID_OK)->SetFocus();
    return true;
}

void CrashReportDialog::BelongToParent() {
    // Zero means no parent; the dialog then stays independent.
    if (parentWindow_ == 0)
        return;
    GtkWidget* widget = GetHandle();
    if (widget == nullptr)
        return;
    // The GdkWindow exists only once the widget is realised.
    gtk_widget_realize(widget);
    GdkWindow* own = gtk_widget_get_window(widget);
    GdkDisplay* display = gdk_display_get_default();
    if (own == nullptr || display == nullptr || !GDK_IS_X11_DISPLAY(display))
        return;
    // The parent lives in the crashed process: a window it may no longer have is no error.
    gdk_x11_display_error_trap_push(display);
    // Yields null if the window is gone; otherwise a reference that is released below.
    GdkWindow* parent = gdk_x11_window_foreign_new_for_display(display, parentWindow_);
    if (parent != nullptr) {
        gdk_window_set_transient_for(own, parent);
        g_object_unref(parent);
    }
    // Balances the push above, so nothing in between may return early.
    gdk_x11_display_error_trap_pop_ignored(display);
}
