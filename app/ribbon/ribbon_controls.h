#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/string.h>

#include "app/actions/action_control.h"
#include "app/actions/action_params.h"
#include "app/ribbon/ribbon_layout.h"

class Action;
class wxRibbonButtonBar;
class wxWindow;

// A control of the ribbon's command bars bound to its command's action: it shows the action's
// state and running it runs the action. It remembers what it was made from, so that the custom
// tab can make a copy of it.
class RibbonControl : public CommandBarControl {
public:
    RibbonControl(RibbonLayout::Control layout, std::shared_ptr<Action> action);
    ~RibbonControl() override;
    RibbonControl(const RibbonControl&) = delete;
    RibbonControl& operator=(const RibbonControl&) = delete;

    const RibbonLayout::Control& Layout() const noexcept { return layout_; }
    uint32_t Id() const noexcept { return layout_.id; }
    const std::shared_ptr<Action>& GetAction() const noexcept { return action_; }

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

    // Runs the action (nothing without one or while disabled).
    void Run(const ActionParams& parameters);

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

private:
    RibbonLayout::Control layout_;
    std::shared_ptr<Action> action_;
    bool bound_ = false;
    bool enabled_ = true;
    bool checked_ = false;
    bool visible_ = true;
};

// A button of a button bar. Hidden, it leaves the bar; shown again, it comes back at its place
// among the bar's buttons.
class ButtonBarControl : public RibbonControl {
public:
    struct Bar {
        wxRibbonButtonBar* window = nullptr;
        std::vector<ButtonBarControl*> buttons;  // In their order.
    };
    ButtonBarControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
                     std::shared_ptr<Bar> bar, const wxBitmap& large, const wxBitmap& small);
    ~ButtonBarControl() override;

    // Adds the button to its bar and binds it.
    void Create();
    // The caption, tooltip and description on the bar.
    void ApplyTexts();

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

// A window of a panel or toolbar (an edit box, a font box, a colour button, a check box).
class WindowControl : public RibbonControl {
public:
    WindowControl(RibbonLayout::Control layout, std::shared_ptr<Action> action, wxWindow* window,
                  std::function<void(const ActionParams&)> setValue = {});
    wxWindow* Window() const noexcept { return window_; }
    void Create() { Bind(); }

private:
    void ApplyEnabled() override;
    void ApplyChecked() override;
    void ApplyVisible() override;
    void ApplyValue(const ActionParams& parameters) override;

    wxWindow* window_;
    std::function<void(const ActionParams&)> setValue_;
};

// A button with a value of its own: running it passes the value to its action, and it is
// checked exactly when the action pushes a Params<T> with that value. Several on one action
// make a choice of one.
template <typename T>
class ValueButton : public RibbonControl {
public:
    ValueButton(T value, RibbonLayout::Control layout, std::shared_ptr<Action> action)
        : RibbonControl(std::move(layout), std::move(action)), value_(value) {}
    void Create() { Bind(); }
    const T& Value() const noexcept { return value_; }
    void RunWithValue() { Run(Params<T>(value_)); }

private:
    void ApplyValue(const ActionParams& parameters) override {
        if (const auto* typed = dynamic_cast<const Params<T>*>(&parameters))
            typed->value == value_ ? Check() : Uncheck();
    }

    T value_;
};

// A control drawn by its owner (a quick access button, a toolbar tool): every state the action
// pushes is handed to the owner.
class OwnerDrawnControl : public RibbonControl {
public:
    OwnerDrawnControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
                      std::function<void(OwnerDrawnControl&)> changed)
        : RibbonControl(std::move(layout), std::move(action)), changed_(std::move(changed)) {}
    void Create() { Bind(); }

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
