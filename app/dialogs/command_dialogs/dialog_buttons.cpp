/*
 * Builds a button row whose handlers end the modal dialog, so the dialog must run through
 * ShowModal. The caller has to put the returned sizer into its own layout.
 */
#include "app/dialogs/command_dialogs/dialog_buttons.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"

wxSizer* MakeOkCancelRow(wxDialog& dialog, std::function<void()> onOk) {
    auto* ok =
        new wxButton(&dialog, wxID_OK, ToWxString(Message::StandardButtonText(Message::kOk)));
    auto* cancel = new wxButton(&dialog, wxID_CANCEL,
                                ToWxString(Message::StandardButtonText(Message::kCancel)));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(ok, 0, wxRIGHT, dialog.FromDIP(8));
    row->Add(cancel);
    ok->SetDefault();
    // The handler owns the callback, since it outlives this call. The callback runs before
    // EndModal, while the dialog is still modal, and cannot keep it open; an empty one is skipped.
    ok->Bind(wxEVT_BUTTON, [&dialog, onOk = std::move(onOk)](wxCommandEvent&) {
        if (onOk)
            onOk();
        dialog.EndModal(Message::kOk);
    });
    cancel->Bind(wxEVT_BUTTON, [&dialog](wxCommandEvent&) { dialog.EndModal(Message::kCancel); });
    dialog.SetEscapeId(wxID_CANCEL);
    dialog.Bind(wxEVT_CLOSE_WINDOW,
                [&dialog](wxCloseEvent&) { dialog.EndModal(Message::kCancel); });
    return row;
}
