/*
 * Keeps a list of commands and builds a fresh wxMenu from it at each Show, so visibility, enabling
 * and pictures are those of the moment. The list holds the order and points to the controls, which
 * are owned separately. A chosen control runs its action inside Show, while a plain entry is only
 * reported by its id for the caller to carry out.
 */
#include "app/ribbon/bar/command_menu.h"

#include <wx/menu.h>
#include <wx/window.h>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/ribbon/bar/control_texts.h"
#include "app/ribbon/bar/ribbon_controls.h"
#include "app/shell/ui_images/command_images.h"
#include "common/localization/localization.h"

namespace {

wxString ShortCaption(uint32_t id) {
    return ToWxString(WithoutMnemonics(Localization::LoadTextCaption(id)));
}

}  // namespace

CommandMenu::CommandMenu() = default;

CommandMenu::~CommandMenu() = default;

bool CommandMenu::AddCommand(uint32_t id) {
    entries_.push_back(Entry{id, nullptr});
    return true;
}

void CommandMenu::AddControl(std::unique_ptr<RibbonControl> control, uint32_t textId,
                             bool beginGroup) {
    if (!control)
        return;
    control->caption = ShortCaption(textId);
    // The plain pointer is taken before the move below empties the unique_ptr. It stays valid when
    // either vector grows, because the control itself does not move.
    entries_.push_back(Entry{textId, control.get(), beginGroup});
    controls_.push_back(std::move(control));
}

size_t CommandMenu::Count() const {
    return entries_.size();
}

int CommandMenu::Show(wxWindow* window, const wxPoint& screenPoint) {
    if (window == nullptr)
        return 0;
    wxMenu menu;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (entry.control != nullptr && !entry.control->IsVisible())
            continue;
        const wxString caption =
            entry.control != nullptr ? entry.control->caption : ShortCaption(entry.id);
        // A group's separator only between shown entries.
        if (entry.beginGroup && menu.GetMenuItemCount() > 0)
            menu.AppendSeparator();
        // The item id is the entry's position plus one, counted over hidden entries too: id 3
        // leads back to entries_[2] even when the first entry is not shown. Two entries of the
        // same command therefore stay distinct.
        wxMenuItem* item = new wxMenuItem(&menu, static_cast<int>(i) + 1, caption);
        const wxBitmap picture = CommandImages::Global().Get(entry.id, 16, 16);
        if (picture.IsOk())
            item->SetBitmap(picture);
        menu.Append(item);
        if (entry.control != nullptr)
            item->Enable(entry.control->IsEnabled());
    }
    if (menu.GetMenuItemCount() == 0)
        return 0;
    // The toolkit expects client coordinates here and answers wxID_NONE when the menu is
    // dismissed.
    const int chosen =
        window->GetPopupMenuSelectionFromUser(menu, window->ScreenToClient(screenPoint));
    if (chosen == wxID_NONE || chosen < 1 || static_cast<size_t>(chosen) > entries_.size())
        return 0;
    const Entry& entry = entries_[static_cast<size_t>(chosen) - 1];
    if (entry.control != nullptr)
        entry.control->OnKitExecute();
    return static_cast<int>(entry.id);
}
