/*
 * Ties ribbon buttons, popup entries and windows to command actions in both directions. An
 * action's push arrives through Enable, Check, Show or SetValue, which call an Apply hook that
 * touches the toolkit; the enabled, checked and visible flags are stored first. A user's operation
 * goes the other way, from OnKitExecute through Execute to Run, which drops it while the control
 * is disabled. Binding calls virtual hooks, so it happens after construction, in Create or
 * CopyFrom, and the destructor undoes it. Copies are made unbound and then take action and
 * settings from their source.
 */
#include "app/ribbon/bar/ribbon_controls.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/ribbon/panel.h>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_registry.h"
#include "app/shell/ui_images/command_images.h"

namespace {

// Keeps a window's update-UI events to itself: a handler elsewhere could otherwise change the
// state that the action alone gives.
void LeaveUpdateUiToTheAction(wxEvtHandler& handler, int id) {
    // The empty handler does not skip the event, so handling ends here; the id keeps the other
    // buttons of the same window out of it.
    handler.Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent&) {}, id);
}

}  // namespace

RibbonControl::RibbonControl(RibbonLayout::Control layout)
    : RibbonControl(layout, ActionRegistry::Instance().GetAction(layout.id)) {}

// The kit id reads layout_, not the parameter, which has been moved from by then; this relies on
// layout_ being declared first.
RibbonControl::RibbonControl(RibbonLayout::Control layout, std::shared_ptr<Action> action)
    : layout_(std::move(layout)),
      action_(std::move(action)),
      kitId_(static_cast<int>(layout_.id)) {}

RibbonControl::~RibbonControl() {
    if (bound_ && action_)
        action_->DetachControl(this);
}

void RibbonControl::Bind() {
    // A second call does nothing, so Create may follow CopyFrom without attaching the control
    // twice.
    if (bound_ || !action_)
        return;
    bound_ = true;
    action_->ApplyStateToControl(this);
}

void RibbonControl::CopyFrom(const RibbonControl& source) {
    if (&source == this)
        return;
    // The old action must be left before action_ is overwritten, as it could not be reached
    // afterwards.
    if (bound_ && action_)
        action_->DetachControl(this);
    bound_ = false;
    layout_ = source.layout_;
    kitId_ = source.kitId_;
    linked_ = source.linked_;
    caption = source.caption;
    tooltip = source.tooltip;
    description = source.description;
    inPopup = source.inPopup;
    action_ = source.action_;
    // Settings come before Bind because the first push may need them: a value button compares the
    // pushed value with its own.
    CopySettings(source);
    Bind();
}

std::unique_ptr<RibbonControl> RibbonControl::Clone() const {
    return CloneAs<RibbonControl>(*this, layout_, nullptr);
}

// In this and the next five methods the flag is set before the hook, which reads it back through
// IsEnabled, IsChecked or IsVisible.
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

void RibbonControl::Execute() {
    if (linked_ == nullptr) {
        Run(EmptyParams());
        return;
    }
    // The text starts empty, so a linked control that does not fill it makes the action run with
    // an empty text.
    Params<wxString> text;
    linked_->GetValue(text);
    Run(text);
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
      bar_(bar ? std::move(bar) : std::make_shared<Bar>()),
      large_(large),
      small_(small) {}

ButtonBarControl::~ButtonBarControl() {
    // The bar record is shared and holds plain pointers, so a destroyed button must leave it. A
    // button that was not created is simply not found.
    auto& buttons = bar_->buttons;
    buttons.erase(std::remove(buttons.begin(), buttons.end(), this), buttons.end());
}

void ButtonBarControl::Create() {
    // Listing comes first because Insert finds its place by this list, and Bind comes last so that
    // the pushed state meets an existing button. Call this once per button, or it is listed twice.
    bar_->buttons.push_back(this);
    if (bar_->window != nullptr)
        LeaveUpdateUiToTheAction(*bar_->window, GetKitId());
    Insert();
    Bind();
}

std::unique_ptr<RibbonControl> ButtonBarControl::Clone() const {
    return CloneAs<ButtonBarControl>(*this, Layout(), nullptr);
}

void ButtonBarControl::CopySettings(const RibbonControl& source) {
    if (const auto* other = dynamic_cast<const ButtonBarControl*>(&source)) {
        large_ = other->large_;
        small_ = other->small_;
    }
}

void ButtonBarControl::Insert() {
    if (onBar_ || bar_->window == nullptr)
        return;
    // Counts the earlier buttons now on the bar. With A shown, B hidden and C being inserted, C
    // gets position 1, not 2.
    size_t position = 0;
    for (ButtonBarControl* button : bar_->buttons) {
        if (button == this)
            break;
        if (button->onBar_)
            ++position;
    }
    // A bar button needs its two pictures; a command without images shows blank ones.
    CommandImages none;
    const wxBitmap large = large_.IsOk() ? large_ : none.GetOrBlank(Id(), 32, 32);
    const wxBitmap small = small_.IsOk() ? small_ : none.GetOrBlank(Id(), 16, 16);
    // A disabled command shows its picture greyed, as the toolkit greys pictures elsewhere.
    auto greyed = [](const wxBitmap& bitmap) {
        return wxBitmap(bitmap.ConvertToImage().ConvertToDisabled());
    };
    bar_->window->InsertButton(position, GetKitId(), caption, large, small, greyed(large),
                               greyed(small), ButtonKind(), tooltip);
    onBar_ = true;
    // The fresh toolkit button knows nothing of the stored state, and both calls do nothing until
    // onBar_ is set.
    ApplyEnabled();
    ApplyChecked();
}

void ButtonBarControl::ShowPictures(const wxBitmap& large, const wxBitmap& small) {
    if (onBar_ && bar_->window != nullptr && large.IsOk() && small.IsOk())
        bar_->window->SetButtonIcon(GetKitId(), large, small);
}

void ButtonBarControl::ApplyTexts() {
    if (!onBar_)
        return;
    // The bar keeps a button's tooltip with the button: the button goes in again with its texts.
    bar_->window->DeleteButton(GetKitId());
    // Without this reset Insert would return at once and the button would stay off the bar.
    onBar_ = false;
    Insert();
}

void ButtonBarControl::ApplyEnabled() {
    if (onBar_)
        bar_->window->EnableButton(GetKitId(), IsEnabled());
}

void ButtonBarControl::ApplyChecked() {
    if (onBar_)
        bar_->window->ToggleButton(GetKitId(), IsChecked());
}

void ButtonBarControl::ApplyVisible() {
    // A push that changes nothing ends here and costs no layout.
    if (bar_->window == nullptr || IsVisible() == onBar_)
        return;
    if (IsVisible()) {
        Insert();
    } else {
        bar_->window->DeleteButton(GetKitId());
        onBar_ = false;
    }
    // The bar must place its buttons again before the parent can lay out around its new size.
    bar_->window->Realize();
    if (wxWindow* parent = bar_->window->GetParent())
        parent->Layout();
}

// Choice buttons.

void RadioBarControl::OnKitExecute() {
    // Kit id 0 silences the user's operation alone; a direct call of Execute still reaches the
    // action.
    if (GetKitId() != 0)
        Execute();
}

void RadioBarControl::Execute() {
    Run(EmptyParams());
}

std::unique_ptr<RibbonControl> RadioBarControl::Clone() const {
    return CloneAs<RadioBarControl>(*this, Layout(), nullptr);
}

// Popups.

void PopupButtonControl::OnKitExecute() {
    if (GetKitId() != 0)
        Execute();
}

void PopupButtonControl::Execute() {
    Run(EmptyParams());
}

std::unique_ptr<RibbonControl> PopupButtonControl::Clone() const {
    return CloneAs<PopupButtonControl>(*this, Layout(), nullptr);
}

std::unique_ptr<RibbonControl> SplitPopupControl::Clone() const {
    return CloneAs<SplitPopupControl>(*this, Layout(), nullptr);
}

void PopupButtonControl::CopySettings(const RibbonControl& source) {
    // The item pointers are copied, not the controls, so a copy drops down the same entries and
    // their owner must outlive it too.
    ButtonBarControl::CopySettings(source);
    if (const auto* other = dynamic_cast<const PopupButtonControl*>(&source))
        items_ = other->items_;
}

int PopupButtonControl::MenuIdOf(const RibbonControl& control) {
    // A control of kit id 0 still needs an entry of its own; the toolkit's menus take ids up to
    // 32767, which every command is below.
    return control.GetKitId() != 0 ? control.GetKitId() : static_cast<int>(control.Id());
}

std::unique_ptr<wxMenu> PopupButtonControl::CreateMenu() const {
    auto menu = std::make_unique<wxMenu>();
    for (const RibbonControl* control : items_) {
        if (!control->IsVisible())
            continue;
        // A plain button becomes a check item just while it is checked, since a normal menu item
        // cannot carry a check mark.
        const bool checkable = dynamic_cast<const RadioBarControl*>(control) != nullptr ||
                               dynamic_cast<const ValueButton<unsigned int>*>(control) != nullptr ||
                               dynamic_cast<const ValueButton<int>*>(control) != nullptr ||
                               control->IsChecked();
        wxMenuItem* entry = checkable ? menu->AppendCheckItem(MenuIdOf(*control), control->caption)
                                      : menu->Append(MenuIdOf(*control), control->caption);
        entry->Enable(control->IsEnabled());
        if (checkable)
            entry->Check(control->IsChecked());
    }
    return menu;
}

bool PopupButtonControl::RunMenuEntry(int menuId) {
    // True means that an entry was found, not that its action ran: a disabled entry, or a choice
    // button of kit id 0, still answers true.
    for (RibbonControl* control : items_) {
        if (MenuIdOf(*control) == menuId) {
            control->OnKitExecute();
            return true;
        }
    }
    return false;
}

// Windows.

WindowControl::WindowControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
                             wxWindow* window, std::function<void(const ActionParams&)> setValue)
    : RibbonControl(std::move(layout), std::move(action)),
      window_(window),
      setValue_(std::move(setValue)) {}

void WindowControl::Create() {
    // Uses the window's own id, which may differ from the kit id when the toolkit chose it.
    if (window_ != nullptr)
        LeaveUpdateUiToTheAction(*window_, window_->GetId());
    Bind();
}

std::unique_ptr<RibbonControl> WindowControl::Clone() const {
    return CloneAs<WindowControl>(*this, Layout(), nullptr);
}

void WindowControl::CopySettings(const RibbonControl& source) {
    if (const auto* other = dynamic_cast<const WindowControl*>(&source))
        setValue_ = other->setValue_;
}

void WindowControl::ApplyEnabled() {
    if (window_ != nullptr)
        window_->Enable(IsEnabled());
}

void WindowControl::ApplyVisible() {
    if (window_ == nullptr || window_->IsShown() == IsVisible())
        return;
    window_->Show(IsVisible());
    if (wxWindow* parent = window_->GetParent())
        parent->Layout();
}

void WindowControl::ApplyValue(const ActionParams& parameters) {
    if (setValue_ && window_ != nullptr)
        setValue_(parameters);
}

// Check boxes.

void CheckBoxControl::OnKitExecute() {
    if (GetKitId() != 0)
        Execute();
}

void CheckBoxControl::Execute() {
    Run(EmptyParams());
}

std::unique_ptr<RibbonControl> CheckBoxControl::Clone() const {
    return CloneAs<CheckBoxControl>(*this, Layout(), nullptr);
}

void CheckBoxControl::ApplyChecked() {
    // Setting a check box from code sends no click event, so a push does not run the action again.
    // The cast also covers a copy without a window.
    if (auto* box = dynamic_cast<wxCheckBox*>(Window()))
        box->SetValue(IsChecked());
}
