#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/string.h>

#include "app/commands/actions/action_control.h"
#include "app/commands/actions/action_params.h"
#include "app/ribbon/bar/ribbon_layout.h"

class Action;
class wxMenu;
class wxWindow;

// A control of the ribbon's command bars bound to its command's action: it shows the action's
// state, and operating it runs the action with a parameter made from the control's state. It
// remembers what it was made from, so that a copy of it can be made (the custom tab does).
//
// Bound controls take no part in the toolkit's update-UI pass: their state comes from their
// action alone.
class RibbonControl : public CommandBarControl {
public:
    // Bound to the command's action; std::out_of_range (the registry's) for an unknown command.
    explicit RibbonControl(RibbonLayout::Control layout);
    // Bound to the action given; none leaves the control unbound until a copy binds it.
    RibbonControl(RibbonLayout::Control layout, std::shared_ptr<Action> action);
    ~RibbonControl() override;
    RibbonControl(const RibbonControl&) = delete;
    RibbonControl& operator=(const RibbonControl&) = delete;

    const RibbonLayout::Control& Layout() const noexcept { return layout_; }
    uint32_t Id() const noexcept { return layout_.id; }
    const std::shared_ptr<Action>& GetAction() const noexcept { return action_; }
    // The toolkit's id of the control: its command unless set otherwise. Radio buttons, check
    // boxes, popups and edits of id 0 run nothing when operated.
    int GetKitId() const noexcept { return kitId_; }
    void SetKitId(int id) noexcept { kitId_ = id; }

    // The state the action last pushed.
    bool IsEnabled() const noexcept { return enabled_; }
    bool IsChecked() const noexcept { return checked_; }
    bool IsVisible() const noexcept { return visible_; }

    void Enable() override;
    void Disable() override;
    void Check() override;
    void Uncheck() override;
    void Show() override;
    void Hide() override;
    void SetValue(const ActionParams& parameters) override;
    // A button linked to another control runs with that control's text; any other with the
    // empty parameters.
    void Execute() override;
    // The toolkit says the user operated the control (a click, Enter, a choice).
    virtual void OnKitExecute() { Execute(); }

    // Runs the action (nothing without one or while the control is disabled).
    void Run(const ActionParams& parameters);

    // The control a button takes its value from when it runs; none by default.
    ActionControl* GetLinkedControl() const noexcept { return linked_; }
    void SetLinkedControl(ActionControl* control) noexcept { linked_ = control; }

    // A new control of the same class bound to the same action, with the same settings; it is
    // placed on no bar or window.
    virtual std::unique_ptr<RibbonControl> Clone() const;
    // Takes over the other control's binding and settings; the action then pushes its state.
    void CopyFrom(const RibbonControl& source);

    wxString caption;
    wxString tooltip;
    wxString description;
    // A control of a popup of another control of the group.
    bool inPopup = false;

protected:
    // Binds the control to its action, which pushes its state at once.
    void Bind();
    virtual void ApplyEnabled() {}
    virtual void ApplyChecked() {}
    virtual void ApplyVisible() {}
    virtual void ApplyValue(const ActionParams&) {}
    // The settings of the class that a copy takes over.
    virtual void CopySettings(const RibbonControl&) {}
    // Clone's part: a copy of the source in a new control of the class.
    template <typename T, typename... Arguments>
    static std::unique_ptr<RibbonControl> CloneAs(const T& source, Arguments&&... arguments) {
        auto copy = std::make_unique<T>(std::forward<Arguments>(arguments)...);
        copy->CopyFrom(source);
        return copy;
    }

private:
    RibbonLayout::Control layout_;
    std::shared_ptr<Action> action_;
    int kitId_;
    ActionControl* linked_ = nullptr;
    bool bound_ = false;
    bool enabled_ = true;
    bool checked_ = false;
    bool visible_ = true;
};

// A button of a button bar, or, on a bar without a window, an entry of a popup's menu. Hidden,
// it leaves the bar; shown again, it comes back at its place among the bar's buttons.
class ButtonBarControl : public RibbonControl {
public:
    struct Bar {
        wxRibbonButtonBar* window = nullptr;
        std::vector<ButtonBarControl*> buttons;  // In their order.
    };
    ButtonBarControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
                     std::shared_ptr<Bar> bar = std::make_shared<Bar>(), const wxBitmap& large = {},
                     const wxBitmap& small = {});
    ~ButtonBarControl() override;

    // Adds the button to its bar and binds it.
    void Create();
    // The caption, tooltip and description on the bar.
    void ApplyTexts();
    const std::shared_ptr<Bar>& GetBar() const noexcept { return bar_; }
    bool IsOnBar() const noexcept { return onBar_; }
    std::unique_ptr<RibbonControl> Clone() const override;

protected:
    // The kind of button the bar shows.
    virtual wxRibbonButtonKind ButtonKind() const { return wxRIBBON_BUTTON_NORMAL; }
    void CopySettings(const RibbonControl& source) override;
    const wxBitmap& LargePicture() const noexcept { return large_; }
    const wxBitmap& SmallPicture() const noexcept { return small_; }
    // Shows other pictures on the bar (the ones given are what a copy takes over).
    void ShowPictures(const wxBitmap& large, const wxBitmap& small);

private:
    void ApplyEnabled() override;
    void ApplyChecked() override;
    void ApplyVisible() override;
    void Insert();

    std::shared_ptr<Bar> bar_;
    wxBitmap large_;
    wxBitmap small_;
    bool onBar_ = false;
};

// A choice button: it shows its action's checked state, runs with the empty parameters, and
// only when its toolkit id is not 0.
class RadioBarControl : public ButtonBarControl {
public:
    using ButtonBarControl::ButtonBarControl;
    void OnKitExecute() override;
    void Execute() override;
    std::unique_ptr<RibbonControl> Clone() const override;
};

// A button that drops down a menu of its popup's controls, each bound to its own action. The
// button itself runs with the empty parameters, only when its toolkit id is not 0.
class PopupButtonControl : public ButtonBarControl {
public:
    using ButtonBarControl::ButtonBarControl;

    // The controls of the popup, in order (their group owns them).
    void AddControl(RibbonControl* control) { items_.push_back(control); }
    const std::vector<RibbonControl*>& Items() const noexcept { return items_; }
    // The menu of the popup's controls that are visible: each entry with its control's caption,
    // enabled and checked state; choice and value buttons can be checked.
    std::unique_ptr<wxMenu> CreateMenu() const;
    // Runs the entry of the menu id as the user's choice; false when no entry has it.
    bool RunMenuEntry(int menuId);
    // The menu id of a control of the popup.
    static int MenuIdOf(const RibbonControl& control);

    void OnKitExecute() override;
    void Execute() override;
    std::unique_ptr<RibbonControl> Clone() const override;

protected:
    wxRibbonButtonKind ButtonKind() const override { return wxRIBBON_BUTTON_DROPDOWN; }
    void CopySettings(const RibbonControl& source) override;

private:
    std::vector<RibbonControl*> items_;
};

// A popup whose button part is a button of its own (a hybrid button).
class SplitPopupControl : public PopupButtonControl {
public:
    using PopupButtonControl::PopupButtonControl;
    std::unique_ptr<RibbonControl> Clone() const override;

private:
    wxRibbonButtonKind ButtonKind() const override { return wxRIBBON_BUTTON_HYBRID; }
};

// A button with a value of its own: running it passes the value to its action, and it is
// checked exactly when the action pushes a Params<T> with that value. Several on one action
// make a choice of one.
template <typename T>
class ValueButton : public ButtonBarControl {
public:
    ValueButton(T value, RibbonLayout::Control layout, std::shared_ptr<Action> action,
                std::shared_ptr<Bar> bar = std::make_shared<Bar>(), const wxBitmap& large = {},
                const wxBitmap& small = {})
        : ButtonBarControl(std::move(layout), std::move(action), std::move(bar), large, small),
          value_(value) {}
    const T& Value() const noexcept { return value_; }
    void Execute() override { Run(Params<T>(value_)); }
    void RunWithValue() { Execute(); }
    std::unique_ptr<RibbonControl> Clone() const override {
        return CloneAs<ValueButton<T>>(*this, value_, Layout(), nullptr);
    }

private:
    void ApplyValue(const ActionParams& parameters) override {
        if (const auto* typed = dynamic_cast<const Params<T>*>(&parameters))
            typed->value == value_ ? Check() : Uncheck();
    }
    void CopySettings(const RibbonControl& source) override {
        ButtonBarControl::CopySettings(source);
        if (const auto* other = dynamic_cast<const ValueButton<T>*>(&source))
            value_ = other->value_;
    }

    T value_;
};

// A window of a panel or toolbar (an edit box, a font box, a colour selector, a check box). A
// copy stands on no window until its owner gives it one.
class WindowControl : public RibbonControl {
public:
    WindowControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
                  wxWindow* window = nullptr,
                  std::function<void(const ActionParams&)> setValue = {});
    wxWindow* Window() const noexcept { return window_; }
    // Binds the control; its window leaves the toolkit's update-UI pass to the action.
    void Create();
    std::unique_ptr<RibbonControl> Clone() const override;

protected:
    void ApplyEnabled() override;
    void ApplyVisible() override;
    void ApplyValue(const ActionParams& parameters) override;
    void CopySettings(const RibbonControl& source) override;

private:
    wxWindow* window_;
    std::function<void(const ActionParams&)> setValue_;
};

// A check box window: checked as its action is, running with the empty parameters, and only
// when its toolkit id is not 0.
class CheckBoxControl : public WindowControl {
public:
    using WindowControl::WindowControl;
    void OnKitExecute() override;
    void Execute() override;
    std::unique_ptr<RibbonControl> Clone() const override;

private:
    void ApplyChecked() override;
};

// A control drawn by its owner (a quick access button, a toolbar tool): every state the action
// pushes is handed to the owner.
class OwnerDrawnControl : public RibbonControl {
public:
    OwnerDrawnControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
                      std::function<void(OwnerDrawnControl&)> changed = {})
        : RibbonControl(std::move(layout), std::move(action)), changed_(std::move(changed)) {}
    void Create() { Bind(); }
    std::unique_ptr<RibbonControl> Clone() const override {
        return CloneAs<OwnerDrawnControl>(*this, Layout(), nullptr);
    }

private:
    void ApplyEnabled() override { Changed(); }
    void ApplyChecked() override { Changed(); }
    void ApplyVisible() override { Changed(); }
    void Changed() {
        if (changed_)
            changed_(*this);
    }

    std::function<void(OwnerDrawnControl&)> changed_;
};
