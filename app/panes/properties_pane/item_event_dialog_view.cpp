/*
 * Turns an event's action tree into one line of row text and hands that tree to an editor when the
 * row's button is pressed. The constructor and the setter format the tree through FormatActions,
 * and the button handler formats it again after the editing. The kept value holds the tree by
 * shared pointer, so whoever else holds that tree sees the edits as well.
 */
#include "app/panes/properties_pane/item_event_dialog_view.h"

#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/action_tree_controller.h"
#include "app/dialogs/command_dialogs/form_event_dialog.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "engine/document/structure/pdf_action.h"
#include "engine/document/structure/pdf_action_tree.h"

ItemEventDialogView::ItemEventDialogView(const wxString& caption, const EventDialog& value)
    : DialogItemProperty(caption, ToWxString(FormatActions(value.action))), value_(value) {}

void ItemEventDialogView::SetEventDialog(const EventDialog& value) {
    value_ = value;
    SetValue(ToWxString(FormatActions(value_.action)));
}

std::u16string ItemEventDialogView::FormatActions(
    const std::shared_ptr<Core::PDFActionTree>& actions) {
    std::u16string text;
    if (actions == nullptr)
        return text;
    // Only the root's direct children are listed; actions nested below them add nothing to the
    // text. A child without an action still adds its ";".
    for (auto* node = actions->GetTree().GetRoot()->GetFirstChild(); node != nullptr;
         node = node->GetNext()) {
        const std::shared_ptr<Core::PDFAction>& action = node->GetPayload();
        if (action) {
            std::u16string kind = ActionTreeController::GetTextOfKind(action->GetKind());
            text += kind.empty() ? action->GetDisplayName() : kind;
        }
        text += u';';
    }
    return text;
}

void ItemEventDialogView::OnInplaceButtonDown() {
    // This local pointer keeps the edited tree alive until the end, even if value_ is replaced
    // while the dialog runs.
    const std::shared_ptr<Core::PDFActionTree> actions = value_.action;
    if (actions == nullptr)
        return;
    if (editor_) {
        editor_(*actions);
    } else {
        // The dialog edits the tree at once; its result means nothing.
        FormEventDialog dialog(actions, value_.caption, GetContext().owner);
        dialog.ShowModal();
    }
    // Written back even when the dialog was cancelled: the tree is the property's.
    ValueChanged(ToWxString(FormatActions(actions)));
    ActionRegistry::Instance().UpdateAction(kCalculationOrderCommand);
}
