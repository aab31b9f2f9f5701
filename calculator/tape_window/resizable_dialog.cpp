/*
 * Turns window placements into text and back, and lays a dialog's controls out again when its
 * client area changes size. AddAnchor records margins at the current size, FinishInitialisation
 * lets size and move events through, and from then on OnSize recomputes the controls from those
 * margins. The same events keep normalRect_ up to date, which the destructor writes to the store
 * once EnableSaveRestore has been called. ShowPlaced shows the window in the state of the applied
 * placement.
 */
#include "calculator/tape_window/resizable_dialog.h"

#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdio>

#include "platform/window_position/move_when_mapped.h"

namespace TillCalc {

// Six 32-bit numbers of up to 11 characters, five commas and the terminator need at most 72 bytes,
// so the buffer does not cut the text.
std::string FormatPlacement(const WindowPlacement& p) {
    char text[96];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d", p.left, p.top, p.right, p.bottom,
                  p.showCommand, p.flags);
    return text;
}

// sscanf counts the numbers it converted: "1,2,3,4,5," gives 5 and is refused, while text after
// the sixth number is ignored.
std::optional<WindowPlacement> ParsePlacement(const std::string& text) {
    WindowPlacement p;
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d", &p.left, &p.top, &p.right, &p.bottom,
                    &p.showCommand, &p.flags) != 6)
        return std::nullopt;
    return p;
}

// The height enters only through d, the space left over: the window starts about d / 6 down and is
// about 2d / 3 high. A height of 280 in a work area of 1024 gives d = 744, y = 124 and bottom =
// 620, a window 496 high.
WindowPlacement DefaultPlacement(const wxRect& workArea, int width, int height) {
    int left = workArea.GetLeft();
    int top = workArea.GetTop();
    int right = workArea.GetLeft() + workArea.GetWidth();
    int bottom = workArea.GetTop() + workArea.GetHeight();
    // Integer division truncates toward zero, as the placement's formula wants for a negative D.
    int d = (bottom - top) - height;
    int x = (right - left - width) / 2;
    int y = (-2 * d / 3 + d) / 2;
    return WindowPlacement{x, y, x + width, y + 2 * d / 3, kShowHide, 0};
}

ResizableDialog::ResizableDialog(wxWindow* parent, wxWindowID id, const wxString& title, long style,
                                 PlacementStore& store)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, style), store_(store) {
    gripSize_ = wxSize(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this),
                       wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this));
    if (gripSize_.x <= 0 || gripSize_.y <= 0)
        gripSize_ = wxSize(16, 16);
    Bind(wxEVT_SIZE, &ResizableDialog::OnSize, this);
    Bind(wxEVT_MOVE, &ResizableDialog::OnMove, this);
    Bind(wxEVT_MOTION, &ResizableDialog::OnMouseMotion, this);
    Bind(wxEVT_LEFT_DOWN, &ResizableDialog::OnLeftDown, this);
}

// The store is held by reference and written to here, so it must outlive the dialog.
ResizableDialog::~ResizableDialog() {
    if (saveRestore_)
        SavePlacement();
}

// Margins are pixel distances from the anchor points at the present client size, so the control
// must have its initial place first. With br.x = 100, a right edge at 390 in a client area 400
// wide gives -10; at 600 wide ArrangeLayout puts that edge at 590.
void ResizableDialog::AddAnchor(wxWindow* control, AnchorPoint tl, AnchorPoint br) {
    Anchor anchor;
    anchor.control = control;
    // Static texts paint their whole area again after a move, as their text may be aligned.
    anchor.refresh = control->IsKindOf(wxCLASSINFO(wxStaticText));
    if (br == kNoAnchor)
        br = tl;
    wxSize client = GetClientSize();
    wxRect rect = control->GetRect();
    anchor.topLeft = tl;
    anchor.bottomRight = br;
    anchor.topLeftMargin =
        wxPoint(rect.GetLeft() - tl.x * client.x / 100, rect.GetTop() - tl.y * client.y / 100);
    anchor.bottomRightMargin = wxPoint(rect.GetLeft() + rect.GetWidth() - br.x * client.x / 100,
                                       rect.GetTop() + rect.GetHeight() - br.y * client.y / 100);
    anchors_.push_back(anchor);
}

void ResizableDialog::SetMaximumSize(const wxSize& size) {
    maximumSize_ = true;
    maximum_ = size;
    SetMaxSize(size);
}

// SetPlacementSize must come first, as the default placement is built from that size during this
// call.
void ResizableDialog::EnableSaveRestore(const std::string& section, const std::string& entry) {
    section_ = section;
    entry_ = entry;
    saveRestore_ = true;
    LoadPlacement();
}

// SwitchOffMinimumSize has an effect only before this call, which otherwise makes the present size
// the smallest.
void ResizableDialog::FinishInitialisation() {
    wxSize client = GetClientSize();
    grip_ = wxRect(client.x - gripSize_.x, client.y - gripSize_.y, gripSize_.x, gripSize_.y);
    if (minimumSize_)
        SetMinSize(GetSize());
    initialised_ = true;
    RememberNormalRect();
}

void ResizableDialog::ShowPlaced() {
    // The placement is the window's own choice, also where the window manager would put a
    // new window by rules of its own.
    if (placed_)
        Platform::MoveWhenMapped(this, placedRect_.GetTopLeft());
    Show();
    // Other commands, such as the default placement's kShowHide, leave the window as Show left it.
    if (appliedShowCommand_ == kShowMaximized)
        Maximize();
    else if (appliedShowCommand_ == kShowMinimized || appliedShowCommand_ == 6 ||
             appliedShowCommand_ == 7)
        Iconize();
}

void ResizableDialog::LoadPlacement() {
    wxRect workArea = wxDisplay(wxDisplay::GetFromWindow(this) == wxNOT_FOUND
                                    ? 0u
                                    : unsigned(wxDisplay::GetFromWindow(this)))
                          .GetClientArea();
    std::string fallback = FormatPlacement(
        DefaultPlacement(workArea, placementSize_.GetWidth(), placementSize_.GetHeight()));
    std::string text = store_.Read(section_, entry_, fallback);
    if (text.empty())
        return;
    // Without six numbers placed_ stays false and the window keeps its present rectangle.
    std::optional<WindowPlacement> placement = ParsePlacement(text);
    if (!placement)
        return;
    placedRect_ = wxRect(placement->left, placement->top, placement->right - placement->left,
                         placement->bottom - placement->top);
    placed_ = true;
    SetSize(placedRect_);
    appliedShowCommand_ = placement->showCommand;
    RememberNormalRect();
}

// Built from normalRect_ and not the present rectangle, so a maximised window is saved with the
// rectangle it had before.
WindowPlacement ResizableDialog::CurrentPlacement() const {
    int show = IsIconized() ? kShowMinimized : IsMaximized() ? kShowMaximized : kShowNormal;
    return WindowPlacement{normalRect_.GetLeft(),
                           normalRect_.GetTop(),
                           normalRect_.GetLeft() + normalRect_.GetWidth(),
                           normalRect_.GetTop() + normalRect_.GetHeight(),
                           show,
                           0};
}

void ResizableDialog::SavePlacement() {
    store_.Write(section_, entry_, FormatPlacement(CurrentPlacement()));
}

void ResizableDialog::RememberNormalRect() {
    if (!IsIconized() && !IsMaximized())
        normalRect_ = GetRect();
}

void ResizableDialog::ArrangeLayout() {
    wxSize client = GetClientSize();
    // The old corner is invalidated before grip_ moves and the new one after, so both are painted
    // again.
    RefreshRect(grip_);
    grip_ = wxRect(client.x - gripSize_.x, client.y - gripSize_.y, gripSize_.x, gripSize_.y);
    RefreshRect(grip_);
    for (Anchor& a : anchors_) {
        // Multiplication before division, integers.
        int left = a.topLeftMargin.x + client.x * a.topLeft.x / 100;
        int top = a.topLeftMargin.y + client.y * a.topLeft.y / 100;
        int right = a.bottomRightMargin.x + client.x * a.bottomRight.x / 100;
        int bottom = a.bottomRightMargin.y + client.y * a.bottomRight.y / 100;
        // A window smaller than the margins gives controls no size rather than a negative one.
        wxRect rect(left, top, std::max(0, right - left), std::max(0, bottom - top));
        if (rect != a.control->GetRect())
            a.control->SetSize(rect);
    }
    // A second pass, so that the labels paint once the loop above has placed all the controls.
    for (Anchor& a : anchors_) {
        if (a.refresh) {
            a.control->Refresh();
            a.control->Update();
        }
    }
}

// In a client area smaller than the grip, grip_ starts at negative coordinates; the checks against
// 0 leave that part out.
bool ResizableDialog::InGrip(const wxPoint& point) const {
    return showGrip_ && point.x >= 0 && point.y >= 0 && grip_.Contains(point);
}

void ResizableDialog::OnSize(wxSizeEvent& event) {
    event.Skip();
    // A minimised window keeps its controls where they were; restoring arranges them again.
    if (!initialised_ || IsIconized())
        return;
    RememberNormalRect();
    ArrangeLayout();
    OnLayoutArranged();
}

// A move leaves the client size alone, so the controls are not laid out again; the hook lets a
// derived window react.
void ResizableDialog::OnMove(wxMoveEvent& event) {
    event.Skip();
    if (!initialised_ || IsIconized())
        return;
    RememberNormalRect();
    OnLayoutArranged();
}

void ResizableDialog::OnMouseMotion(wxMouseEvent& event) {
    event.Skip();
    SetCursor(InGrip(event.GetPosition()) ? wxCursor(wxCURSOR_SIZENWSE) : wxNullCursor);
}

void ResizableDialog::OnLeftDown(wxMouseEvent& event) {
    if (!InGrip(event.GetPosition())) {
        event.Skip();
        return;
    }
    // The corner is the window's bottom-right sizing border: the window manager takes over.
    wxPoint screen = ClientToScreen(event.GetPosition());
    // GTK wants root-window coordinates here, and 1 is the left button that began the drag.
    gtk_window_begin_resize_drag(GTK_WINDOW(GetHandle()), GDK_WINDOW_EDGE_SOUTH_EAST, 1, screen.x,
                                 screen.y, GDK_CURRENT_TIME);
}

}  // namespace TillCalc
