/*
 * A grid row that picks a digital ID from a list, or adds one as a blank entry or through a
 * dialog. chosen_ is the position picked, which may be one of the two command entries, while
 * currentIndex_ is the last position accepted, to which a refused password or a cancelled dialog
 * returns chosen_. SetContext has to run before the choices are used, since it supplies the list
 * and fills them. After that OnGridChanged handles each pick or typed name, and ValueChanged shows
 * the outcome and writes it back.
 */
#include "app/panes/properties_pane/item_certificate_view.h"

#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "app/dialogs/command_dialogs/new_digital_id_dialog.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/shell/frame/ask_password_dialog.h"
#include "common/localization/localization.h"
#include "engine/security/signatures/signature_certificates.h"

namespace {

constexpr char16_t kCaption[] = u"Vorla PDF";

// The base constructor takes the choices by non-const reference, so a temporary will not do; the
// real ones come with SetContext.
wxPGChoices& NoChoices() {
    static wxPGChoices none;
    return none;
}

}  // namespace

ItemCertificateView::ItemCertificateView(const wxString& caption, const Id& certificate)
    : wxEditEnumProperty(caption, wxPG_LABEL, NoChoices(), wxString()), initial_(certificate) {
    // Only the name can be shown yet: the ID's position depends on the list, which the context
    // brings.
    SetValue(certificate ? ToWxString(certificate->GetName()) : wxString());
}

void ItemCertificateView::SetContext(const PropertyItemContext& context) {
    PropertyItem::SetContext(context);
    currentIndex_ = List().IndexOf(initial_);
    FillCertificateList();
    // Both positions start out equal, so no pick is pending. UpdateEditor comes last because it
    // reads chosen_.
    chosen_ = currentIndex_;
    UpdateEditor();
}

SignatureCertificates& ItemCertificateView::List() const {
    SignatureCertificates* list = GetContext().certificates;
    return list != nullptr ? *list : SignatureCertificates::Instance();
}

// An empty function leaves the built-in dialog or message in use; one that is set is called in its
// place.
void ItemCertificateView::SetPrompts(PasswordAsker asker, WrongPasswordReporter reporter,
                                     DigitalIdChooser chooser) {
    asker_ = std::move(asker);
    reporter_ = std::move(reporter);
    chooser_ = std::move(chooser);
}

void ItemCertificateView::SetCertificate(const Id& certificate) {
    SetValue(certificate ? ToWxString(certificate->GetName()) : wxString());
}

ItemCertificateView::Id ItemCertificateView::GetCertificate() const {
    return List().GetAt(chosen_);
}

std::u16string ItemCertificateView::NameAt(int32_t position) const {
    const Id id = List().GetAt(position);
    return id ? id->GetName() : std::u16string();
}

void ItemCertificateView::FillCertificateList() {
    wxPGChoices choices;
    const SignatureCertificates& list = List();
    for (int32_t i = 0; i < list.GetCount(); ++i)
        choices.Add(ToWxString(list.GetAt(i)->GetName()), i);
    // The commands are told from the IDs by negative values, not by position. With three IDs,
    // positions 0 to 2 carry the values 0 to 2, and positions 3 and 4 carry -2 and -3.
    choices.Add(ToWxString(Localization::LoadText(kNewText)) + "...", -2);
    choices.Add(ToWxString(Localization::LoadText(kFromFileText)) + "...", -3);
    // New choices put the grid's default value in the row: the shown name stays.
    const wxVariant shown = GetValue();
    SetChoices(choices);
    SetValue(shown);
}

void ItemCertificateView::OnGridChanged() {
    const wxString text = GetValueAsString();
    // A picked choice moves the current one; a typed name keeps it.
    const int picked = GetChoices().Index(text);
    if (picked != wxNOT_FOUND)
        chosen_ = picked;
    // chosen_ is still -1 when the text matches no choice and nothing was chosen before; there is
    // no value to switch on then.
    if (chosen_ < 0 || static_cast<unsigned>(chosen_) >= GetChoices().GetCount())
        return;
    switch (GetChoices().GetValue(static_cast<unsigned>(chosen_))) {
        case -2:
            AddBlankCertificate();
            break;
        case -3:
            ChooseDigitalId();
            break;
        default:
            ApplyChosenCertificate(FromWxString(text));
            break;
    }
    // The branches can move chosen_, and with it whether the name may be typed.
    UpdateEditor();
}

bool ItemCertificateView::IsNameEditable() const {
    const Id id = List().GetAt(chosen_);
    return id != nullptr && id->IsEmpty();
}

void ItemCertificateView::UpdateEditor() {
    // The combo box has a text field to type in, the plain choice editor only its list.
    SetEditor(IsNameEditable() ? wxPGEditor_ComboBox : wxPGEditor_Choice);
}

void ItemCertificateView::ValueChanged(const std::u16string& text) {
    SetValue(ToWxString(text));
    // A row that is not in a grid skips the redraw but still writes back.
    if (wxPropertyGrid* grid = GetGrid())
        grid->RefreshProperty(this);
    WriteBack();
}

void ItemCertificateView::AddBlankCertificate() {
    const auto id = std::make_shared<SignatureCertificate>();
    // The engine's own text source may not be installed.
    if (id->GetName().empty())
        id->SetName(Localization::LoadText(kEnterNameText));
    List().Add(id);
    FillCertificateList();
    // The new ID is the last of the list: with three IDs before, it takes position 3, where
    // "New..." stood. Moving both indexes makes it the accepted choice, so a name typed next
    // counts as renaming it and no password is asked.
    currentIndex_ = chosen_ = List().GetCount() - 1;
    ValueChanged(id->GetName());
    // The name is selected for typing once the grid is through with the change. The change may
    // have made the pane build its rows anew meanwhile, so this row is not kept: the certificate
    // row of that time is looked up by its caption (other rows may share it).
    if (wxPropertyGrid* grid = GetGrid()) {
        // The call runs later from the event loop, when the grid may be destroyed; the weak
        // reference is then null. The caption is copied for the same reason.
        grid->CallAfter([grid = wxWeakRef<wxPropertyGrid>(grid), caption = GetLabel()] {
            if (!grid)
                return;
            ItemCertificateView* row = nullptr;
            for (wxPropertyGridIterator it = grid->GetIterator(); !it.AtEnd() && !row; ++it) {
                auto* certificate = dynamic_cast<ItemCertificateView*>(*it);
                if (certificate != nullptr && certificate->GetLabel() == caption)
                    row = certificate;
            }
            // By now the row may be missing or stand on an ID whose name is fixed.
            if (row == nullptr || !row->IsNameEditable())
                return;
            // The editor made for the drop-down list cannot be typed in: a new one is made.
            if (grid->GetSelection() == row)
                grid->ClearSelection(false);
            grid->SelectProperty(row, true);
            // The typing goes to the edit inside the drop-down control.
            if (wxTextCtrl* edit = grid->GetEditorTextCtrl()) {
                edit->SetFocus();
                edit->SelectAll();
            }
        });
    }
}

void ItemCertificateView::ChooseDigitalId() {
    std::optional<int32_t> index;
    if (chooser_) {
        index = chooser_();
    } else {
        NewDigitalIDDialog dialog(List(), GetContext().owner);
        if (dialog.ShowModal() == wxID_OK)
            index = dialog.GetIndex();
    }
    // The result is a position in the list, which may have grown, so the choices are rebuilt
    // before it is taken.
    if (index) {
        FillCertificateList();
        currentIndex_ = *index;
    }
    // After a cancel this moves the choice off "From file..." and back to the last accepted ID:
    // with three IDs and the second one current, from 4 to 1.
    chosen_ = currentIndex_;
    ValueChanged(NameAt(currentIndex_));
}

bool ItemCertificateView::ConfirmPrivateKeyPassword(const std::u16string& password,
                                                    int32_t position) {
    // An ID without a password, or the one already accepted, needs no prompt.
    if (password.empty() || position == currentIndex_)
        return true;
    // Ends only with the right password or a cancelled prompt; a wrong one is reported and asked
    // for again.
    for (;;) {
        std::optional<std::u16string> typed;
        if (asker_)
            typed = asker_();
        else
            typed = AskPasswordDialog::Ask(GetContext().owner,
                                           Localization::LoadText(kPasswordPromptText));
        // Only a missing answer cancels. An empty text counts as a wrong password, since the
        // expected one is not empty here.
        if (!typed)
            return false;
        if (*typed == password)
            return true;
        if (reporter_)
            reporter_();
        else
            Message::Show(kCaption, Localization::LoadText(kWrongPasswordText), 1, 0,
                          GetContext().owner);
    }
}

void ItemCertificateView::ApplyChosenCertificate(const std::u16string& text) {
    const int32_t position = chosen_;
    const Id id = List().GetAt(position);
    const std::u16string name = id ? id->GetName() : std::u16string();
    // The same ID under the same name is no change, so nothing is written back.
    if (position == currentIndex_ && name == text)
        return;
    // If 0 is current and 2 is picked, the password of ID 2 is asked for; a refusal falls through
    // to the end, which restores 0.
    if (ConfirmPrivateKeyPassword(id ? id->GetPassword() : std::u16string(), position)) {
        // Only an ID not yet created takes a typed name.
        if (id && position == currentIndex_ && name != text && id->IsEmpty())
            id->SetName(text);
        currentIndex_ = position;
        // The ID's own name is shown rather than the text, so typing over a fixed name is undone.
        ValueChanged(id ? id->GetName() : std::u16string());
        // A renamed ID needs its new name among the choices, because OnGridChanged finds a pick by
        // its text.
        FillCertificateList();
        return;
    }
    // The choice is put back before ValueChanged, so that the former ID is written back and not
    // the refused one.
    chosen_ = currentIndex_;
    ValueChanged(NameAt(currentIndex_));
}
