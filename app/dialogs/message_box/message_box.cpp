/*
 * Builds the button list and funnels the Show overloads into the one that runs a modal Dialog.
 * Byte texts are widened and a single identifier becomes a one-button list on the way there.
 */
#include "app/dialogs/message_box/message_box.h"

#include <wx/app.h>

#include "app/dialogs/message_box/message_dialog.h"
#include "common/localization/localization.h"
#include "common/strings/string_helpers.h"

namespace Message {
namespace {

constexpr uint32_t kErrorCaption = 8500;

}  // namespace

// An identifier without a standard text still adds a button, with an empty label.
ButtonList& ButtonList::Add(int32_t id) {
    return Add(StandardButtonText(id), id);
}

// Returns the list itself so that calls can be chained; buttons keep the order of the calls.
ButtonList& ButtonList::Add(std::u16string text, int32_t id) {
    buttons_.push_back(Button{std::move(text), id});
    return *this;
}

std::u16string StandardButtonText(int32_t id) {
    switch (id) {
        case kOk:
            return Localization::LoadText(300);
        case kCancel:
            return Localization::LoadText(301);
        case kYes:
            return Localization::LoadText(302);
        case kNo:
            return Localization::LoadText(303);
        case kClose:
            return Localization::LoadText(246);
        case kChangeAll:
            return Localization::LoadText(60443);
        default:
            return {};
    }
}

// Blocks until the dialog ends. The dialog lives on the stack and is destroyed on return.
int Show(const std::u16string& caption, const std::u16string& text, const ButtonList& buttons,
         int icon, wxWindow* parent) {
    Dialog dialog(caption, text, buttons, icon, parent);
    return dialog.ShowModal();
}

int Show(const std::u16string& caption, const std::string& text, const ButtonList& buttons,
         int icon, wxWindow* parent) {
    return Show(caption, StringHelpers::ToWide(text), buttons, icon, parent);
}

int Show(const std::u16string& caption, const std::u16string& text, int32_t button, int icon,
         wxWindow* parent) {
    return Show(caption, text, ButtonList(button), icon, parent);
}

int Show(const std::u16string& caption, const std::string& text, int32_t button, int icon,
         wxWindow* parent) {
    return Show(caption, StringHelpers::ToWide(text), ButtonList(button), icon, parent);
}

// Can be called before the application object exists or without a main window; the parent is then
// null.
int ShowError(const std::u16string& text) {
    wxWindow* main = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    return Show(Localization::LoadText(kErrorCaption), text, ButtonList(kOk), kIconError, main);
}

int ShowError(const std::string& text) {
    return ShowError(StringHelpers::ToWide(text));
}

}  // namespace Message
