#pragma once

#include <cstdint>
#include <memory>

#include <wx/bitmap.h>
#include <wx/control.h>

#include "app/commands/actions/action_control.h"

class Action;

// A borderless image button on its parent's background: icons for the normal, hot (mouse
// over), pressed and disabled states and an optional text. Bound to a command's action, the
// action decides whether it is enabled, checked and shown, and a click runs it.
class UnborderButton : public wxControl {
public:
    // Style flags of the drawing: the flat theme (the icon beside its text), else the icon
    // above its text.
    static constexpr long kStyleTwoRows = 0x01;
    static constexpr long kStyleShowFocus = 0x04;
    static constexpr long kStyleFlat = 0x40;

    // No icon, no action.
    UnborderButton();
    // The icon serves for the normal and the hot state.
    explicit UnborderButton(const wxBitmap& icon);
    UnborderButton(const wxBitmap& icon, const wxBitmap& hot);
    // Bound to the command's action, which at once applies its state (no window yet: nothing
    // shows it until the action's next refresh). An empty disabled icon gives a greyed copy of
    // the normal one.
    UnborderButton(uint32_t commandId, const wxBitmap& normal, const wxBitmap& hot,
                   const wxBitmap& pressed, const wxBitmap& disabled);
    ~UnborderButton() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& label = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    void SetButtonStyle(long flags, bool redraw = true);
    long GetButtonStyle() const noexcept { return styleFlags_; }
    bool IsChecked() const noexcept { return checked_; }
    const std::shared_ptr<Action>& GetAction() const noexcept { return action_; }

    // The action side: what the action calls.
    ActionControl& GetActionControl() noexcept { return binding_; }
    // Runs the bound action with empty parameters; nothing without one.
    void Run();

    // The icon shown for the current state.
    const wxBitmap& CurrentIcon() const;

protected:
    wxSize DoGetBestClientSize() const override;

private:
    // The action's calls, forwarded to the button (its own names clash with the window's).
    class Binding : public ActionControl {
    public:
        explicit Binding(UnborderButton* button) : button_(button) {}
        void Enable() override;
        void Disable() override;
        void Check() override;
        void Uncheck() override;
        void Show() override;
        void Hide() override;
        void Execute() override;
        void SetValue(const ActionParams&) override {}

    private:
        UnborderButton* button_;
    };

    void SetIcons(const wxBitmap& normal, const wxBitmap& hot, const wxBitmap& pressed,
                  const wxBitmap& disabled);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);

    Binding binding_{this};
    std::shared_ptr<Action> action_;
    wxBitmap normal_;
    wxBitmap hot_;
    wxBitmap pressed_;
    wxBitmap disabled_;
    long styleFlags_ = kStyleFlat;
    bool checked_ = false;
    bool hover_ = false;
    bool down_ = false;
};
