/*
 * Implements an image button that paints itself and forwards clicks to an optional shared action.
 * Mouse handlers keep the hover and press flags, the action sets the checked flag through the
 * nested binding, and each change asks for a repaint that picks icon and layout from those flags.
 * Construction and window creation are separate steps, so code reachable before Create tests the
 * handle first.
 */
#include "app/commands/buttons/unborder_button.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_params.h"
#include "app/commands/actions/action_registry.h"
#include "app/commands/buttons/button_layout.h"

namespace {

// The text broken at blanks so that each line fits the width.
wxString WrapText(wxDC& dc, const wxString& text, int width) {
    wxString wrapped;
    wxString line;
    // The '\0' turns off wxSplit's escape character, which is a backslash by default, so
    // backslashes in a label stay ordinary text.
    for (const wxString& paragraph : wxSplit(text, '\n', '\0')) {
        line.clear();
        for (const wxString& word : wxSplit(paragraph, ' ', '\0')) {
            const wxString candidate = line.empty() ? word : line + wxS(" ") + word;
            if (!line.empty() && dc.GetTextExtent(candidate).x > width) {
                wrapped += line + wxS("\n");
                line = word;
            } else {
                line = candidate;
            }
        }
        wrapped += line + wxS("\n");
    }
    // Every line was added with a newline; the last one would otherwise count as an extra empty
    // line when measured.
    if (!wrapped.empty())
        wrapped.RemoveLast();
    return wrapped;
}

}  // namespace

UnborderButton::UnborderButton() = default;

UnborderButton::UnborderButton(const wxBitmap& icon) {
    SetIcons(icon, icon, wxBitmap(), wxBitmap());
}

UnborderButton::UnborderButton(const wxBitmap& icon, const wxBitmap& hot) {
    SetIcons(icon, hot, wxBitmap(), wxBitmap());
}

// An id for which the registry has no slot leaves the action null, and the button then works as a
// plain one. The icons are set before the action sees the binding, so the button is complete when
// the action first calls back.
UnborderButton::UnborderButton(uint32_t commandId, const wxBitmap& normal, const wxBitmap& hot,
                               const wxBitmap& pressed, const wxBitmap& disabled) {
    if (ActionSlot* slot = ActionRegistry::Instance().Find(commandId))
        action_ = slot->action;
    SetIcons(normal, hot, pressed, disabled);
    if (action_)
        action_->ApplyStateToControl(&binding_);
}

// The action is shared and may outlive the button, while the binding is a member; without
// detaching, the action would keep a pointer into a destroyed object.
UnborderButton::~UnborderButton() {
    if (action_)
        action_->DetachControl(&binding_);
}

bool UnborderButton::Create(wxWindow* parent, wxWindowID id, const wxString& label,
                            const wxPoint& pos, const wxSize& size) {
    if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE))
        return false;
    SetLabel(label);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &UnborderButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &UnborderButton::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click instead of a press. Without this
    // line down_ would stay false and the second release would not count as a click.
    Bind(wxEVT_LEFT_DCLICK, &UnborderButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &UnborderButton::OnLeftUp, this);
    Bind(wxEVT_ENTER_WINDOW, &UnborderButton::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &UnborderButton::OnLeave, this);
    // Comes after SetLabel because the best size includes the label.
    if (size == wxDefaultSize)
        SetInitialSize();
    return true;
}

// The fallbacks chain, so the order matters: hot falls back to normal, and pressed to the already
// resolved hot_. With just a normal icon the first three states look alike and the disabled one is
// its greyed copy. With no valid normal icon, missing states stay invalid bitmaps, which OnPaint
// checks for before drawing.
void UnborderButton::SetIcons(const wxBitmap& normal, const wxBitmap& hot, const wxBitmap& pressed,
                              const wxBitmap& disabled) {
    normal_ = normal;
    hot_ = hot.IsOk() ? hot : normal;
    pressed_ = pressed.IsOk() ? pressed : hot_;
    disabled_ = disabled;
    if (!disabled_.IsOk() && normal_.IsOk())
        disabled_ = wxBitmap(normal_.ConvertToImage().ConvertToDisabled());
}

void UnborderButton::SetButtonStyle(long flags, bool redraw) {
    styleFlags_ = flags;
    if (redraw && GetHandle() != nullptr)
        Refresh(true);
}

void UnborderButton::Run() {
    if (action_)
        action_->Run(EmptyParams());
}

// Disabled wins over the mouse flags, and pressed needs both flags, so dragging off with the
// button held shows the normal icon again.
const wxBitmap& UnborderButton::CurrentIcon() const {
    if (GetHandle() != nullptr && !IsThisEnabled())
        return disabled_;
    if (down_ && hover_)
        return pressed_;
    if (hover_)
        return hot_;
    return normal_;
}

// Mirrors the two layouts and adds 4 pixels each way. Icon above text, a 16 x 16 icon and a 30 x
// 13 label need max(16, 30) = 30 by 16 + 13 + 6 = 35, giving 34 x 39. Without an icon 16 x 16 is
// assumed.
wxSize UnborderButton::DoGetBestClientSize() const {
    wxSize size = normal_.IsOk() ? normal_.GetSize() : wxSize(16, 16);
    if (!GetLabel().empty()) {
        const wxSize text = GetTextExtent(GetLabel());
        if ((styleFlags_ & kStyleFlat) != 0 && normal_.IsOk())
            size = wxSize(size.x + FlatButtonLayout::kGap + text.x, std::max(size.y, text.y));
        else if ((styleFlags_ & kStyleFlat) != 0)
            size.x = std::max(size.x, text.x);
        else
            size = wxSize(std::max(size.x, text.x), size.y + text.y + 6);
    }
    return size + wxSize(4, 4);
}

void UnborderButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    // A face colour of its own, else the parent's background; no frame in any state.
    wxColour back = UseBackgroundColour()    ? GetBackgroundColour()
                    : GetParent() != nullptr ? GetParent()->GetBackgroundColour()
                                             : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBackground(wxBrush(back));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(IsThisEnabled() ? GetForegroundColour()
                                         : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    const wxBitmap& icon = CurrentIcon();
    const wxString label = GetLabel();
    if ((styleFlags_ & kStyleFlat) != 0) {
        const wxSize iconSize = icon.IsOk() ? icon.GetSize() : wxSize(0, 0);
        const int room = FlatButtonTextWidth(client, iconSize);
        const wxSize oneLine = label.empty() ? wxSize() : dc.GetTextExtent(label);
        // Wraps only when the single line is too wide for the room beside the icon; the rectangle
        // is then computed from the wrapped text's extent, so layout and drawing agree.
        const wxString text = oneLine.x <= room ? label : WrapText(dc, label, room);
        const FlatButtonLayout layout = LayoutFlatButton(
            client, iconSize, label.empty() ? wxSize() : dc.GetMultiLineTextExtent(text));
        if (icon.IsOk())
            dc.DrawBitmap(icon, layout.icon, true);
        if (!label.empty())
            dc.DrawLabel(text, layout.text, wxALIGN_CENTER);
    } else {
        MultilineButtonInput input;
        input.button = client;
        input.icon = icon.IsOk() ? icon.GetSize() : wxSize(0, 0);
        if (!label.empty()) {
            input.oneLineText = dc.GetTextExtent(label);
            input.hasLineBreak = label.find_first_of(wxS("\r\n")) != wxString::npos;
            // Measured at the full client width, the same width used for drawing below, so the
            // lines measured are the lines drawn.
            input.wrappedText = dc.GetMultiLineTextExtent(WrapText(dc, label, client.x));
        }
        input.twoRows = (styleFlags_ & kStyleTwoRows) != 0;
        // A checked button is laid out as pushed even with the mouse elsewhere.
        input.pushed = checked_ || (down_ && hover_);
        const MultilineButtonLayout layout = LayoutMultilineButton(input);
        if (icon.IsOk())
            dc.DrawBitmap(icon, layout.icon, true);
        if (!label.empty())
            dc.DrawLabel(layout.multiLine ? WrapText(dc, label, client.x) : label, layout.text,
                         wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
    }
    if ((styleFlags_ & kStyleShowFocus) != 0 && HasFocus()) {
        dc.SetPen(wxPen(GetForegroundColour(), 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(wxRect(client).Deflate(1));
    }
}

void UnborderButton::OnLeftDown(wxMouseEvent& event) {
    down_ = true;
    Refresh(false);
    event.Skip();
}

void UnborderButton::OnLeftUp(wxMouseEvent& event) {
    // The flag is read and cleared before any handler runs. A release without a press here, such
    // as a drag that began elsewhere, therefore does nothing.
    const bool wasDown = down_;
    down_ = false;
    Refresh(false);
    event.Skip();
    // A release over the button is a click, then runs the action; the keyboard does neither.
    if (wasDown && wxRect(GetClientSize()).Contains(event.GetPosition())) {
        wxCommandEvent clicked(wxEVT_BUTTON, GetId());
        clicked.SetEventObject(this);
        ProcessWindowEvent(clicked);
        Run();
    }
}

void UnborderButton::OnEnter(wxMouseEvent& event) {
    hover_ = true;
    Refresh(false);
    event.Skip();
}

void UnborderButton::OnLeave(wxMouseEvent& event) {
    hover_ = false;
    Refresh(false);
    event.Skip();
}

// Without a window the call is dropped, not remembered. The qualified name goes straight to
// wxControl instead of back to this method.
void UnborderButton::Binding::Enable() {
    if (button_->GetHandle() != nullptr)
        button_->wxControl::Enable(true);
}

void UnborderButton::Binding::Disable() {
    if (button_->GetHandle() != nullptr)
        button_->wxControl::Enable(false);
}

// Unlike enabling and showing, the flag is stored even before the window exists, so the first
// paint already shows it.
void UnborderButton::Binding::Check() {
    button_->checked_ = true;
    if (button_->GetHandle() != nullptr)
        button_->Refresh(false);
}

void UnborderButton::Binding::Uncheck() {
    button_->checked_ = false;
    if (button_->GetHandle() != nullptr)
        button_->Refresh(false);
}

void UnborderButton::Binding::Show() {
    if (button_->GetHandle() != nullptr)
        button_->wxControl::Show(true);
}

void UnborderButton::Binding::Hide() {
    if (button_->GetHandle() != nullptr)
        button_->wxControl::Show(false);
}

// Runs the action without sending the wxEVT_BUTTON that a mouse click sends.
void UnborderButton::Binding::Execute() {
    button_->Run();
}
