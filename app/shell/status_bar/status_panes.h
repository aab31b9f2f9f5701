#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/textctrl.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "app/commands/actions/action_control.h"
#include "app/commands/actions/action_params.h"
#include "app/shell/status_bar/status_bar.h"

class Action;
class CommandImages;
class RibbonControl;
class wxButton;
class wxMenu;

// The track of the zoom slider: a thin line with a thumb, as low as the status bar's fields
// (the toolkit's slider wants more height than a field has). A click beside the thumb is a page
// step, a drag moves the thumb, the arrow keys make line steps; each is reported with its code.
class ZoomTrack : public wxWindow {
public:
    ZoomTrack(wxWindow* parent, int maximum);
    int GetValue() const noexcept { return value_; }
    int GetMax() const noexcept { return maximum_; }
    void SetValue(int value);
    // The thumb's rectangle in the track.
    wxRect ThumbRect() const;
    // The position under an x of the track.
    int ValueAt(int x) const;

    // Called with a scroll code (StatusZoomSliderPane::ScrollCode) and a position.
    std::function<void(int code, int position)> onScroll;

protected:
    wxSize DoGetBestClientSize() const override { return wxSize(100, 14); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    int maximum_;
    int value_ = 0;
    bool dragging_ = false;
};

// A button pane of the status bar bound to its command: a small window in its field that shows
// the command's picture, drawn pressed while the action is checked or the mouse holds it down.
// A click runs the action, or the control it is linked to (the search box for the search
// button): the press ends with a release over the pane, and moving out, the right button or
// Escape give it up.
class StatusButtonPane : public wxWindow, public ActionControl {
public:
    // Bound to the command's action (std::out_of_range for an unknown command); appended to the
    // bar as a pane of the command's id. Without a linked control the button runs its action.
    StatusButtonPane(uint32_t id, StatusBar* bar, const CommandImages* images,
                     ActionControl* linked = nullptr);
    ~StatusButtonPane() override;

    uint32_t Id() const noexcept { return id_; }
    StatusBar::Pane* GetPane() const noexcept { return pane_; }
    const std::shared_ptr<Action>& GetAction() const noexcept { return action_; }
    bool IsEnabled() const { return (pane_->style & StatusBar::kDisabled) == 0; }
    bool IsChecked() const { return (pane_->style & StatusBar::kPopOut) != 0; }
    bool IsPressed() const noexcept { return pressed_; }
    // The picture shown: the command's own or, for a menu button, its checked item's.
    uint32_t GetIconId() const noexcept { return iconId_; }

    void Enable() override;
    void Disable() override;
    void Check() override;
    void Uncheck() override;
    void Show() override;
    void Hide() override;
    void Execute() override;
    void SetValue(const ActionParams&) override {}

    // The press, as the mouse and keys take it: down at a point of the pane, the pointer moved
    // to a point, released, or given up.
    void Press();
    void MoveTo(const wxPoint& point);
    void Release();
    void CancelPress();

protected:
    void SetIconId(uint32_t id);
    StatusBar* Bar() const noexcept { return bar_; }

private:
    void OnPaint(wxPaintEvent& event);
    void SetStyleBit(long bit, bool on);

    uint32_t id_;
    StatusBar* bar_;
    StatusBar::Pane* pane_;
    const CommandImages* images_;
    std::shared_ptr<Action> action_;
    ActionControl* linked_;
    uint32_t iconId_;
    bool pressing_ = false;
    bool pressed_ = false;
    // Where the keys went before the press: they go there again after it. A button that its
    // own command disables (the first page's at page 1) would otherwise hold the focus and
    // let no key through.
    wxWeakRef<wxWindow> focusBefore_;
};

// A button pane that drops down a menu of commands under a label: the zoom presets, the page
// fits, the layouts. It shows the picture of its checked item, and a text its action pushes.
class StatusMenuButtonPane : public StatusButtonPane {
public:
    StatusMenuButtonPane(uint32_t id, StatusBar* bar, const CommandImages* images);
    ~StatusMenuButtonPane() override;

    // The label at the menu's top: a group id, captioned with its text.
    void AddLabel(uint32_t id, const wxString& caption);
    // An item of the menu (the menu owns it).
    void AddControl(std::unique_ptr<RibbonControl> control);
    const std::vector<std::unique_ptr<RibbonControl>>& Items() const noexcept { return items_; }
    uint32_t GetLabelId() const noexcept { return labelId_; }
    wxString& LabelCaption() noexcept { return labelCaption_; }
    // The menu as it drops down: the label, then each item with its state.
    std::unique_ptr<wxMenu> CreateMenu() const;
    // Runs the item of the menu id as the user's choice; false when none has it.
    bool RunMenuEntry(int menuId);
    // The menu id of the item at the index: the zoom presets share one command, so the entries
    // are told apart by their place.
    static int MenuIdOf(size_t index);
    static constexpr int kFirstMenuId = 30000;

    // Drops the menu down at the pane's top left.
    void Execute() override;
    // A text shows in the pane; the picture becomes the first checked item's.
    void SetValue(const ActionParams& parameters) override;

private:
    uint32_t labelId_ = 0;
    wxString labelCaption_;
    std::vector<std::unique_ptr<RibbonControl>> items_;
};

// An edit of the status bar bound to its command: Enter runs the action with the text, Escape
// is swallowed, a text the action pushes shows.
class StatusEditPane : public wxTextCtrl, public ActionControl {
public:
    StatusEditPane(uint32_t id, StatusBar* bar, long style);
    ~StatusEditPane() override;

    uint32_t Id() const noexcept { return id_; }
    const std::shared_ptr<Action>& GetAction() const noexcept { return action_; }
    // The edit's own text operations beside the action's.
    using wxTextCtrl::GetValue;
    using wxTextCtrl::SetValue;

    void Enable() override { wxTextCtrl::Enable(true); }
    void Disable() override { wxTextCtrl::Enable(false); }
    void Check() override {}
    void Uncheck() override {}
    void Show() override {}
    void Hide() override {}
    // As if the user pressed Enter.
    void Execute() override;
    void SetValue(const ActionParams& parameters) override;
    void GetValue(ActionParams& parameters) override;

protected:
    // What Enter does besides running the action.
    virtual void AfterEnter() {}

private:
    void OnKeyDown(wxKeyEvent& event);

    uint32_t id_;
    std::shared_ptr<Action> action_;
};

// The zoom slider pane: a slider from 0 to 1000 between a decrease and an increase button.
// Positions up to 500 stand for 25 % to 100 %, those above for 100 % to 6400 %. Moving it runs
// the zoom action with the zoom of its position; a zoom the action pushes moves the thumb and
// runs nothing.
class StatusZoomSliderPane : public wxWindow, public ActionControl {
public:
    // The slider's scroll codes.
    enum ScrollCode {
        kLineLeft,
        kLineRight,
        kPageLeft,
        kPageRight,
        kThumbTrack,
        kLeft,
        kRight,
        kThumbPosition,
        kEndScroll
    };

    StatusZoomSliderPane(uint32_t id, StatusBar* bar);
    ~StatusZoomSliderPane() override;

    StatusBar::Pane* GetPane() const noexcept { return pane_; }
    int GetPosition() const noexcept { return position_; }
    wxButton* DecreaseButton() const noexcept { return decrease_; }
    wxButton* IncreaseButton() const noexcept { return increase_; }
    ZoomTrack* Slider() const noexcept { return slider_; }

    static float ZoomOfPosition(int position);
    static int PositionOfZoom(float zoom);

    void Enable() override { wxWindow::Enable(true); }
    void Disable() override { wxWindow::Enable(false); }
    void Check() override {}
    void Uncheck() override {}
    void Show() override;
    void Hide() override;
    // Runs the action with the zoom of the position.
    void Execute() override;
    void SetValue(const ActionParams& parameters) override;
    // A scroll of the slider: the new position (unbounded for the steps), then Execute.
    void Scroll(ScrollCode code, int position);

private:
    void SetPosition(int position);

    StatusBar* bar_;
    StatusBar::Pane* pane_;
    std::shared_ptr<Action> action_;
    wxButton* decrease_ = nullptr;
    ZoomTrack* slider_ = nullptr;
    wxButton* increase_ = nullptr;
    int position_ = 500;
};

// The label beside the page box: the page count text (the second of the pair the page action
// pushes) in a pane of the bar, as wide as it needs.
class StatusLabelPane : public ActionControl {
public:
    explicit StatusLabelPane(uint32_t id);
    ~StatusLabelPane() override;

    // The pane it writes to: made empty, of width 0, margins 0 and style 0.
    void SetPane(StatusBar* bar, StatusBar::Pane* pane);
    StatusBar::Pane* GetPane() const noexcept { return pane_; }

    void Enable() override {}
    void Disable() override {}
    void Check() override {}
    void Uncheck() override {}
    void Show() override {}
    void Hide() override {}
    void Execute() override {}
    void SetValue(const ActionParams& parameters) override;

private:
    std::shared_ptr<Action> action_;
    StatusBar* bar_ = nullptr;
    StatusBar::Pane* pane_ = nullptr;
};
