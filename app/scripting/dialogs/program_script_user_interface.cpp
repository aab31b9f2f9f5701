/*
 * Turns a script's requests into modal dialogs and desktop sounds. Alert and ChooseFileToSubmit do
 * not return until the user answers, so the calling script waits for them.
 */
#include "app/scripting/dialogs/program_script_user_interface.h"

#include <wx/app.h>
#include <wx/filedlg.h>

#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "platform/event_sounds/event_sounds.h"
#include "platform/utf8/utf8.h"

namespace {

// Null without an application or a top window; the dialogs then get no parent.
wxWindow* MainWindow() {
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

}  // namespace

ProgramScriptUserInterface::ProgramScriptUserInterface()
    : sounds_(std::make_unique<Platform::EventSounds>()) {}

// Defined here because the unique_ptr needs the complete EventSounds, which the header just
// declares.
ProgramScriptUserInterface::~ProgramScriptUserInterface() = default;

int32_t ProgramScriptUserInterface::Alert(const std::u16string& title,
                                          const std::u16string& message,
                                          const std::vector<int32_t>& buttons) {
    Message::ButtonList list;
    for (const int32_t id : buttons)
        list.Add(id);
    Message::Dialog dialog(title, message, list, 0, MainWindow());
    // A document's text may not put a link to a file or program under the user's click.
    dialog.SetPlainText(true);
    // Must come before ShowModal, which blocks. The dialog is a local, so the observer's reference
    // ends with this call.
    if (alertObserver_)
        alertObserver_(dialog);
    return dialog.ShowModal();
}

void ProgramScriptUserInterface::PlaySound(std::string_view eventName) {
    sounds_->Play(eventName);
}

std::optional<std::u16string> ProgramScriptUserInterface::ChooseFileToSubmit() {
    wxFileDialog dialog(MainWindow(), wxS("Open"), wxEmptyString, wxEmptyString,
                        wxS("All Files(*.*)|*.*"), wxFD_OPEN);
    // Cancelling gives no value, which differs from an empty path.
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return Platform::Utf8::Decode(dialog.GetPath().utf8_string());
}
