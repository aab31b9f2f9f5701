#include "app/dialogs/command_dialogs/form_event_dialog.h"

#include <wx/button.h>

#include "app/dialogs/command_dialogs/pdf_action_control.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/panes/tree_view/tree_view.h"
#include "common/localization/localization.h"
#include "engine/document/structure/pdf_action_tree.h"

FormEventDialog::FormEventDialog(std::shared_ptr<Core::PDFActionTree> actions, std::u16string title,
                                 wxWindow* parent)
    : SkinDialog(parent, kTemplate, wxString()),
      actions_(std::move(actions)),
      title_(std::move(title)) {
    close_ = new wxButton(this, wxID_CANCEL, wxString(), ConvertDialogToPixels(wxPoint(112, 169)),
                          ConvertDialogToPixels(wxSize(50, 14)));
    SetClientSize(ConvertDialogToPixels(wxSize(169, 190)));
    SetEscapeId(wxID_CANCEL);
    // The changes are in the tree already: the editor refreshes its buttons whenever the dialog
    // comes back, also after a pick that hid it.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown() && editor_ != nullptr)
            editor_->UpdateButtons();
        event.Skip();
    });
}

FormEventDialog::FormEventDialog(Core::PDFActionTree& actions, Core::Document&, wxWindow* parent)
    : FormEventDialog(std::shared_ptr<Core::PDFActionTree>(std::shared_ptr<void>(), &actions),
                      Localization::LoadText(kActionTitle), parent) {}

bool FormEventDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(ToWxString(title_));
    CreateEditor();
    PlaceCloseButton();
    UpdateDialogFont();
    // The list of actions takes the keys first, so no kind is chosen before the user picks one.
    if (editor_ != nullptr)
        editor_->GetTreeView()->SetFocus();
    return true;
}

void FormEventDialog::CreateEditor() {
    if (editor_ != nullptr)
        return;
    auto* editor = new PDFActionControl(this);
    if (!editor->OnInitDialog()) {
        editor->Destroy();
        return;
    }
    editor_ = editor;
    editor_->Move(0, 0);
    // The frame is 3 pixels wider and 66 higher than the editor where the caption and borders
    // take 30 of them; the window manager's decorations lie outside the client here, so the
    // client gets the rest.
    const wxSize size = editor_->GetSize();
    SetClientSize(wxSize(size.x + FromDIP(3), size.y + FromDIP(66 - kFrameHeight)));
    editor_->SetActionTree(actions_);
    editor_->Show();
    RefreshBackground();
}

void FormEventDialog::PlaceCloseButton() {
    close_->SetLabel(ToWxString(Localization::LoadTextCaption(kCloseText)));
    if (editor_ == nullptr)
        return;
    const wxRect editor = editor_->GetRect();
    const wxSize button = close_->GetSize();
    close_->Move(editor.GetRight() + 1 - FromDIP(10) - button.x,
                 editor.GetBottom() + 1 + FromDIP(7));
}
