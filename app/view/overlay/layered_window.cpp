#include "app/view/overlay/layered_window.h"

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/region.h>
#include <wx/utils.h>

#include "app/view/overlay/overlay_metrics.h"
#include "app/view/overlay/overlay_substrate.h"

namespace {

// The colour under the controls, the mean of the pictures' panels.
const wxColour kPanelColour(0x30, 0x33, 0x38);

}  // namespace

LayeredWindow::LayeredWindow(wxWindow* parent) : owner_(parent) {}

LayeredWindow::~LayeredWindow() {
    if (HasCapture())
        ReleaseMouse();
}

bool LayeredWindow::MakeWindow() {
    if (made_)
        return true;
    wxWindow* parent = owner_ != nullptr ? owner_ : wxTheApp->GetTopWindow();
    // An overlay of the main window floats over it only; over any other window it stays on top
    // of everything.
    topmost_ = parent == nullptr || parent != wxTheApp->GetTopWindow();
    long style = wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxFRAME_SHAPED;
    style |= topmost_ ? wxSTAY_ON_TOP : wxFRAME_FLOAT_ON_PARENT;
    // The alpha channel of the window needs a compositing manager, asked before the window is
    // made.
    GdkScreen* screen = gdk_screen_get_default();
    composited_ = screen != nullptr && gdk_screen_is_composited(screen) &&
                  gdk_screen_get_rgba_visual(screen) != nullptr;
    if (composited_)
        SetBackgroundStyle(wxBG_STYLE_TRANSPARENT);
    else
        SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxFrame::Create(parent, wxID_ANY, wxS("Vorla overlay"), wxDefaultPosition, wxSize(1, 1),
                         style)) {
        return false;
    }
    made_ = true;
    SetBackgroundColour(kPanelColour);
    Bind(wxEVT_PAINT, &LayeredWindow::OnPaintEvent, this);
    Bind(wxEVT_LEFT_DOWN, &LayeredWindow::OnLeftDown, this);
    Bind(wxEVT_MOTION, &LayeredWindow::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &LayeredWindow::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &LayeredWindow::OnCaptureLost, this);
    Bind(wxEVT_SET_FOCUS, &LayeredWindow::OnFocus, this);
    Bind(wxEVT_ACTIVATE, &LayeredWindow::OnActivate, this);
    // The controls keep the places their substrate gives them: a frame would stretch a lone
    // child over its client area.
    Bind(wxEVT_SIZE, [](wxSizeEvent&) {});
    return OnInitDialog();
}

bool LayeredWindow::OnInitDialog() {
    PlaceAndSize(picture_.GetSize());
    return true;
}

bool LayeredWindow::Show(bool show) {
    if (!show) {
        return made_ ? wxFrame::Show(false) : false;
    }
    if (!MakeWindow())
        return false;
    // Shown without taking the activation from the view.
    gtk_window_set_focus_on_map(GTK_WINDOW(m_widget), FALSE);
    const bool changed = wxFrame::Show(true);
    if (!composited_)
        ApplyShape();
    Redraw();
    return changed;
}

void LayeredWindow::Redraw() {
    if (!made_ || !IsShown())
        return;
    // Controls and picture share the window, so both fade together.
    if (composited_)
        SetTransparent(alpha_);
    Refresh(false);
}

void LayeredWindow::SetAlpha(uint8_t alpha) {
    alpha_ = alpha;
    Redraw();
}

void LayeredWindow::SetAlphaByDistance(int32_t maximum) {
    const wxPoint cursor = GetCursorPosition();
    const float distance = OverlayMetrics::DistanceToDiagonal(
        static_cast<float>(cursor.x), static_cast<float>(cursor.y), GetScreenRectangle());
    alpha_ = OverlayMetrics::AlphaByDistance(maximum, distance);
    Redraw();
}

void LayeredWindow::Paint(wxGraphicsContext& graphics) {
    if (picture_.IsEmpty())
        return;
    // The picture leaves out the controls that are shown, which draw themselves there.
    if (const OverlaySubstrate* substrate = GetSubstrate();
        substrate != nullptr && substrate->HasWindow()) {
        wxRegion clip(0, 0, picture_.GetWidth(), picture_.GetHeight());
        for (const wxWindow* control : substrate->GetVisibleControls())
            clip.Subtract(control->GetRect());
        graphics.Clip(clip);
    }
    graphics.DrawBitmap(picture_.GetHBITMAP(), 0, 0, picture_.GetWidth(), picture_.GetHeight());
    graphics.ResetClip();
}

void LayeredWindow::PlaceAndSize(const wxSize& size) {
    wxRect reference;
    if (owner_ != nullptr)
        reference = owner_->GetScreenRect();
    else
        reference = wxGetClientDisplayRect();
    width_ = size.x;
    height_ = size.y;
    const wxPoint origin = OverlayMetrics::CentredOrigin(reference, size);
    SetSize(origin.x, origin.y, width_, height_);
}

void LayeredWindow::Retire() {
    OnRetire();
    if (!made_) {
        delete this;  // never shown: no window events can be pending
        return;
    }
    if (HasCapture())
        ReleaseMouse();
    wxFrame::Show(false);
    Destroy();
}

wxRect LayeredWindow::GetScreenRectangle() const {
    if (!made_)
        return wxRect();
    return GetScreenRect();
}

wxPoint LayeredWindow::GetCursorPosition() const {
    return cursorSource_ ? cursorSource_() : wxGetMousePosition();
}

void LayeredWindow::OnSubstrateActivated(wxWindow* other) {
    // A click on a control activated the overlay: the keyboard goes back to the view.
    if (!made_ || other == this)
        return;
    if (owner_ != nullptr)
        owner_->SetFocus();
}

void LayeredWindow::ApplyShape() {
    if (picture_.IsEmpty())
        return;
    // Pixels with any alpha belong to the window, and so do the controls.
    wxImage image = *picture_.GetBitmap();
    if (image.HasAlpha())
        image.ConvertAlphaToMask(1);
    wxRegion shape{wxBitmap(image)};
    if (const OverlaySubstrate* substrate = GetSubstrate(); substrate != nullptr)
        shape.Union(substrate->GetControlRegion());
    SetShape(shape);
}

void LayeredWindow::OnPaintEvent(wxPaintEvent&) {
    wxPaintDC dc(this);
    std::unique_ptr<wxGraphicsContext> graphics(wxGraphicsContext::Create(dc));
    if (!graphics)
        return;
    if (composited_) {
        // The window's alpha channel starts clear: what the picture leaves out stays see-through.
        graphics->SetCompositionMode(wxCOMPOSITION_CLEAR);
        graphics->DrawRectangle(0, 0, width_, height_);
        graphics->SetCompositionMode(wxCOMPOSITION_OVER);
    }
    Paint(*graphics);
    ++paints_;
}

void LayeredWindow::OnLeftDown(wxMouseEvent& event) {
    // The whole picture is the overlay's drag handle. The window follows the pointer on the
    // screen: a point of an event is relative to where the window was when it happened, which
    // a move asked before may already have changed.
    dragging_ = true;
    dragOffset_ = event.GetPosition();
    CaptureMouse();
}

void LayeredWindow::OnMotion(wxMouseEvent&) {
    if (!dragging_)
        return;
    Move(wxGetMousePosition() - dragOffset_);
}

void LayeredWindow::OnLeftUp(wxMouseEvent&) {
    if (!dragging_)
        return;
    Move(wxGetMousePosition() - dragOffset_);
    dragging_ = false;
    if (HasCapture())
        ReleaseMouse();
}

void LayeredWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
    dragging_ = false;
}

void LayeredWindow::OnFocus(wxFocusEvent& event) {
    // The overlay never keeps the keyboard: it goes back to the window that had it.
    wxWindow* previous = event.GetWindow();
    if (previous != nullptr && wxGetTopLevelParent(previous) != this)
        previous->SetFocus();
}

void LayeredWindow::OnActivate(wxActivateEvent& event) {
    event.Skip();
    if (event.GetActive()) {
        if (OverlaySubstrate* substrate = GetSubstrate(); substrate != nullptr)
            substrate->Activated(nullptr);
    }
}
