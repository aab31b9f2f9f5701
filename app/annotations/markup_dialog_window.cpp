#include "app/annotations/markup_dialog_window.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "app/annotations/gui_markup_annotation.h"
#include "app/commands/buttons/unborder_button.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/view/document_views/document_view.h"
#include "app/view/layout/page_view.h"
#include "engine/forms/markup_annotation.h"
#include "engine/forms/popup_annotation.h"
#include "engine/syntax/objects/pdf_date.h"
#include "platform/window_position/watch_screen_place.h"

namespace {

constexpr int kEditId = 2802;
constexpr int kCloseId = 2805;
// Below this the strip, the button and a line of text no longer fit.
constexpr int kMinWidth = 60;
constexpr int kMinHeight = 40;

wxColour ToColour(uint32_t rgb) {
    return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The close button's picture: a red cross on a clear ground.
wxBitmap CloseCross() {
    wxImage image(16, 16);
    image.InitAlpha();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool cross =
                x >= 3 && x <= 12 && (std::abs(x - y) <= 1 || std::abs(x + y - 15) <= 1);
            image.SetRGB(x, y, 0xD0, 0x10, 0x10);
            image.SetAlpha(x, y, cross ? 255 : 0);
        }
    }
    return wxBitmap(image);
}

RECT ToRECT(const wxRect& rect) {
    return RECT{rect.GetLeft(), rect.GetTop(), rect.GetLeft() + rect.GetWidth(),
                rect.GetTop() + rect.GetHeight()};
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

MarkupDialogWindow::ShortcutRunner& Shortcuts() {
    static MarkupDialogWindow::ShortcutRunner runner;
    return runner;
}

// The window goes with its last holder unless its parent view took it first.
struct WindowDeleter {
    wxWeakRef<wxWindow> window;
    void operator()(MarkupDialog*) const {
        if (window.get() != nullptr)
            window->Destroy();
    }
};

}  // namespace

std::shared_ptr<MarkupDialog> MarkupDialogWindow::Make(DocumentView& view) {
    auto* window = new MarkupDialogWindow(view);
    WindowDeleter deleter;
    deleter.window = window;
    return std::shared_ptr<MarkupDialog>(static_cast<MarkupDialog*>(window), deleter);
}

MarkupDialogWindow::MarkupDialogWindow(DocumentView& view)
    : wxFrame(&view, wxID_ANY, wxString(), wxDefaultPosition, wxSize(250, 120),
              wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT | wxBORDER_NONE,
              wxS("Vorla PDF Note")),
      view_(&view),
      font_(wxFontInfo(8).FaceName(wxS("Arial"))) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    edit_ = new wxTextCtrl(this, kEditId, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxVSCROLL | wxBORDER_NONE);
    closeButton_ = new UnborderButton(CloseCross());
    closeButton_->Create(this, kCloseId, wxString(), wxDefaultPosition,
                         wxSize(kCloseSize, kCloseSize));
    closeButton_->SetButtonStyle(UnborderButton::kStyleFlat);
    Bind(wxEVT_PAINT, &MarkupDialogWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &MarkupDialogWindow::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &MarkupDialogWindow::OnLeftDown, this);
    Bind(wxEVT_MOTION, &MarkupDialogWindow::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &MarkupDialogWindow::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndDrag(); });
    Bind(wxEVT_ACTIVATE, &MarkupDialogWindow::OnActivate, this);
    edit_->Bind(wxEVT_TEXT, &MarkupDialogWindow::OnTextChanged, this);
    edit_->Bind(wxEVT_KEY_DOWN, &MarkupDialogWindow::OnTextKey, this);
    // A click in the text gives the note the keyboard, also where no window manager does.
    edit_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        event.Skip();
        TakeKeyboard();
    });
    edit_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        UpdateReadOnly();
        SetActiveLook(true);
    });
    closeButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); });
    // The window manager's close (Alt+F4 in the note) closes the note as its close button does:
    // the window belongs to the view's pool, and destroyed here it would be used again.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (!event.CanVeto()) {
            event.Skip();
            return;
        }
        event.Veto();
        OnClose();
    });
    SetColor(kDefaultColor);
}

void MarkupDialogWindow::SetShortcutRunner(ShortcutRunner runner) {
    Shortcuts() = std::move(runner);
}

void MarkupDialogWindow::TakeKeyboard() {
    if (!IsActive())
        Raise();
    edit_->SetFocus();
    SetActiveLook(true);
}

void MarkupDialogWindow::Attach(GUIMarkupAnnotation* annotation) {
    outside_ = false;
    clampOnPlace_ = false;
    savedRect_.reset();
    if (drag_ != Drag::None)
        EndDrag();
    annotation_ = annotation;
    textHistory_.clear();
    if (annotation == nullptr)
        return;
    const std::shared_ptr<Core::MarkupAnnotation> markup = annotation->GetMarkupAnnotation();
    lastText_ = markup != nullptr ? ToWxString(markup->GetContents()) : wxString();
    lastText_.Replace(wxS("\r\n"), wxS("\n"));
    lastText_.Replace(wxS("\r"), wxS("\n"));
    // No change event: the text only shows what the note holds.
    edit_->ChangeValue(lastText_);
    SetColor(markup != nullptr && markup->GetColor() != nullptr ? annotation->GetNoteColor()
                                                                : kDefaultColor);
    UpdateReadOnly();
}

void MarkupDialogWindow::SetColor(uint32_t argb) {
    noteColor_ = argb & 0xFFFFFFu;
    closeButton_->SetBackgroundColour(ToColour(noteColor_));
    closeButton_->SetForegroundColour(ToColour(noteColor_));
    Refresh();
}

void MarkupDialogWindow::Hide() {
    HideKeepingKeyboard();
}

void MarkupDialogWindow::HideKeepingKeyboard() {
    if (!IsShown())
        return;
    // A note closed while it held the keyboard hands it back to the document's frame, also
    // where no window manager does.
    const bool hadKeyboard = IsActive();
    wxFrame::Hide();
    if (hadKeyboard) {
        if (wxWindow* frame = wxGetTopLevelParent(view_))
            frame->Raise();
        view_->SetFocus();
    }
}

RECT MarkupDialogWindow::ViewBounds() const {
    // The view's client area and the client area of its frame, both on the screen.
    const wxSize client = view_->wxWindow::GetClientSize();
    const wxPoint origin = view_->ClientToScreen(wxPoint(0, 0));
    RECT bounds{origin.x, origin.y, origin.x + client.GetWidth(), origin.y + client.GetHeight()};
    if (const wxWindow* frame = wxGetTopLevelParent(view_)) {
        const wxSize frameClient = frame->GetClientSize();
        const wxPoint frameOrigin = frame->ClientToScreen(wxPoint(0, 0));
        bounds.left = std::max<int32_t>(bounds.left, frameOrigin.x);
        bounds.top = std::max<int32_t>(bounds.top, frameOrigin.y);
        bounds.right = std::min<int32_t>(bounds.right, frameOrigin.x + frameClient.GetWidth());
        bounds.bottom = std::min<int32_t>(bounds.bottom, frameOrigin.y + frameClient.GetHeight());
    }
    return bounds;
}

bool MarkupDialogWindow::Clamp(RECT& rect, const RECT& bounds) {
    const RECT before = rect;
    const int32_t w = std::min(rect.right - rect.left, bounds.right - bounds.left);
    const int32_t h = std::min(rect.bottom - rect.top, bounds.bottom - bounds.top);
    if (rect.left < bounds.left) {
        rect.left = bounds.left;
        rect.right = rect.left + w;
    }
    if (rect.top < bounds.top) {
        rect.top = bounds.top;
        rect.bottom = rect.top + h;
    }
    if (bounds.right < rect.right) {
        rect.right = bounds.right;
        rect.left = rect.right - w;
    }
    if (bounds.bottom < rect.bottom) {
        rect.bottom = bounds.bottom;
        rect.top = rect.bottom - h;
    }
    return rect.left != before.left || rect.top != before.top || rect.right != before.right ||
           rect.bottom != before.bottom;
}

void MarkupDialogWindow::Place() {
    if (annotation_ == nullptr)
        return;
    annotation_->SetPlacementPending(false);
    const std::shared_ptr<Core::PopupAnnotation> popup = annotation_->GetPopup();
    const std::shared_ptr<PageView> pageView = annotation_->GetPageView();
    if (pageView == nullptr || pageView->PageIndex() < 0 || popup == nullptr ||
        !pageView->IsPlaced())
        return;
    // The view has no place on the screen before its top-level window is shown: the note waits
    // and is placed when that window shows or moves.
    FollowTopLevel();
    if (followed_.get() == nullptr || !followed_->IsShown()) {
        HideKeepingKeyboard();
        return;
    }
    Math::Rectangle device = popup->GetRect();
    annotation_->GetDeviceMatrix().TransformRectangle(device);
    const wxPoint origin = view_->ClientToScreen(wxPoint(0, 0));
    RECT rect{static_cast<int32_t>(std::min(device.left, device.right)) + origin.x,
              static_cast<int32_t>(std::min(device.top, device.bottom)) + origin.y,
              static_cast<int32_t>(std::max(device.left, device.right)) + origin.x,
              static_cast<int32_t>(std::max(device.top, device.bottom)) + origin.y};
    const RECT bounds = ViewBounds();
    if (clampOnPlace_ && Clamp(rect, bounds)) {
        clampOnPlace_ = false;
        outside_ = false;
        StoreRect(rect);
    }
    outside_ = !Inside(rect, bounds);
    placed_ = wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    SetSize(placed_);
    const bool shown = popup->IsOpen() && !annotation_->IsDeleted() && !outside_ &&
                       annotation_->IsVisible() && annotation_->IsViewActive() &&
                       !view_->AreCommentsHidden();
    if (shown) {
        // The document's rights may have come after the window was attached.
        UpdateReadOnly();
        if (!IsShown()) {
            ShowWithoutActivating();
            SetActiveLook(false);
        }
        // A note just placed is typed into at once: its window takes the keys, once the press
        // that placed it has been handled (the view takes the keyboard back at the release).
        if (annotation_->IsNew() && annotation_->GetAnnotation() != nullptr &&
            annotation_->GetAnnotation()->GetType() == Core::Annotation::kText) {
            annotation_->SetNew(false);
            CallAfter([weak = wxWeakRef<wxWindow>(this)] {
                if (auto* window = static_cast<MarkupDialogWindow*>(weak.get());
                    window != nullptr && window->IsShown() && window->annotation_ != nullptr)
                    window->TakeKeyboard();
            });
        }
        view_->Invalidate();
    } else {
        HideKeepingKeyboard();
    }
}

void MarkupDialogWindow::FollowTopLevel() {
    wxWindow* top = wxGetTopLevelParent(view_);
    if (top == followed_.get())
        return;
    if (wxWindow* before = followed_.get())
        before->Unbind(wxEVT_SHOW, &MarkupDialogWindow::OnTopLevelChanged, this);
    followed_ = top;
    if (top == nullptr)
        return;
    top->Bind(wxEVT_SHOW, &MarkupDialogWindow::OnTopLevelChanged, this);
    Platform::WatchScreenPlace(top, [weak = wxWeakRef<wxWindow>(this)] {
        if (auto* window = static_cast<MarkupDialogWindow*>(weak.get()))
            window->PlaceLater();
    });
}

void MarkupDialogWindow::OnTopLevelChanged(wxEvent& event) {
    event.Skip();
    PlaceLater();
}

void MarkupDialogWindow::PlaceLater() {
    // After the toolkit has taken in the display's report; a drag places the window itself.
    CallAfter([weak = wxWeakRef<wxWindow>(this)] {
        if (auto* window = static_cast<MarkupDialogWindow*>(weak.get());
            window != nullptr && window->annotation_ != nullptr && window->drag_ == Drag::None &&
            window->followed_.get() == wxGetTopLevelParent(window->view_))
            window->Place();
    });
}

void MarkupDialogWindow::StoreRect(const RECT& screen) {
    if (annotation_ == nullptr || view_->GetEngineDocument() == nullptr)
        return;
    const std::shared_ptr<PageView> pageView = annotation_->GetPageView();
    if (pageView == nullptr || !pageView->IsPlaced())
        return;
    const wxPoint origin = view_->ClientToScreen(wxPoint(0, 0));
    Math::Rectangle rect(
        static_cast<float>(screen.left - origin.x), static_cast<float>(screen.top - origin.y),
        static_cast<float>(screen.right - origin.x), static_cast<float>(screen.bottom - origin.y));
    annotation_->GetDeviceMatrix().GetInverted().TransformRectangle(rect);
    Math::Rectangle page;
    page.left = std::min(rect.left, rect.right);
    page.right = std::max(rect.left, rect.right);
    page.bottom = std::min(rect.top, rect.bottom);
    page.top = std::max(rect.top, rect.bottom);
    annotation_->StorePopupRect(page, drag_ != Drag::None);
}

bool MarkupDialogWindow::ShowsDate(int authorWidth, int dateWidth, int clientWidth,
                                   int frameWidth) {
    return authorWidth + dateWidth < clientWidth - 2 * frameWidth - 20;
}

void MarkupDialogWindow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxColour note = ToColour(noteColor_);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(note));
    dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(kFrameWidth, kTitleHeight, size.GetWidth() - 2 * kFrameWidth,
                     size.GetHeight() - kTitleHeight - kFrameWidth);
    if (annotation_ == nullptr)
        return;
    const std::shared_ptr<Core::MarkupAnnotation> markup = annotation_->GetMarkupAnnotation();
    const wxString author = ToWxString(annotation_->GetAuthor());
    wxString date;
    if (markup != nullptr && markup->GetModificationDate() != nullptr)
        date = wxString::FromUTF8(markup->GetModificationDate()->ToShortText());
    dc.SetFont(font_);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(ToColour(GetTitleColor()));
    const int textTop = (kTitleHeight - dc.GetCharHeight()) / 2;
    const int authorWidth = author.empty() ? 0 : dc.GetTextExtent(author).GetWidth();
    const int dateWidth = date.empty() ? 0 : dc.GetTextExtent(date).GetWidth();
    dc.DrawText(author, kFrameWidth + 2, textTop);
    if (!date.empty() && ShowsDate(authorWidth, dateWidth, size.GetWidth(), kFrameWidth))
        dc.DrawText(date, size.GetWidth() - kFrameWidth - kCloseSize - 4 - dateWidth, textTop);
}

void MarkupDialogWindow::OnSize(wxSizeEvent& event) {
    event.Skip();
    const wxSize size = GetClientSize();
    closeButton_->SetSize(size.GetWidth() - kFrameWidth - kCloseSize,
                          (kTitleHeight - kCloseSize) / 2, kCloseSize, kCloseSize);
    edit_->SetSize(kFrameWidth, kTitleHeight, std::max(0, size.GetWidth() - 2 * kFrameWidth),
                   std::max(0, size.GetHeight() - kTitleHeight - kFrameWidth));
    Refresh();
}

int MarkupDialogWindow::EdgesAt(const wxPoint& point) const {
    const wxSize size = GetClientSize();
    int edges = 0;
    if (point.x < kFrameWidth)
        edges |= 1;
    if (point.y < kFrameWidth)
        edges |= 2;
    if (point.x >= size.GetWidth() - kFrameWidth)
        edges |= 4;
    if (point.y >= size.GetHeight() - kFrameWidth)
        edges |= 8;
    return edges;
}

void MarkupDialogWindow::OnLeftDown(wxMouseEvent& event) {
    if (annotation_ == nullptr)
        return;
    if (!IsActive())
        Raise();
    SetActiveLook(true);
    // A refused change of comments neither moves nor sizes the note.
    if (!annotation_->MayAnnotate(true))
        return;
    const int edges = EdgesAt(event.GetPosition());
    if (edges == 0 && event.GetPosition().y >= kTitleHeight)
        return;
    const std::shared_ptr<Core::PopupAnnotation> popup = annotation_->GetPopup();
    savedRect_ = popup != nullptr ? popup->GetRect() : Math::Rectangle();
    drag_ = edges != 0 ? Drag::Size : Drag::Move;
    dragEdges_ = edges;
    // Where the press was, not where the pointer is by the time a busy program handles it:
    // the moves made since then belong to the drag.
    dragStart_ = ClientToScreen(event.GetPosition());
    // Where the window was put: the place the display reports can lag behind it, or be the
    // screen's corner while the display was still managing the window.
    dragStartRect_ = placed_.IsEmpty() ? GetScreenRect() : placed_;
    annotation_->SetSelected(true);
    view_->Invalidate();
    CaptureMouse();
}

void MarkupDialogWindow::OnMotion(wxMouseEvent& event) {
    const int edges = drag_ == Drag::None ? EdgesAt(event.GetPosition()) : dragEdges_;
    static constexpr wxStockCursor kCursors[16] = {
        wxCURSOR_ARROW,    wxCURSOR_SIZEWE,   wxCURSOR_SIZENS,   wxCURSOR_SIZENWSE,
        wxCURSOR_SIZEWE,   wxCURSOR_SIZEWE,   wxCURSOR_SIZENESW, wxCURSOR_SIZEWE,
        wxCURSOR_SIZENS,   wxCURSOR_SIZENESW, wxCURSOR_SIZENS,   wxCURSOR_SIZENS,
        wxCURSOR_SIZENWSE, wxCURSOR_SIZEWE,   wxCURSOR_SIZENS,   wxCURSOR_ARROW};
    SetCursor(wxCursor(drag_ == Drag::Move ? wxCURSOR_ARROW : kCursors[edges & 15]));
    // The pointer on the screen: positions in the window shift as the window follows them.
    if (drag_ != Drag::None && HasCapture())
        DragTo(wxGetMousePosition());
}

void MarkupDialogWindow::DragTo(const wxPoint& now) {
    if (annotation_ == nullptr)
        return;
    const int dx = now.x - dragStart_.x, dy = now.y - dragStart_.y;
    RECT rect = ToRECT(dragStartRect_);
    const RECT bounds = ViewBounds();
    if (drag_ == Drag::Move) {
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
    } else {
        // Each edge follows the pointer, inside the view and above the least size.
        if (dragEdges_ & 1)
            rect.left = std::clamp<int32_t>(rect.left + dx, bounds.left, rect.right - kMinWidth);
        if (dragEdges_ & 4)
            rect.right =
                std::clamp<int32_t>(rect.right + dx, rect.left + kMinWidth,
                                    std::max<int32_t>(bounds.right, rect.left + kMinWidth));
        if (dragEdges_ & 2)
            rect.top = std::clamp<int32_t>(rect.top + dy, bounds.top, rect.bottom - kMinHeight);
        if (dragEdges_ & 8)
            rect.bottom =
                std::clamp<int32_t>(rect.bottom + dy, rect.top + kMinHeight,
                                    std::max<int32_t>(bounds.bottom, rect.top + kMinHeight));
    }
    // The note cannot be dragged out of the view.
    Clamp(rect, bounds);
    StoreRect(rect);
    clampOnPlace_ = true;
    Place();
    view_->UpdateView();
}

void MarkupDialogWindow::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    if (drag_ == Drag::None)
        return;
    // The toolkit may fold the last moves into the release: the drag ends where it happens.
    if (HasCapture())
        DragTo(wxGetMousePosition());
    EndDrag();
}

void MarkupDialogWindow::EndDrag() {
    if (HasCapture())
        ReleaseMouse();
    drag_ = Drag::None;
    dragEdges_ = 0;
    // The whole drag is one undoable move.
    if (annotation_ != nullptr && savedRect_.has_value()) {
        const std::shared_ptr<PageView> pageView = annotation_->GetPageView();
        if (pageView != nullptr && pageView->IsPlaced())
            annotation_->RecordPopupMove(*savedRect_);
    }
    savedRect_.reset();
}

void MarkupDialogWindow::SetActiveLook(bool active) {
    if (CanSetTransparent())
        SetTransparent(active ? 255 : kInactiveAlpha);
    if (annotation_ != nullptr && annotation_->IsSelected() != active) {
        annotation_->SetSelected(active);
        view_->Invalidate();
    }
}

void MarkupDialogWindow::OnActivate(wxActivateEvent& event) {
    event.Skip();
    SetActiveLook(event.GetActive() && annotation_ != nullptr);
    if (event.GetActive())
        Refresh();
}

void MarkupDialogWindow::UpdateReadOnly() {
    edit_->SetEditable(annotation_ != nullptr && annotation_->MayAnnotate(false));
}

void MarkupDialogWindow::OnTextChanged(wxCommandEvent&) {
    if (annotation_ == nullptr)
        return;
    const wxString text = edit_->GetValue();
    if (text == lastText_)
        return;
    textHistory_.push_back(lastText_);
    lastText_ = text;
    annotation_->SetNoteText(FromWxString(text));
    Refresh(false, nullptr);
}

bool MarkupDialogWindow::UndoText() {
    if (textHistory_.empty() || annotation_ == nullptr || !annotation_->MayAnnotate(false))
        return false;
    lastText_ = textHistory_.back();
    textHistory_.pop_back();
    edit_->ChangeValue(lastText_);
    edit_->SetInsertionPointEnd();
    annotation_->SetNoteText(FromWxString(lastText_));
    Refresh();
    return true;
}

void MarkupDialogWindow::OnTextKey(wxKeyEvent& event) {
    // Ctrl+Z steps the note's own text back; the document's history is not touched.
    if (event.GetKeyCode() == 'Z' && event.GetModifiers() == wxMOD_CONTROL) {
        UndoText();
        return;
    }
    // The text's own keys stay the text's; the program's (Ctrl+S, Ctrl+O, F3 ...) run here too.
    if (Shortcuts() && Shortcuts()(event.GetKeyCode(), event.GetModifiers()))
        return;
    event.Skip();
}

void MarkupDialogWindow::OnClose() {
    if (annotation_ == nullptr || !annotation_->MayAnnotate(true))
        return;
    // Closing gives the window back to the pool: nothing of this window is used after it.
    annotation_->TogglePopup();
}
