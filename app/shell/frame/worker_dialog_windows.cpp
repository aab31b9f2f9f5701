/*
 * Puts up the converters' questions as modal windows and hands back plain values: a button's
 * result or a path, which is empty when the user cancels. MakeWindows ties the three functions to
 * one owner, but each looks for its parent when it is called, since the modal dialog that is up
 * then may not have existed when the relay was made.
 */
#include "app/shell/frame/worker_dialog_windows.h"

#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/toplevel.h>

#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"

namespace WorkerDialogWindows {

namespace {

// The modal dialog that is up, the latest one first; else the owner.
wxWindow* ParentFor(wxWindow* owner) {
    wxWindow* parent = owner;
    // Runs to the end on purpose: windows join this list as they are created, so the last match is
    // the newest of several nested modal dialogs.
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog != nullptr && dialog->IsShown() && dialog->IsModal())
            parent = dialog;
    }
    return parent;
}

std::filesystem::path ToPath(const wxString& text) {
    return std::filesystem::path(text.utf8_string());
}

}  // namespace

std::u16string ToolkitWildcard(const std::u16string& filter) {
    std::u16string wildcard = filter;
    // Repeats until no closing pair is left: "A|*.a||" becomes "A|*.a", and a filter of nothing
    // but "||" becomes empty. Single bars between the fields stay.
    while (wildcard.size() >= 2 && wildcard.compare(wildcard.size() - 2, 2, u"||") == 0)
        wildcard.resize(wildcard.size() - 2);
    return wildcard;
}

int32_t ShowMessage(const Converter::WorkerMessage& message, wxWindow* owner) {
    Message::ButtonList buttons;
    for (const Converter::MessageButton& button : message.buttons)
        buttons.Add(button.label, button.result);
    return Message::Show(message.caption, message.text, buttons, message.icon, ParentFor(owner));
}

std::filesystem::path ChooseSaveFile(const Converter::SaveFileRequest& request, wxWindow* owner) {
    wxFileDialog dialog(ParentFor(owner), ToWxString(request.title), wxEmptyString, wxEmptyString,
                        ToWxString(ToolkitWildcard(request.filter)),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxRESIZE_BORDER);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    std::filesystem::path path = ToPath(dialog.GetPath());
    if (!path.has_extension() && !request.defaultExtension.empty())
        path += "." + ToWxString(request.defaultExtension).utf8_string();
    return path;
}

std::filesystem::path ChooseFolder(const Converter::FolderRequest& request, wxWindow* owner) {
    wxDirDialog dialog(ParentFor(owner), ToWxString(request.title), wxEmptyString,
                       wxDD_DEFAULT_STYLE | wxDD_NEW_DIR_BUTTON);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return ToPath(dialog.GetPath());
}

GuiMessageRelay::Windows MakeWindows(wxWindow* owner) {
    // The order must match the fields of Windows. The functions hold the bare pointer, so the
    // owner has to outlive them.
    return {
        [owner](const Converter::WorkerMessage& message) { return ShowMessage(message, owner); },
        [owner](const Converter::SaveFileRequest& request) {
            return ChooseSaveFile(request, owner);
        },
        [owner](const Converter::FolderRequest& request) { return ChooseFolder(request, owner); }};
}

}  // namespace WorkerDialogWindows
