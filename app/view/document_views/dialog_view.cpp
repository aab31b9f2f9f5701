#include "app/view/document_views/dialog_view.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>

#include "engine/document/model/document.h"
#include "engine/render/graphics/cairo_surface.h"

namespace {

// Whether the toolkit lays the scrolled window's bars over its content once it is shown, as the
// toolkit decides it when the window is made: the desktop's setting, the window's own property
// and the environment's switch.
bool OverlaidBars(GtkScrolledWindow* scrolled) {
    if (!gtk_scrolled_window_get_overlay_scrolling(scrolled))
        return false;
    if (const char* overlay = g_getenv("GTK_OVERLAY_SCROLLING");
        overlay != nullptr && std::strcmp(overlay, "0") == 0)
        return false;
    GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(scrolled));
    gboolean setting = TRUE;
    if (settings != nullptr &&
        g_object_class_find_property(G_OBJECT_GET_CLASS(settings), "gtk-overlay-scrolling"))
        g_object_get(settings, "gtk-overlay-scrolling", &setting, nullptr);
    return setting != FALSE;
}

}  // namespace

DialogView::DialogView(const std::shared_ptr<DocumentController>& controller, wxWindow* owner,
                       int32_t zoomMode, int32_t viewType)
    : BaseDocumentView(controller, zoomMode, viewType) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxPanel::Create(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                    wxVSCROLL | wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE,
                    wxS("Vorla PDF Preview"));
    Bind(wxEVT_PAINT, &DialogView::OnPaint, this);
    Bind(wxEVT_SCROLLWIN_TOP, &DialogView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &DialogView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &DialogView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &DialogView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &DialogView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &DialogView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &DialogView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &DialogView::OnScroll, this);
    // The wheel steps as the bar's arrows do.
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
        if (event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL && event.GetWheelRotation() != 0)
            OnVerticalScroll(event.GetWheelRotation() < 0 ? kLineDown : kLineUp, 0);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // The dialog's layout passes size the panel again and again at one size; its pages
        // are laid out again only at a new one.
        if (ShownClientSize() == sizedAt_)
            return;
        SetNeedsResize(true);
        SetSurface(nullptr);
        if (layoutHeld_) {
            layoutAsked_ = true;
            return;
        }
        LayOut();
    });
}

DialogView::~DialogView() = default;

wxSize DialogView::ShownClientSize() const {
    wxSize client = wxWindow::GetClientSize();
    // Until the panel is realized the toolkit counts a vertical bar that has a range out of the
    // client area, though a bar laid over the content takes none once shown: the layout made
    // before the dialog is shown (its first sheet, whose page is drawn meanwhile) would be made
    // again at another zoom, and the page drawn twice.
    auto* scrolled = GTK_IS_SCROLLED_WINDOW(m_widget) ? GTK_SCROLLED_WINDOW(m_widget) : nullptr;
    if (scrolled == nullptr || gtk_widget_get_realized(m_widget) || !vertical_.shown ||
        vertical_.maximum <= 0 || !OverlaidBars(scrolled))
        return client;
    GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(scrolled);
    if (bar == nullptr || !gtk_widget_get_visible(bar))
        return client;
    GtkRequisition width{};
    gtk_widget_get_preferred_size(bar, nullptr, &width);
    client.SetWidth(std::min(client.GetWidth() + width.width, wxWindow::GetSize().GetWidth()));
    return client;
}

void DialogView::GetClientSize(SIZE& size) {
    const wxSize client = ShownClientSize();
    size = SIZE{client.GetWidth(), client.GetHeight()};
}

void DialogView::GetScrollBarSizes(SIZE& size) {
    size = SIZE{std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), 0),
                std::max(wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this), 0)};
}

void DialogView::GetClientRect(RECT& rect) {
    const wxSize client = ShownClientSize();
    rect = RECT{0, 0, client.GetWidth(), client.GetHeight()};
}

void DialogView::CheckScrollBars(bool& hasHorizontal, bool& hasVertical) {
    hasHorizontal = false;
    hasVertical = vertical_.shown && vertical_.maximum > 0;
}

void DialogView::ApplyBar(int orientation) {
    // The panel has a vertical bar only; the horizontal numbers are kept for the layout.
    if (orientation != wxVERTICAL)
        return;
    const Bar& bar = vertical_;
    // One step a position: a thumb of one in a range of maximum + 1. A hidden bar has the
    // toolkit's empty range, a thumb of one in a range of one.
    const int position = bar.shown ? std::clamp(bar.position, 0, bar.maximum) : 0;
    const int range = bar.shown ? bar.maximum + 1 : 1;
    // The layout applies the same bar again and again while the dialog is set up; the
    // toolkit's bar takes each as a new configuration.
    if (GetScrollPos(wxVERTICAL) == position && GetScrollThumb(wxVERTICAL) == 1 &&
        GetScrollRange(wxVERTICAL) == range)
        return;
    SetScrollbar(wxVERTICAL, position, 1, range, true);
}

void DialogView::SetScrollPosition(int32_t bar, int32_t position) {
    (bar == 0 ? horizontal_ : vertical_).position = position;
    ApplyBar(bar == 0 ? wxHORIZONTAL : wxVERTICAL);
}

void DialogView::UpdateScrollRanges(const SIZE& size) {
    horizontal_.maximum = std::max<int32_t>(size.cx, 0);
    vertical_.maximum = std::max<int32_t>(size.cy, 0);
    ApplyBar(wxVERTICAL);
}

void DialogView::SetScrollSizes(const SIZE& size) {
    UpdateScrollRanges(size);
}

void DialogView::ShowHorizontalScrollBar(bool show) {
    horizontal_.shown = show;
}

void DialogView::ShowVerticalScrollBar(bool show) {
    vertical_.shown = show;
    ApplyBar(wxVERTICAL);
}

void DialogView::Invalidate() {
    wxWindow::Refresh(false);
}

void DialogView::Refresh() {
    if (layoutHeld_) {
        layoutAsked_ = true;
        return;
    }
    LayOut();
    GetWidgetAnnotations().LoadAnnotations(GetPageManager(), *this);
}

void DialogView::HoldLayout(bool hold) {
    layoutHeld_ = hold;
    if (!hold && layoutAsked_) {
        layoutAsked_ = false;
        Refresh();
    }
}

void DialogView::LayOut() {
    const Core::Document* document = GetEngineDocument();
    const bool loaded = document != nullptr && document->IsLoaded();
    const auto layOut = [this, loaded] {
        sizedAt_ = loaded ? ShownClientSize() : wxSize(-1, -1);
        BaseDocumentView::Refresh();
    };
    bool horizontal = false;
    bool before = false;
    CheckScrollBars(horizontal, before);
    layOut();
    bool after = false;
    CheckScrollBars(horizontal, after);
    // The pages fit the room beside a bar the layout brought or took away, laid out again at
    // once: where the toolkit lays the bar over them no size event would come, and where it
    // lays it beside them the one that comes finds them laid out at its size.
    if (after != before)
        layOut();
}

bool DialogView::GetLayoutAnchor(int32_t&, Math::Point&) {
    return false;
}

void DialogView::OnVerticalScroll(int32_t code, int32_t trackPosition) {
    LayoutState& state = GetPageManager().GetState();
    const int32_t from = state.GetVerticalPosition();
    int32_t position = from;
    switch (code) {
        case kLineUp:
        case kPageUp:
            position -= 1;
            break;
        case kLineDown:
        case kPageDown:
            position += 1;
            break;
        case kThumbPosition:
        case kThumbTrack:
            position = trackPosition;
            break;
        case kTop:
            position = 0;
            break;
        case kBottom:
            position = vertical_.maximum;
            break;
        default:
            return;
    }
    if (!state.ClampVerticalPosition(position))
        return;
    position = std::clamp(position, 0, vertical_.maximum);
    if (position == from)
        return;
    GetPageManager().ScrollVertically(from, position, code + 1);
    Refresh();
}

void DialogView::OnScroll(wxScrollWinEvent& event) {
    if (event.GetOrientation() != wxVERTICAL)
        return;
    const wxEventType type = event.GetEventType();
    int32_t code = kEndScroll;
    if (type == wxEVT_SCROLLWIN_TOP)
        code = kTop;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        code = kBottom;
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        code = kLineUp;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        code = kLineDown;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        code = kPageUp;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        code = kPageDown;
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK)
        code = kThumbTrack;
    else if (type == wxEVT_SCROLLWIN_THUMBRELEASE)
        code = kThumbPosition;
    OnVerticalScroll(code, event.GetPosition());
}

void DialogView::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    wxGraphicsContext* context = dc.GetGraphicsContext();
    auto* cairo = context != nullptr ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
    if (cairo == nullptr)
        return;
    const wxSize client = wxWindow::GetClientSize();
    Graphics::CairoSurface screen(cairo, Math::Size(static_cast<float>(client.GetWidth()),
                                                    static_cast<float>(client.GetHeight())));
    Draw(screen);
}
