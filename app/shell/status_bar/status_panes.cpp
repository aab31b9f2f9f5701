/*
 * Puts live controls into the status bar and ties them to the actions of the program. A control
 * finds its action by id when it is made, takes over the action's state, and detaches again when
 * it is destroyed; without an action it does nothing when executed, unless it has a linked control
 * or a menu to run. Input travels from mouse or key to Execute and on to the action. State comes
 * back through calls such as Check and SetValue, which change the control or its pane and have the
 * bar lay itself out where room or visibility changes.
 */
#include "app/shell/status_bar/status_panes.h"

#include <cmath>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_registry.h"
#include "app/ribbon/bar/ribbon_controls.h"
#include "app/shell/constants/zoom_ladder.h"
#include "app/shell/ui_images/command_images.h"

// Button panes.

StatusButtonPane::StatusButtonPane(uint32_t id, StatusBar* bar, const CommandImages* images,
                                   ActionControl* linked)
    : wxWindow(bar, wxID_ANY, wxDefaultPosition, wxSize(22, 20), wxBORDER_NONE),
      id_(id),
      bar_(bar),
      pane_(bar->AddPane(id, true)),
      images_(images),
      action_(ActionRegistry::Instance().GetAction(id)),
      linked_(linked != nullptr ? linked : this),
      iconId_(id) {
    // The buffered paint DC needs this style, and OnPaint fills the whole area, so nothing has to
    // be erased first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // A button pane: no borders, an empty text and no margins.
    pane_->style = StatusBar::kNoBorders;
    // Room for the picture alone: 3 pixels, 16 of picture, 3 pixels. The width is set without a
    // layout, so the field appears with the bar's next Relayout.
    pane_->width = 22;
    pane_->window = this;
    Bind(wxEVT_PAINT, &StatusButtonPane::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { Press(); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        if (pressing_)
            MoveTo(event.GetPosition());
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        if (pressing_)
            Release();
    });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent&) { CancelPress(); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { CancelPress(); });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        // While pressed, Escape gives the press up and other keys go nowhere.
        if (!pressing_) {
            event.Skip();
            return;
        }
        if (event.GetKeyCode() == WXK_ESCAPE)
            CancelPress();
    });
    // Comes last, as the action may call back into methods that use the pane and the bar. Such a
    // call made during construction reaches this class's versions, not those of a derived class
    // such as StatusMenuButtonPane.
    if (action_)
        action_->ApplyStateToControl(this);
}

StatusButtonPane::~StatusButtonPane() {
    // The toolkit does not allow a window to be destroyed while it holds the mouse.
    if (HasCapture())
        ReleaseMouse();
    if (action_)
        action_->DetachControl(this);
}

void StatusButtonPane::SetStyleBit(long bit, bool on) {
    bar_->SetPaneStyle(*pane_, on ? pane_->style | bit : pane_->style & ~bit);
    Refresh();
}

void StatusButtonPane::Enable() {
    SetStyleBit(StatusBar::kDisabled, false);
    // Qualified because the Enable above, without a parameter, hides the toolkit's. The pane's
    // style bit and the window's own state are changed together.
    wxWindow::Enable(true);
}

void StatusButtonPane::Disable() {
    SetStyleBit(StatusBar::kDisabled, true);
    wxWindow::Enable(false);
}

void StatusButtonPane::Check() {
    SetStyleBit(StatusBar::kPopOut, true);
}

void StatusButtonPane::Uncheck() {
    SetStyleBit(StatusBar::kPopOut, false);
}

void StatusButtonPane::Show() {
    // This Show goes through the pane, so the field comes and goes with the button. The bar in
    // turn calls the toolkit's Show(bool) on the window, which is another method, so the two do
    // not call each other in a circle.
    bar_->SetPaneVisible(*pane_, true);
}

void StatusButtonPane::Hide() {
    bar_->SetPaneVisible(*pane_, false);
}

void StatusButtonPane::Execute() {
    // linked_ is this button itself when none was given, so it needs no test for null. Another
    // control takes the click over whole, and the button's own action is not run.
    if (linked_ != this) {
        linked_->Execute();
        return;
    }
    if (action_)
        action_->Run(EmptyParams());
}

void StatusButtonPane::SetIconId(uint32_t id) {
    if (iconId_ == id)
        return;
    iconId_ = id;
    Refresh();
}

void StatusButtonPane::Press() {
    if (!IsEnabled() || pressing_)
        return;
    // pressing_ lasts from the button going down to its release; pressed_ tells whether the
    // pointer is over the button at the moment.
    pressing_ = true;
    pressed_ = true;
    // Remembered before SetFocus changes it. The button takes the focus so that Escape reaches its
    // key handler during the press.
    focusBefore_ = FindFocus();
    SetFocus();
    if (!HasCapture())
        CaptureMouse();
    Refresh();
}

void StatusButtonPane::MoveTo(const wxPoint& point) {
    const bool inside = wxRect(GetClientSize()).Contains(point);
    if (inside == pressed_)
        return;
    // Dragging off the button lets it up without ending the press: at (30, 5) on a button 22 by 20
    // a release runs nothing, and moving back in presses it again.
    pressed_ = inside;
    Refresh();
}

void StatusButtonPane::Release() {
    // Read before CancelPress clears it. The press is ended and the mouse let go before the
    // command runs, since the command may open a menu or destroy this button; the weak reference
    // tells whether it did.
    const bool run = pressed_;
    CancelPress();
    wxWeakRef<wxWindow> self(this);
    if (run)
        Execute();
    // The toolkit drops the focus of a window that becomes disabled.
    if (self == nullptr || focusBefore_ == nullptr || focusBefore_ == this)
        return;
    // The focus goes back only if nothing else has it; a command that moved it elsewhere keeps its
    // choice.
    const wxWindow* focus = FindFocus();
    if (focus == nullptr || focus == this)
        focusBefore_->SetFocus();
}

// The common end of a press, for a release as well as for a right click, Escape or lost capture.
// Without a press it merely repaints.
void StatusButtonPane::CancelPress() {
    pressing_ = false;
    pressed_ = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
}

void StatusButtonPane::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(bar_->GetBackgroundColour()));
    dc.Clear();
    if (pressed_ || IsChecked()) {
        // Drawn pressed: a sunken frame round a lighter face.
        dc.SetBrush(wxBrush(wxColour(255, 226, 148)));
        dc.SetPen(wxPen(wxColour(194, 118, 43)));
        dc.DrawRectangle(0, 0, size.x, size.y);
    }
    // The picture starts at 3 and the text at 21 after it, or at 3 when there is no picture.
    int x = 3;
    if (images_ != nullptr) {
        if (const wxBitmap icon = images_->Get(iconId_, 16, 16); icon.IsOk()) {
            const wxBitmap shown = IsEnabled() ? icon : icon.ConvertToDisabled();
            dc.DrawBitmap(shown, x, (size.y - 16) / 2, true);
            x += 18;
        }
    }
    if (!pane_->text.empty()) {
        dc.SetFont(GetFont());
        dc.SetTextForeground(wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT
                                                                     : wxSYS_COLOUR_GRAYTEXT));
        dc.DrawLabel(pane_->text, wxRect(x, 0, size.x - x, size.y),
                     wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
}

// Menu button panes.

StatusMenuButtonPane::StatusMenuButtonPane(uint32_t id, StatusBar* bar, const CommandImages* images)
    : StatusButtonPane(id, bar, images) {}

StatusMenuButtonPane::~StatusMenuButtonPane() = default;

void StatusMenuButtonPane::AddLabel(uint32_t id, const wxString& caption) {
    // An id of 0 stands for no label, as CreateMenu tests for it.
    labelId_ = id;
    labelCaption_ = caption;
}

void StatusMenuButtonPane::AddControl(std::unique_ptr<RibbonControl> control) {
    if (control)
        items_.push_back(std::move(control));
}

// Built anew for each opening, so the entries show the controls' captions, states and ticks of
// that moment. The label is a disabled entry and cannot be chosen.
std::unique_ptr<wxMenu> StatusMenuButtonPane::CreateMenu() const {
    auto menu = std::make_unique<wxMenu>();
    if (labelId_ != 0) {
        menu->Append(static_cast<int>(labelId_), labelCaption_)->Enable(false);
        menu->AppendSeparator();
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        const RibbonControl* item = items_[i].get();
        if (!item->IsVisible())
            continue;
        // The id carries the item's place in items_, not its place in the menu. With the second of
        // three items hidden, the entries have kFirstMenuId + 0 and + 2, and RunMenuEntry still
        // finds the third.
        wxMenuItem* entry = menu->AppendCheckItem(MenuIdOf(i), item->caption);
        entry->Enable(item->IsEnabled());
        entry->Check(item->IsChecked());
    }
    return menu;
}

int StatusMenuButtonPane::MenuIdOf(size_t index) {
    return kFirstMenuId + static_cast<int>(index);
}

bool StatusMenuButtonPane::RunMenuEntry(int menuId) {
    const int index = menuId - kFirstMenuId;
    if (index < 0 || static_cast<size_t>(index) >= items_.size())
        return false;
    items_[static_cast<size_t>(index)]->OnKitExecute();
    return true;
}

void StatusMenuButtonPane::Execute() {
    std::unique_ptr<wxMenu> menu = CreateMenu();
    // Waits until the menu is closed and returns the chosen id, or wxID_NONE when nothing was
    // picked, so the entry is run from here instead of from a menu handler.
    const int chosen = GetPopupMenuSelectionFromUser(*menu, wxPoint(0, 0));
    if (chosen != wxID_NONE)
        RunMenuEntry(chosen);
}

void StatusMenuButtonPane::SetValue(const ActionParams& parameters) {
    if (const auto* text = dynamic_cast<const Params<wxString>*>(&parameters)) {
        GetPane()->text = text->value;
        // The button grows to show its text beside its picture.
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        // 26 is the text's start at 21 and 5 pixels after it: a text of 30 pixels makes the button
        // 56 wide. An empty text brings back the width of the picture alone.
        Bar()->SetPaneWidth(*GetPane(),
                            text->value.empty() ? 22 : 26 + dc.GetTextExtent(text->value).x);
        Refresh();
    }
    // Runs for parameters of any type, since the ticks may have changed without a new text. The
    // first ticked item lends its picture; with none ticked the button shows its own.
    for (const auto& item : items_) {
        if (item->IsChecked()) {
            SetIconId(item->GetKitId() != 0 ? static_cast<uint32_t>(item->GetKitId()) : item->Id());
            return;
        }
    }
    SetIconId(Id());
}

// Edits.

StatusEditPane::StatusEditPane(uint32_t id, StatusBar* bar, long style)
    : wxTextCtrl(bar, wxID_ANY, wxString(), wxDefaultPosition, wxSize(120, 16),
                 style | wxTE_PROCESS_ENTER | wxBORDER_SIMPLE),
      id_(id),
      action_(ActionRegistry::Instance().GetAction(id)) {
    // Unlike the buttons, an edit adds no pane to the bar itself.
    Bind(wxEVT_KEY_DOWN, &StatusEditPane::OnKeyDown, this);
    // No context menu of its own.
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    if (action_)
        action_->ApplyStateToControl(this);
}

StatusEditPane::~StatusEditPane() {
    if (action_)
        action_->DetachControl(this);
}

void StatusEditPane::OnKeyDown(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            // The command comes before AfterEnter, which may move the focus: StatusBarPageEdit has
            // its text refreshed when it loses the focus, and the typed text would be gone before
            // it was read. The key is not skipped, so the toolkit does nothing more with it.
            Execute();
            AfterEnter();
            return;
        case WXK_ESCAPE:
            // Swallowed: the text stays as it is and no command runs.
            return;
        default:
            event.Skip();
    }
}

void StatusEditPane::Execute() {
    // Qualified, because the GetValue of this class, which fills parameters, hides the toolkit's.
    if (action_)
        action_->Run(Params<wxString>(wxTextCtrl::GetValue()));
}

void StatusEditPane::SetValue(const ActionParams& parameters) {
    if (const auto* text = dynamic_cast<const Params<wxString>*>(&parameters))
        ChangeValue(text->value);
}

void StatusEditPane::GetValue(ActionParams& parameters) {
    if (auto* text = dynamic_cast<Params<wxString>*>(&parameters))
        text->value = wxTextCtrl::GetValue();
}

// The zoom slider's track.

ZoomTrack::ZoomTrack(wxWindow* parent, int maximum)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 14), wxBORDER_NONE | wxWANTS_CHARS),
      maximum_(maximum) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ZoomTrack::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ZoomTrack::OnLeftDown, this);
    // The track does not move its own thumb. It reports the value under the pointer, and the pane
    // answers through SetValue.
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        if (dragging_ && onScroll)
            onScroll(StatusZoomSliderPane::kThumbTrack, ValueAt(event.GetX()));
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        if (!dragging_)
            return;
        // Cleared before the capture is given up. The report that follows carries the value the
        // drag ended on.
        dragging_ = false;
        if (HasCapture())
            ReleaseMouse();
        if (onScroll)
            onScroll(StatusZoomSliderPane::kThumbPosition, value_);
    });
    // The drag ends without a last report; the values already reported stand.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { dragging_ = false; });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (!onScroll) {
            event.Skip();
            return;
        }
        // The line and page codes are steps, for which the pane ignores the number sent along;
        // Home and End send the position to go to.
        switch (event.GetKeyCode()) {
            case WXK_LEFT:
                onScroll(StatusZoomSliderPane::kLineLeft, value_);
                break;
            case WXK_RIGHT:
                onScroll(StatusZoomSliderPane::kLineRight, value_);
                break;
            case WXK_PAGEUP:
                onScroll(StatusZoomSliderPane::kPageLeft, value_);
                break;
            case WXK_PAGEDOWN:
                onScroll(StatusZoomSliderPane::kPageRight, value_);
                break;
            case WXK_HOME:
                onScroll(StatusZoomSliderPane::kLeft, 0);
                break;
            case WXK_END:
                onScroll(StatusZoomSliderPane::kRight, maximum_);
                break;
            default:
                event.Skip();
        }
    });
}

void ZoomTrack::SetValue(int value) {
    value = std::clamp(value, 0, maximum_);
    if (value == value_)
        return;
    value_ = value;
    Refresh();
}

wxRect ZoomTrack::ThumbRect() const {
    const wxSize size = GetClientSize();
    // The thumb is 6 pixels wide, so its left edge travels the width less 6. On a track of 100
    // pixels that is 94, and value 500 of 1000 puts it at 47.
    const int travel = std::max(1, size.x - 6);
    const int x = maximum_ > 0 ? value_ * travel / maximum_ : 0;
    return wxRect(x, 0, 6, size.y);
}

int ZoomTrack::ValueAt(int x) const {
    // The reverse of ThumbRect, with the pointer taken as the thumb's middle: x = 50 gives 47 *
    // 1000 / 94 = 500. At least 1, as a track of 6 pixels or less would divide by zero or turn the
    // direction round.
    const int travel = std::max(1, GetClientSize().x - 6);
    return std::clamp((x - 3) * maximum_ / travel, 0, maximum_);
}

void ZoomTrack::OnLeftDown(wxMouseEvent& event) {
    // With the focus here, the arrow, page, Home and End keys work after a click.
    SetFocus();
    const wxRect thumb = ThumbRect();
    if (thumb.Contains(event.GetPosition())) {
        dragging_ = true;
        if (!HasCapture())
            CaptureMouse();
        return;
    }
    // A click beside the thumb moves it one page towards the click; it does not jump to the
    // pointer.
    if (onScroll)
        onScroll(event.GetX() < thumb.x ? StatusZoomSliderPane::kPageLeft
                                        : StatusZoomSliderPane::kPageRight,
                 value_);
}

void ZoomTrack::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    const wxColour ink =
        wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNSHADOW : wxSYS_COLOUR_GRAYTEXT);
    // The track with a mark at 100 %, then the thumb.
    dc.SetPen(wxPen(ink));
    dc.DrawLine(3, size.y / 2, size.x - 3, size.y / 2);
    // Where the thumb's middle stands at half the range, the position that ZoomOfPosition maps to
    // 100 %.
    const int middle = 3 + (size.x - 6) / 2;
    dc.DrawLine(middle, size.y / 2 - 3, middle, size.y / 2 + 4);
    const wxRect thumb = ThumbRect();
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(thumb.x, thumb.y + 1, thumb.width, std::max(2, thumb.height - 2));
}

// The zoom slider.

namespace {

constexpr int kSliderPositions = 1000;

// Halves away from zero, then the whole number.
int RoundHalfAway(float value) {
    return static_cast<int>(value >= 0 ? std::floor(value + 0.5f) : std::ceil(value - 0.5f));
}

}  // namespace

StatusZoomSliderPane::StatusZoomSliderPane(uint32_t id, StatusBar* bar)
    : wxWindow(bar, wxID_ANY, wxDefaultPosition, wxSize(130, 20), wxBORDER_NONE),
      bar_(bar),
      pane_(bar->AddPane(id, true)),
      action_(ActionRegistry::Instance().GetAction(id)) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    decrease_ = new wxButton(this, wxID_ANY, wxS("-"), wxDefaultPosition, wxSize(18, 18),
                             wxBU_EXACTFIT | wxBORDER_NONE);
    slider_ = new ZoomTrack(this, kSliderPositions);
    // Position 500 is 100 %, shown until a value from the action replaces it.
    slider_->SetValue(500);
    increase_ = new wxButton(this, wxID_ANY, wxS("+"), wxDefaultPosition, wxSize(18, 18),
                             wxBU_EXACTFIT | wxBORDER_NONE);
    sizer->Add(decrease_, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(slider_, 1, wxEXPAND);
    sizer->Add(increase_, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(sizer);
    pane_->width = 130;
    pane_->window = this;
    // The position sent is 0 because Scroll ignores it for line steps.
    decrease_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Scroll(kLineLeft, 0); });
    increase_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Scroll(kLineRight, 0); });
    slider_->onScroll = [this](int code, int position) {
        Scroll(static_cast<ScrollCode>(code), position);
    };
    // After the children are made, since the action may call SetValue at once and that moves the
    // slider.
    if (action_)
        action_->ApplyStateToControl(this);
}

StatusZoomSliderPane::~StatusZoomSliderPane() {
    if (action_)
        action_->DetachControl(this);
}

// Two straight lines that meet at 100 %, which gives the small zooms half of the track: 0 is 25 %,
// 250 is 62.5 %, 500 is 100 %, 750 is 3250 % and 1000 is 6400 %.
float StatusZoomSliderPane::ZoomOfPosition(int position) {
    // In single precision, as the slider's two mappings always were.
    const auto p = static_cast<float>(position);
    static const float step = (6400.0f - 100.0f) / 500.0f;
    if (position <= 500)
        return p / 500.0f * 75.0f + 25.0f;
    return (p - 500.0f) * step + 100.0f;
}

// The inverse, rounded to a whole position, so a zoom need not come back exactly: 200 % gives
// 7.94, rounded to 8, and position 508, which maps back to 200.8 %.
int StatusZoomSliderPane::PositionOfZoom(float zoom) {
    if (zoom <= 100.0f)
        return RoundHalfAway((zoom - 25.0f) / 75.0f * 500.0f);
    return RoundHalfAway((zoom - 100.0f) / 6300.0f * 500.0f) + 500;
}

void StatusZoomSliderPane::Show() {
    bar_->SetPaneVisible(*pane_, true);
}

void StatusZoomSliderPane::Hide() {
    bar_->SetPaneVisible(*pane_, false);
}

void StatusZoomSliderPane::Execute() {
    // Uses position_ and not the slider's value, so a step past the end is sent on as such: 1005
    // gives 6463 %.
    if (action_)
        action_->Run(Params<float>(ZoomOfPosition(position_)));
}

void StatusZoomSliderPane::SetPosition(int position) {
    // Kept as given, even outside 0 to 1000. Stepping right from 1000 makes it 1005 while the
    // thumb stays at the end.
    position_ = position;
    // The slider shows what it can of a stepped position beyond its ends.
    slider_->SetValue(std::clamp(position, 0, kSliderPositions));
}

void StatusZoomSliderPane::SetValue(const ActionParams& parameters) {
    const auto* zoom = dynamic_cast<const Params<float>*>(&parameters);
    if (zoom == nullptr)
        return;
    const int position = PositionOfZoom(zoom->value);
    // Moves the slider without Execute, so a zoom reported by the action does not run the action
    // again.
    if (position != position_)
        SetPosition(position);
}

void StatusZoomSliderPane::Scroll(ScrollCode code, int position) {
    switch (code) {
        case kLineLeft:
            // Below 100 % a line step of 5 is 0.75 points of zoom and a page step of 50 is 7.5;
            // above it they are 63 and 630.
            SetPosition(position_ - 5);
            break;
        case kLineRight:
            SetPosition(position_ + 5);
            break;
        case kPageLeft:
            SetPosition(position_ - 50);
            break;
        case kPageRight:
            SetPosition(position_ + 50);
            break;
        case kThumbTrack:
        case kLeft:
        case kRight:
            SetPosition(position);
            break;
        // The end of a drag, kThumbPosition, lands here: the position was already set while
        // dragging, and the command runs once more with it.
        default:
            break;
    }
    Execute();
}

// The page label.

StatusLabelPane::StatusLabelPane(uint32_t id) : action_(ActionRegistry::Instance().GetAction(id)) {
    if (action_)
        action_->ApplyStateToControl(this);
}

StatusLabelPane::~StatusLabelPane() {
    if (action_)
        action_->DetachControl(this);
}

void StatusLabelPane::SetPane(StatusBar* bar, StatusBar::Pane* pane) {
    bar_ = bar;
    pane_ = pane;
    if (pane_ == nullptr)
        return;
    // Takes no room until SetValue measures a text. The fields are set directly, so that one
    // Relayout serves them all.
    pane_->width = 0;
    for (int& margin : pane_->margins)
        margin = 0;
    pane_->style = 0;
    bar_->Relayout();
}

void StatusLabelPane::SetValue(const ActionParams& parameters) {
    const auto* pair = dynamic_cast<const Params<TextPair>*>(&parameters);
    // A value that comes while there is no pane is dropped, not kept for later.
    if (pair == nullptr || pane_ == nullptr)
        return;
    // The text goes in before BestFit, which measures it. Relayout is called even when the width
    // stays the same, because it also writes the new text into the field.
    pane_->text = pair->value.second;
    pane_->width = bar_->BestFit(*pane_);
    bar_->Relayout();
}
