/*
 * Carries an action's state to the ribbon's widgets. Bind has the action push its state through
 * calls such as Enable, Check and Show, which store a flag and then call an Apply method that the
 * subclass turns into calls on its window. Create calls Bind, not the base constructor, because
 * virtual calls made during base construction would not reach the subclass. In the other
 * direction, Run passes parameters to the action while the control is enabled.
 */
#include "app/ribbon/ribbon_controls.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>

#include "app/actions/action.h"

RibbonControl::RibbonControl(RibbonLayout::Control layout, std::shared_ptr<Action> action)
    : layout_(std::move(layout)), action_(std::move(action)) {}

// The action is shared and may outlive the control, so a bound control detaches its raw pointer.
RibbonControl::~RibbonControl() {
    if (bound_ && action_)
        action_->DetachControl(this);
}

void RibbonControl::Bind() {
    // A second call, or a control without an action, does nothing.
    if (bound_ || !action_)
        return;
    bound_ = true;
    action_->ApplyStateToControl(this);
}

void RibbonControl::Enable() {
    enabled_ = true;
    ApplyEnabled();
}
void RibbonControl::Disable() {
    enabled_ = false;
    ApplyEnabled();
}
void RibbonControl::Check() {
    checked_ = true;
    ApplyChecked();
}
void RibbonControl::Uncheck() {
    checked_ = false;
    ApplyChecked();
}
void RibbonControl::Show() {
    visible_ = true;
    ApplyVisible();
}
void RibbonControl::Hide() {
    visible_ = false;
    ApplyVisible();
}
void RibbonControl::SetValue(const ActionParams& parameters) {
    ApplyValue(parameters);
}

void RibbonControl::Run(const ActionParams& parameters) {
    if (action_ && enabled_)
        action_->Run(parameters);
}

// Buttons of a button bar.

ButtonBarControl::ButtonBarControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
                                   std::shared_ptr<Bar> bar, const wxBitmap& large,
                                   const wxBitmap& small)
    : RibbonControl(std::move(layout), std::move(action)),
      bar_(std::move(bar)),
      large_(large),
      small_(small) {}

ButtonBarControl::~ButtonBarControl() {
    // The bar's list holds raw pointers, so the button takes itself out. One that was never
    // created is not found, and the erase removes nothing.
    auto& buttons = bar_->buttons;
    buttons.erase(std::remove(buttons.begin(), buttons.end(), this), buttons.end());
}

void ButtonBarControl::Create() {
    // The button joins the list before Insert, which walks the list up to this button to find its
    // position.
    bar_->buttons.push_back(this);
    Insert();
    Bind();
}

void ButtonBarControl::Insert() {
    if (onBar_ || bar_->window == nullptr)
        return;
    // Counts the earlier buttons that are on the bar now. With the second of three hidden, the
    // third sits at 1; the second, shown again, goes in at 1 and pushes the third to 2.
    size_t position = 0;
    for (ButtonBarControl* button : bar_->buttons) {
        if (button == this)
            break;
        if (button->onBar_)
            ++position;
    }
    wxRibbonButtonKind kind = wxRIBBON_BUTTON_NORMAL;
    switch (Layout().kind) {
        case RibbonLayout::Kind::Popup:
        case RibbonLayout::Kind::Gallery:
            kind = wxRIBBON_BUTTON_DROPDOWN;
            break;
        case RibbonLayout::Kind::SplitPopup:
            kind = wxRIBBON_BUTTON_HYBRID;
            break;
        default:
            break;
    }
    bar_->window->InsertButton(position, static_cast<int>(Id()), caption, large_, small_,
                               wxNullBitmap, wxNullBitmap, kind, tooltip);
    onBar_ = true;
    // The inserted button is new to the bar, so the stored flags are applied to it again.
    ApplyEnabled();
    ApplyChecked();
}

void ButtonBarControl::ApplyTexts() {
    if (!onBar_)
        return;
    // The bar keeps a button's tooltip with the button: the button goes in again with its texts.
    bar_->window->DeleteButton(static_cast<int>(Id()));
    // Without this Insert would return at once and the button would stay off the bar.
    onBar_ = false;
    Insert();
}

void ButtonBarControl::ApplyEnabled() {
    if (onBar_)
        bar_->window->EnableButton(static_cast<int>(Id()), IsEnabled());
}

void ButtonBarControl::ApplyChecked() {
    if (onBar_)
        bar_->window->ToggleButton(static_cast<int>(Id()), IsChecked());
}

void ButtonBarControl::ApplyVisible() {
    if (bar_->window == nullptr || IsVisible() == onBar_)
        return;
    if (IsVisible()) {
        Insert();
    } else {
        bar_->window->DeleteButton(static_cast<int>(Id()));
        onBar_ = false;
    }
    bar_->window->Realize();
    if (wxWindow* parent = bar_->window->GetParent())
        parent->Layout();
}

// Windows.

WindowControl::WindowControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
                             wxWindow* window, std::function<void(const ActionParams&)> setValue)
    : RibbonControl(std::move(layout), std::move(action)),
      window_(window),
      setValue_(std::move(setValue)) {}

void WindowControl::ApplyEnabled() {
    window_->Enable(IsEnabled());
}

void WindowControl::ApplyChecked() {
    if (auto* box = dynamic_cast<wxCheckBox*>(window_))
        box->SetValue(IsChecked());
}

void WindowControl::ApplyVisible() {
    // Skips the parent's layout when nothing changes. IsShown tells the window's own flag, not
    // whether its parents are shown.
    if (window_->IsShown() == IsVisible())
        return;
    window_->Show(IsVisible());
    if (wxWindow* parent = window_->GetParent())
        parent->Layout();
}

void WindowControl::ApplyValue(const ActionParams& parameters) {
    if (setValue_)
        setValue_(parameters);
}
