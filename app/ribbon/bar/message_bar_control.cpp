/*
 * Keeps an info bar and a command's action in step. The action's state arrives through the
 * ActionControl overrides, while a click on the close button goes the other way, through OnClosed
 * to the active view and the action. The text is kept in message_, so it can change while the bar
 * is hidden.
 */
#include "app/ribbon/bar/message_bar_control.h"

#include <wx/infobar.h>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_params.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/view/document_views/document_view.h"

MessageBarControl::MessageBarControl(uint32_t id, wxInfoBar* bar, const std::u16string& message,
                                     ShownHandler onShown)
    : action_(ActionRegistry::Instance().GetAction(id)), bar_(bar), onShown_(std::move(onShown)) {
    SetMessage(message);
    if (bar_ != nullptr) {
        // The close button hides the bar; the action learns of it first.
        bar_->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            if (event.GetId() == wxID_CLOSE)
                OnClosed();
            // The skipped event goes on to the bar's own handling, which dismisses it.
            event.Skip();
        });
    }
    // Comes last, because applying the state may show the bar at once, which needs the message and
    // the handler in place.
    if (action_)
        action_->ApplyStateToControl(this);
}

MessageBarControl::~MessageBarControl() {
    if (action_)
        action_->DetachControl(this);
}

void MessageBarControl::SetMessage(const std::u16string& message) {
    if (message.empty() || message == message_)
        return;
    message_ = message;
    if (bar_ != nullptr && bar_->IsShown())
        bar_->ShowMessage(ToWxString(message_), wxICON_WARNING);
}

void MessageBarControl::OnClosed() {
    if (bar_ == nullptr || !bar_->IsShown() || !action_ || !action_->IsVisible())
        return;
    // Without an active view the action is still made invisible.
    if (DocumentView* view = GetActiveDocumentView())
        view->SetMessageBarShown(false);
    action_->SetVisible(false);
}

void MessageBarControl::Enable() {
    if (bar_ != nullptr)
        bar_->Enable(true);
}

void MessageBarControl::Disable() {
    if (bar_ != nullptr)
        bar_->Enable(false);
}

void MessageBarControl::Show() {
    // A bar that already shows is left alone, so the handler hears of changes and not of repeated
    // calls; it runs after the bar has changed.
    if (bar_ == nullptr || bar_->IsShown())
        return;
    bar_->ShowMessage(ToWxString(message_), wxICON_WARNING);
    if (onShown_)
        onShown_(true);
}

void MessageBarControl::Hide() {
    if (bar_ == nullptr || !bar_->IsShown())
        return;
    bar_->Dismiss();
    if (onShown_)
        onShown_(false);
}

void MessageBarControl::SetValue(const ActionParams& parameters) {
    // The pointer cast gives null for parameters of another type, which leave the message as it
    // is.
    if (const auto* text = dynamic_cast<const Params<std::u16string>*>(&parameters))
        SetMessage(text->value);
}
