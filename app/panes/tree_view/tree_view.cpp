/*
 * Draws a controller's nodes as a scrolling tree of equal-height rows and turns mouse and key
 * input into selection, expansion, label edits and drags. The view holds only a weak link to the
 * controller, which supplies texts, fonts, pictures and the order of visible rows. firstVisible_
 * anchors vertical scrolling: painting and hit testing walk down from it, and layout brings the
 * bar's position back in line with it. Changes to rows or widths set layoutDirty_ and ask for a
 * repaint, and PrepareGeometry must then run before positions are read. Frames go through a back
 * buffer, while labels are measured on a separate surface and cached.
 */
#include "app/panes/tree_view/tree_view.h"

#include <algorithm>
#include <cmath>

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "app/panes/tree_view/tree_label_markup.h"
#include "app/panes/tree_view/tree_surface.h"
#include "app/shell/ui_images/gui_metrics.h"
#include "app/shell/ui_images/smart_bitmap.h"
#include "engine/render/graphics/cairo_font.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_region.h"
#include "engine/render/graphics/cairo_surface.h"
#include "platform/scroll_bar/scroll_bar_code.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr uint32_t kLineGrey = 0xFF808080u;
constexpr uint32_t kBlack = 0xFF000000u;
// The rows are drawn this far right of the client's left edge.
constexpr int kLeftMargin = 3;

uint32_t SystemArgb(wxSystemColour colour) {
    return TreeView::ArgbOf(wxSystemSettings::GetColour(colour));
}

// Keeps the surface's matrix and clip for a scope, translated by (x, y).
class Translated {
public:
    // SaveState here pairs with RestoreState in the destructor, so the object must end in the
    // reverse order of other saves on the same surface; nested scopes see to that.
    Translated(TreeSurface& surface, float x, float y) : surface_(surface) {
        surface_.SaveState();
        surface_.Transform().Translate(x, y, true);
    }
    ~Translated() { surface_.RestoreState(); }
    Translated(const Translated&) = delete;
    Translated& operator=(const Translated&) = delete;

private:
    TreeSurface& surface_;
};

}  // namespace

// Packs the channels as ARGB with the alpha byte forced to 0xFF, so a colour's own transparency is
// dropped: red 16, green 32, blue 48 gives 0xFF102030.
uint32_t TreeView::ArgbOf(const wxColour& colour) noexcept {
    return 0xFF000000u | static_cast<uint32_t>(colour.Red()) << 16 |
           static_cast<uint32_t>(colour.Green()) << 8 | static_cast<uint32_t>(colour.Blue());
}

// Leaves the window uncreated. Init sets up the state that needs no window, and Create must follow
// before the view can be shown.
TreeView::TreeView() {
    Init();
}

TreeView::TreeView(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                   long style) {
    Init();
    Create(parent, id, position, size, style);
}

TreeView::~TreeView() {
    // wxWidgets does not allow a window to go while it holds the mouse capture.
    if (HasCapture()) {
        ReleaseMouse();
    }
    if (tip_ != nullptr) {
        // Destroy takes over the deletion of the tip, so the smart pointer must let go of it
        // instead of deleting it a second time.
        tip_->Destroy();
        tip_.release();
    }
}

// Needs the screen's metrics but no window. dpi_ comes first because the indent, row height and
// text offset are computed from it, and the max keeps it above zero.
void TreeView::Init() {
    dpi_ = std::max(1, ScreenPixelsPerInch().x);
    ResetBackColor();
    ResetTextColor();
    ResetSelectedTextColor();
    ResetSelectedBackColor();
    ResetIndent();
    ResetItemHeight();
    textOffset_ = static_cast<uint16_t>(TextOffsetAt(dpi_));
    // Room for the text offset on both sides of the label.
    textPadding_ = static_cast<uint16_t>(2 * textOffset_);
    // One pixel is enough: nothing is drawn on this surface, it only measures text, also when no
    // paint is under way.
    measuring_ =
        std::make_unique<TreeSurface>(Graphics::CairoImage(1, 1, Graphics::kImageFormatArgb32));
}

// Returns false when either the window or its tip cannot be made. The handlers are bound last, so
// none of them runs before the font and the tip are in place.
bool TreeView::Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                      long style) {
    // DrawTo covers the whole client from a back buffer, so erasing the background first would
    // only cause flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, position, size,
                          style | wxWANTS_CHARS | wxVSCROLL | wxHSCROLL | wxFULL_REPAINT_ON_RESIZE,
                          "TreeView")) {
        return false;
    }
    if (font_ == nullptr) {
        UpdateFont();
    }
    tip_ = std::make_unique<RtfTipWindow>();
    if (!tip_->Create(this)) {
        tip_.reset();
        return false;
    }
    // Ranges of zero keep both bars hidden until Layout knows the content.
    SetScrollbar(wxVERTICAL, 0, 0, 0);
    SetScrollbar(wxHORIZONTAL, 0, 0, 0);
    Bind(wxEVT_PAINT, &TreeView::OnPaint, this);
    Bind(wxEVT_SIZE, &TreeView::OnSize, this);
    Bind(wxEVT_SCROLLWIN_TOP, &TreeView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &TreeView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &TreeView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &TreeView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &TreeView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &TreeView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &TreeView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &TreeView::OnScroll, this);
    Bind(wxEVT_MOUSEWHEEL, &TreeView::OnWheel, this);
    Bind(wxEVT_LEFT_DOWN, &TreeView::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &TreeView::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &TreeView::OnLeftDoubleClick, this);
    Bind(wxEVT_RIGHT_UP, &TreeView::OnRightUp, this);
    Bind(wxEVT_MOTION, &TreeView::OnMouseMove, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &TreeView::OnCaptureLost, this);
    Bind(wxEVT_SET_FOCUS, &TreeView::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &TreeView::OnKillFocus, this);
    Bind(wxEVT_KEY_DOWN, &TreeView::OnKeyDown, this);
    // Before the frame's accelerators: the keys of the label editor and of a drag.
    Bind(wxEVT_CHAR_HOOK, &TreeView::OnCharHook, this);
    Bind(wxEVT_BUTTON, &TreeView::OnCommand, this, wxID_OK);
    Bind(wxEVT_BUTTON, &TreeView::OnCommand, this, wxID_CANCEL);
    return true;
}

// ---- Settings

void TreeView::ResetBackColor() {
    backColor_ = SystemArgb(wxSYS_COLOUR_WINDOW);
}
void TreeView::ResetTextColor() {
    textColor_ = SystemArgb(wxSYS_COLOUR_WINDOWTEXT);
}
void TreeView::ResetSelectedBackColor() {
    selectedBackColor_ = SystemArgb(wxSYS_COLOUR_HIGHLIGHT);
}
void TreeView::ResetSelectedTextColor() {
    selectedTextColor_ = SystemArgb(wxSYS_COLOUR_HIGHLIGHTTEXT);
}
void TreeView::ResetIndent() {
    indent_ = SmallCaptionAt(dpi_) + 3;
}
void TreeView::ResetItemHeight() {
    itemHeight_ = MakeEven(SmallCaptionAt(dpi_));
}

// Cached label sizes are dropped along with the old font, so each label is measured anew when it
// is next laid out.
void TreeView::UpdateFont() {
    font_ = TreeFont::StandardGuiFont();
    labels_.clear();
}

void TreeView::ReloadImages() {
    if (auto controller = controller_.lock()) {
        controller->ReloadImages();
    }
}

// Only asks for a paint and keeps the known layout. Where rows or widths have changed,
// layoutDirty_ must be set as well. Does nothing before the window exists.
void TreeView::Repaint() {
    if (GetHandle() != nullptr) {
        wxWindow::Refresh(false);
    }
}

// Unlike Repaint, this makes the next paint work out widths, bars and the first row again. The
// flag is set even without a window, so a view filled before its creation is still laid out at its
// first paint.
void TreeView::Refresh(bool eraseBackground, const wxRect* rect) {
    layoutDirty_ = true;
    if (GetHandle() != nullptr) {
        wxWindow::Refresh(eraseBackground, rect);
    }
}

// The new controller must be stored before SelectItem runs, since SelectItem reports the change to
// the controller it finds in controller_. Null empties the view: no first row and no selection.
void TreeView::SetController(const std::shared_ptr<TreeViewController>& controller) {
    controller_ = controller;
    firstVisible_ = controller != nullptr ? controller->GetFirstItem() : nullptr;
    SelectItem(firstVisible_);
    layoutDirty_ = true;
    if (GetHandle() != nullptr && IsShown()) {
        Repaint();
    }
}

void TreeView::SetFirstVisible(TreeNode node) {
    firstVisible_ = node;
    layoutDirty_ = true;
    Repaint();
}

// The field changes before the callback, so a controller that asks the view during
// OnSelectionChanged already sees the new node and gets the old one as the argument. Selecting the
// current node again reports nothing; null clears the selection.
void TreeView::SelectItem(TreeNode node) {
    if (node == selection_) {
        return;
    }
    TreeNode previous = selection_;
    selection_ = node;
    if (auto controller = controller_.lock()) {
        controller->OnSelectionChanged(previous);
    }
    Repaint();
}

// ---- Geometry

int TreeView::ClientWidth() const {
    return GetClientSize().GetWidth();
}

int TreeView::ClientHeight() const {
    return GetClientSize().GetHeight();
}

// Returns a label's size from the cache when both its text and its font object are unchanged, and
// otherwise measures it again. Comparing both means that a renamed node or a new font needs no
// explicit invalidation. The reference points into labels_, so it must not be kept across a call
// that may clear the cache.
const TreeView::MeasuredLabel& TreeView::Measure(TreeViewController& controller, TreeNode node) {
    std::u16string text = controller.GetText(node);
    std::shared_ptr<TreeFont> font = controller.GetFont(node);
    MeasuredLabel& label = labels_[node];
    if (label.font != nullptr && label.font == font && label.text == text) {
        return label;
    }
    label.text = std::move(text);
    label.font = std::move(font);
    // With markup on, markers and escapes take no room: "abc{\b def}ghi" is measured as
    // "abcdefghi".
    const std::u16string measured =
        markupLabels_ ? TreeLabelMarkup::PlainText(label.text) : label.text;
    Math::Size size(0.0f, 0.0f);
    if (label.font != nullptr) {
        if (auto face = label.font->GetFace()) {
            measuring_->SetCurrentFont(face);
            size = measuring_->MeasureText(measured);
        }
    }
    ++measureCount_;
    // An empty label, or one whose font has no face, still gets five pixels, so its row keeps
    // something to hit and highlight.
    label.width = std::max(5, static_cast<int>(size.width));
    label.height = static_cast<int>(size.height);
    return label;
}

// Gives the row's left edge and the widths of its parts before horizontal scrolling and the left
// margin are applied. With lines shown, a node at level 2 with root lines and an indent of 19
// starts at (2 + 1) * 19 = 57.
TreeView::RowLayout TreeView::LayoutOf(TreeViewController& controller, TreeNode node) {
    RowLayout layout;
    if (showLines_ || showButtons_) {
        layout.x = (controller.GetLevel(node) + (showRootLines_ ? 1 : 0)) * indent_;
    }
    const SmartBitmap* image = controller.GetImage(node);
    layout.imageWidth = image != nullptr ? image->GetWidth() : 0;
    const MeasuredLabel& label = Measure(controller, node);
    layout.textWidth = label.width;
    layout.textHeight = label.height;
    return layout;
}

// Finds the width of the widest row. A short list is walked from top to bottom each time, so
// collapsing a node can make the result smaller again.
int TreeView::ContentWidth(TreeViewController& controller) {
    const int count = controller.GetVisibleCount();
    // Labels of rows that went are measured no more.
    if (labels_.size() > 2 * static_cast<size_t>(std::min(count, kMeasuredRows)) + 64) {
        // The limit leaves slack for rows that come and go: a list of 100 rows that is measured
        // whole may hold 264 labels before the cache is emptied.
        labels_.clear();
    }
    if (count > kMeasuredRows) {
        // A long list is not read whole for its width: its rows are measured as they are
        // painted, and the widest so far sets the width.
        return widestPainted_;
    }
    int width = 0;
    for (TreeNode node = controller.GetFirstItem(); node != nullptr;
         node = controller.GetNextVisible(node)) {
        const RowLayout row = LayoutOf(controller, node);
        width = std::max(width, row.x + row.imageWidth + row.textWidth);
    }
    // Kept as the starting value in case the list later grows past kMeasuredRows.
    widestPainted_ = width;
    return width;
}

// maximum is the last position of the range, not a count, and the thumb can travel only to maximum
// + 1 - page: 20 rows with a page of 8 give a maximum of 19 and a largest position of 12. A hidden
// bar goes back to position 0, so content that fits is shown from its start.
void TreeView::SetBar(int orientation, Bar& bar, bool shown, int maximum, int page) {
    bar.maximum = std::max(0, maximum);
    bar.page = std::max(0, page);
    const int largest = std::max(0, bar.maximum + 1 - std::max(1, bar.page));
    bar.position = shown ? std::clamp(bar.position, 0, largest) : 0;
    bar.shown = shown;
    if (GetHandle() == nullptr) {
        return;
    }
    if (shown) {
        // wxWidgets takes the number of positions, hence maximum + 1.
        SetScrollbar(orientation, bar.position, bar.page, bar.maximum + 1);
    } else {
        SetScrollbar(orientation, 0, 0, 0);
    }
}

// Decides which bars are needed, sets them up and then lines up the first row. SyncScroll has to
// come last because it reads the new vertical range. A null controller gives an empty content
// without bars.
void TreeView::Layout(TreeViewController* controller) {
    contentWidth_ = controller != nullptr ? ContentWidth(*controller) : 0;
    const int clientWidth = ClientWidth();
    const int clientHeight = ClientHeight();
    const int barWidth = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    const int barHeight = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
    // The client is measured with the present bars in place, so their room is added back to get
    // the size the view would have without them.
    int availableWidth = clientWidth + (vertical_.shown ? barWidth : 0) - 6;
    int availableHeight = clientHeight + (horizontal_.shown ? barHeight : 0);
    bool needHorizontal = availableWidth < contentWidth_;
    if (needHorizontal) {
        availableHeight -= barHeight;
    }
    const int count = controller != nullptr ? controller->GetVisibleCount() : 0;
    bool needVertical = false;
    // A vertical bar narrows the rows, which can call for a horizontal bar that was not needed
    // before. The reverse case is already covered, since the horizontal bar's height was taken off
    // above.
    if (availableHeight < count * itemHeight_) {
        needVertical = true;
        needHorizontal = availableWidth - barWidth < contentWidth_;
    }
    SetBar(wxHORIZONTAL, horizontal_, needHorizontal, contentWidth_, clientWidth - 6);
    // The vertical bar counts rows, the horizontal one pixels. The division needs itemHeight_
    // above zero.
    SetBar(wxVERTICAL, vertical_, needVertical, std::max(0, count - 1), clientHeight / itemHeight_);
    layoutDirty_ = false;
    SyncScroll(controller);
}

// Makes firstVisible_ and the bar's position agree, with the row as the master and the position as
// its index among the visible rows. The index is found by walking from the first item, so the cost
// grows with the distance scrolled.
void TreeView::SyncScroll(TreeViewController* controller) {
    scrollDirty_ = false;
    if (controller == nullptr || controller->GetFirstItem() == nullptr) {
        firstVisible_ = nullptr;
        return;
    }
    // Rounded up to include a partly shown row: 100 pixels with rows of 16 give 7. A list with
    // fewer rows than that starts at its first item.
    const int fit = (ClientHeight() + itemHeight_ - 1) / itemHeight_;
    const int count = controller->GetVisibleCount();
    if (count < fit) {
        firstVisible_ = controller->GetFirstItem();
        return;
    }
    if (firstVisible_ != nullptr) {
        int index = 0;
        TreeNode node = controller->GetFirstItem();
        while (node != nullptr && node != firstVisible_) {
            node = controller->GetNextVisible(node);
            ++index;
        }
        if (node == nullptr) {
            // No longer a visible row: start again at the top.
            firstVisible_ = controller->GetFirstItem();
            index = 0;
        }
        // Collapsed nodes or a taller window can leave the first row too far down. It is moved
        // back until the last page is full: index 15 with a largest position of 12 goes back three
        // rows.
        const int largest = std::max(0, vertical_.maximum + 1 - vertical_.page);
        if (index > largest) {
            for (int i = index - largest; i > 0; --i) {
                TreeNode previous = controller->GetPrevVisible(firstVisible_);
                if (previous == nullptr) {
                    break;
                }
                firstVisible_ = previous;
            }
            index = largest;
        }
        vertical_.position = index;
    } else {
        firstVisible_ = controller->GetFirstItem();
        vertical_.position = 0;
    }
    if (vertical_.shown && GetHandle() != nullptr) {
        SetScrollPos(wxVERTICAL, vertical_.position);
    }
}

// Settles pending geometry before rows or positions are read. A full layout ends with the scroll
// step, so only one of the two is called here.
void TreeView::PrepareGeometry(TreeViewController* controller) {
    if (layoutDirty_) {
        Layout(controller);
    } else if (scrollDirty_) {
        SyncScroll(controller);
    }
}

// Finds the row under a client point by stepping down from firstVisible_, then the part of that
// row. The result has a node only when the point lies on a row and inside the client; otherwise
// the flags tell why. A miss to the left or right also clears a node already found by height.
TreeHitInfo TreeView::HitTest(const wxPoint& point) {
    auto controller = controller_.lock();
    PrepareGeometry(controller.get());
    TreeHitInfo hit;
    const int clientHeight = ClientHeight();
    if (point.y < 0) {
        hit.flags |= TreeHitInfo::kAbove;
    } else if (point.y >= clientHeight) {
        hit.flags |= TreeHitInfo::kBelow;
    } else {
        const int row = point.y / itemHeight_;
        TreeNode node = firstVisible_;
        int steps = 0;
        while (controller != nullptr && node != nullptr && steps < row) {
            node = controller->GetNextVisible(node);
            ++steps;
        }
        // Below the last row the steps stop early: with three rows of 16 pixels, y = 100 stops
        // after three steps and reports the band from 48 to 64.
        hit.top = steps * itemHeight_;
        hit.bottom = hit.top + itemHeight_;
        if (controller == nullptr || node == nullptr) {
            hit.flags |= TreeHitInfo::kNoRow;
            node = nullptr;
        }
        hit.node = node;
    }
    if (point.x < kLeftMargin) {
        hit.flags |= TreeHitInfo::kLeft;
        hit.node = nullptr;
    } else if (point.x > ClientWidth()) {
        hit.flags |= TreeHitInfo::kRight;
        hit.node = nullptr;
    }
    if (hit.node == nullptr) {
        return hit;
    }
    const RowLayout row = LayoutOf(*controller, hit.node);
    // Worked example without scrolling, with indent 19, row.x 38, picture 16, text 40 and padding
    // 8: right is 102. An x from 20 to 37 is then in the button's column, 38 to 61 on the picture
    // and 62 to 102 on the label, so the padding counts with the picture.
    const int left = row.x - horizontal_.position;
    const int right = left + row.imageWidth + row.textWidth + textPadding_;
    if (point.x < left) {
        // A row without indent has no button column, and testing indent_ first keeps zero out of
        // the division.
        const bool button = (showLines_ || showButtons_) && indent_ > 0 && row.x / indent_ != 0 &&
                            point.x > left - indent_;
        hit.flags |= button ? TreeHitInfo::kButton : TreeHitInfo::kIndent;
    } else if (point.x > right) {
        hit.flags |= TreeHitInfo::kRightOfLabel;
    } else if (point.x < right - row.textWidth) {
        hit.flags |= TreeHitInfo::kImage;
    } else {
        hit.flags |= TreeHitInfo::kLabel;
    }
    hit.left = left + kLeftMargin;
    hit.right = right + kLeftMargin;
    return hit;
}

// Opens all ancestors so that the node has a row, then scrolls only if needed: not at all when the
// node is among the whole rows shown, to the last row when it lies below them, and to the first
// row otherwise.
void TreeView::EnsureVisible(TreeNode node) {
    auto controller = controller_.lock();
    if (controller == nullptr || node == nullptr) {
        return;
    }
    for (TreeNode parent = controller->GetParent(node); parent != nullptr;
         parent = controller->GetParent(parent)) {
        controller->Expand(parent);
    }
    const int rows = ClientHeight() / itemHeight_;
    TreeNode walk = firstVisible_;
    for (int i = 0; i < rows && walk != nullptr; ++i) {
        if (walk == node) {
            return;
        }
        walk = controller->GetNextVisible(walk);
    }
    // The walk goes on from where the shown rows ended, so meeting the node here means that it
    // lies below the view.
    while (walk != nullptr && walk != node) {
        walk = controller->GetNextVisible(walk);
    }
    if (walk == node) {
        TreeNode first = node;
        // With ten whole rows and the node at visible index 25, nine steps back make index 16 the
        // first row and the node the last.
        for (int i = 0; i < rows - 1; ++i) {
            TreeNode previous = controller->GetPrevVisible(first);
            if (previous == nullptr) {
                break;
            }
            first = previous;
        }
        firstVisible_ = first;
    } else {
        firstVisible_ = node;
    }
    // The layout pass then derives the bar's position from the new first row.
    layoutDirty_ = true;
    Repaint();
}

// Positive counts go up and negative ones down, matching the old-minus-new difference that
// ApplyScrollCode returns. Both directions stop at the ends of the list.
void TreeView::MoveFirstVisible(TreeViewController& controller, int rows) {
    for (; rows > 0 && firstVisible_ != nullptr; --rows) {
        TreeNode previous = controller.GetPrevVisible(firstVisible_);
        if (previous == nullptr) {
            break;
        }
        firstVisible_ = previous;
    }
    for (; rows < 0 && firstVisible_ != nullptr; ++rows) {
        TreeNode next = controller.GetNextVisible(firstVisible_);
        if (next == nullptr) {
            break;
        }
        firstVisible_ = next;
    }
}

void TreeView::ScrollRows(int rows) {
    if (auto controller = controller_.lock()) {
        MoveFirstVisible(*controller, rows);
    }
    Repaint();
}

int TreeView::GetScrollPosition(int orientation) const {
    return orientation == wxVERTICAL ? vertical_.position : horizontal_.position;
}

// Moves the bar for a scroll action and returns the old position minus the new one, so a positive
// result means scrolling up. Only the bar changes: for vertical scrolling the callers pass the
// result to MoveFirstVisible. With position 5, page 8 and a largest position of 12, a page down
// asks for 13, is held at 12 and returns -7.
int TreeView::ApplyScrollCode(int orientation, int code, int trackPosition) {
    Bar& bar = orientation == wxVERTICAL ? vertical_ : horizontal_;
    const int old = bar.position;
    int position = old;
    switch (code) {
        case kLineUp:
            position -= 1;
            break;
        case kLineDown:
            position += 1;
            break;
        case kPageUp:
            position -= bar.page;
            break;
        case kPageDown:
            position += bar.page;
            break;
        case kTop:
            position = 0;
            break;
        case kBottom:
            // Further than the thumb can reach when a page is longer than one; the clamp below
            // brings it to the last full page.
            position = bar.maximum;
            break;
        case kEndScroll:
            return 0;
        case kThumbPosition:
        case kThumbTrack:
            position = trackPosition;
            break;
        default:
            break;
    }
    // The bar keeps its position inside the range less the page, as the system's bar does.
    const int largest = bar.shown ? std::max(0, bar.maximum + 1 - std::max(1, bar.page)) : 0;
    bar.position = std::clamp(position, 0, largest);
    if (bar.shown && GetHandle() != nullptr) {
        SetScrollPos(orientation, bar.position);
    }
    return old - bar.position;
}

// ---- Painting

int TreeView::HalfColumn() const noexcept {
    // The smaller of row height and indent sets the centre, so that lines and box fit the column
    // both ways.
    return MakeEven(std::min(itemHeight_, indent_)) / 2;
}

void TreeView::OnPaint(wxPaintEvent&) {
    // wxWidgets requires a wxPaintDC in a paint handler even when nothing ends up drawn.
    wxPaintDC dc(this);
    wxGraphicsContext* context = dc.GetGraphicsContext();
    auto* cairo = context != nullptr ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
    const wxSize client = GetClientSize();
    if (cairo == nullptr || client.GetWidth() <= 0 || client.GetHeight() <= 0) {
        return;
    }
    Graphics::CairoSurface screen(cairo, Math::Size(static_cast<float>(client.GetWidth()),
                                                    static_cast<float>(client.GetHeight())));
    DrawTo(screen);
}

// Draws one complete frame. The geometry is settled first because that may replace firstVisible_,
// which the selection fallback and the rows then use.
void TreeView::DrawTo(Graphics::CairoSurface& screen) {
    auto controller = controller_.lock();
    PrepareGeometry(controller.get());
    // A view with rows gets a selection at its first paint, so the arrow keys have a starting
    // point.
    if (selection_ == nullptr && firstVisible_ != nullptr) {
        SelectItem(firstVisible_);
    }
    const int width = ClientWidth();
    const int height = ClientHeight();
    if (width <= 0 || height <= 0) {
        return;
    }
    // One back buffer of the client's size per frame, copied out in one block.
    const Graphics::CairoImage buffer(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                      Graphics::kImageFormatArgb32);
    if (buffer.GetBitmap() == nullptr) {
        return;
    }
    TreeSurface back(buffer);
    PaintRows(back, controller.get(), width, height);
    // Drawn after the rows, so that the dragged picture lies over them.
    if (dragging_ && dragImage_ != nullptr) {
        back.ResetClip();
        Translated at(back, static_cast<float>(dragImagePos_.x),
                      static_cast<float>(dragImagePos_.y));
        back.DrawImage(dragImage_);
    }
    const Math::Size size(static_cast<float>(width), static_cast<float>(height));
    back.CopyTo(screen, size, Math::Matrix(), Math::Matrix());
}

// Walks the visible rows from firstVisible_ and draws each inside its own clip, so a picture or
// label taller than the row cannot spill into its neighbours. markRow_ is found once per frame,
// before the rows that are compared with it.
void TreeView::PaintRows(TreeSurface& surface, TreeViewController* controller, int width,
                         int height) {
    surface.SetAntialiasing(false);
    surface.Clear(backColor_);
    if (controller == nullptr || controller->IsEmpty()) {
        return;
    }
    const bool focused = HasFocus();
    markRow_ = DropMarkRow(*controller);
    const int rows = (height + itemHeight_ - 1) / itemHeight_;
    TreeNode node = firstVisible_;
    for (int row = 0; row < rows && node != nullptr; ++row) {
        surface.SaveState();
        // A region's rectangle has its smaller y as its bottom.
        surface.SetClip(
            Graphics::CairoRegion(Math::Rectangle(0.0f, static_cast<float>((row + 1) * itemHeight_),
                                                  static_cast<float>(kLeftMargin + width),
                                                  static_cast<float>(row * itemHeight_))),
            Graphics::CombineMode::Replace);
        DrawRow(surface, *controller, node, row * itemHeight_, width, focused);
        surface.RestoreState();
        node = controller->GetNextVisible(node);
    }
}

// Draws one row: the item first, then its own column of lines and button, then the columns of its
// ancestors going left. Parts wholly outside the client's width are skipped.
void TreeView::DrawRow(TreeSurface& surface, TreeViewController& controller, TreeNode node, int top,
                       int width, bool focused) {
    const int h = horizontal_.position;
    const int level = controller.GetLevel(node) + (showRootLines_ ? 1 : 0);
    const RowLayout layout = LayoutOf(controller, node);
    if (const int rowWidth = layout.x + layout.imageWidth + layout.textWidth;
        rowWidth > widestPainted_) {
        // A wider row of a long list: the bars follow at the next paint.
        widestPainted_ = rowWidth;
        // Once the next layout has taken over the new width this test fails, so the repaints stop
        // by themselves.
        if (rowWidth > contentWidth_) {
            layoutDirty_ = true;
            Repaint();
        }
    }
    const int x = indent_ * level - h;
    const int right = x + layout.imageWidth + layout.textWidth;
    if (std::max(x, 0) < std::min(right, width)) {
        // The controller may report several nodes as selected and all of them are highlighted, but
        // the focus frame goes to the one current node. Both vanish when the view loses the focus.
        const bool highlight = focused && controller.IsSelected(node);
        const bool focus = focused && node == selection_;
        DrawItem(surface, controller, node, static_cast<float>(kLeftMargin + x),
                 static_cast<float>(top), layout, focus, highlight);
        if (dragMode_ == 2 && node == markRow_) {
            DrawDropMark(surface, controller, node, static_cast<float>(kLeftMargin + x),
                         static_cast<float>(top), layout);
        }
    }
    if ((showLines_ || showButtons_) && level > 0) {
        // The node's own column lies just left of the item, and each ancestor's column is one
        // indent further left.
        int column = x - indent_;
        auto inside = [&](int left) { return left + indent_ > 0 && left < width; };
        if (inside(column)) {
            DrawLinesAndBox(surface, controller, node, static_cast<float>(kLeftMargin + column),
                            static_cast<float>(top));
        }
        const float half = static_cast<float>(HalfColumn());
        const float lineEnd = static_cast<float>(MakeEven(std::min(itemHeight_, indent_)));
        TreeNode ancestor = controller.GetParent(node);
        for (int i = 0; i < level - 1 && ancestor != nullptr; ++i) {
            column -= indent_;
            // An ancestor with a later sibling has its line passing through this row on the way
            // down to that sibling.
            if (showLines_ && inside(column) && controller.GetNextSibling(ancestor) != nullptr) {
                const float lineX = static_cast<float>(kLeftMargin + column) + half;
                DrawDottedLine(surface, lineX, static_cast<float>(top), lineX,
                               static_cast<float>(top) + lineEnd);
            }
            ancestor = controller.GetParent(ancestor);
        }
    }
}

// Draws picture, highlight, label and focus frame at the given origin. The surface need not be the
// back buffer: StartDrag uses this to paint the drag picture. The layout must belong to the same
// node, as the text is centred and the boxes are sized from it without measuring again.
void TreeView::DrawItem(TreeSurface& surface, TreeViewController& controller, TreeNode node,
                        float originX, float originY, const RowLayout& layout, bool focus,
                        bool highlight) {
    float x = originX;
    const SmartBitmap* image = controller.GetImage(node);
    if (image != nullptr && !image->IsEmpty()) {
        Translated at(surface, x, originY);
        image->Draw(surface);
    }
    x += static_cast<float>(layout.imageWidth);
    uint32_t colour = controller.GetTextColor(node);
    const float boxWidth = static_cast<float>(layout.textWidth + textPadding_);
    if (highlight) {
        surface.FillRectangle(
            Math::Rectangle(x, originY, x + boxWidth, originY + static_cast<float>(itemHeight_)),
            surface.CreateBrush(selectedBackColor_), Math::Matrix());
        colour = selectedTextColor_;
    }
    const std::u16string text = controller.GetText(node);
    const std::shared_ptr<TreeFont> font = controller.GetFont(node);
    // Centred in the row and rounded down to a whole pixel: row height 16 with text height 13
    // gives floor(8 - 6.5) = 1.
    const float textY = originY + std::floor(static_cast<float>(itemHeight_) * 0.5f -
                                             static_cast<float>(layout.textHeight) * 0.5f);
    if (edit_ != nullptr && node == selection_) {
        // The editor covers the label.
    } else if (markupLabels_) {
        DrawMarkupLabel(surface, text, font, colour, x + textOffset_, textY);
    } else {
        DrawLabel(surface, text, font, colour, x + textOffset_, textY);
    }
    if (focus) {
        // The last pixel row of the item, so that the frame stays inside the row's clip.
        const float bottom = originY + static_cast<float>(itemHeight_ - 1);
        const float right = x + boxWidth;
        DrawDottedLine(surface, x, originY, right, originY);
        DrawDottedLine(surface, x, bottom, right, bottom);
        DrawDottedLine(surface, x, originY, x, bottom);
        DrawDottedLine(surface, right, originY, right, bottom);
    }
}

// Moves the surface's origin to (x, y) for this one call. A missing font, a font without a face or
// an empty text draws nothing.
void TreeView::DrawLabel(TreeSurface& surface, const std::u16string& text,
                         const std::shared_ptr<TreeFont>& font, uint32_t colour, float x, float y) {
    if (font == nullptr || text.empty()) {
        return;
    }
    auto face = font->GetFace();
    if (face == nullptr) {
        return;
    }
    Translated at(surface, x, y);
    surface.SetCurrentFont(face);
    surface.SetBrush(surface.CreateBrush(colour));
    surface.DrawText(text);
}

// Paints a label as up to three runs: the text before the bold run in the node's own font, the run
// at weight 700 and the rest at 400. Empty parts are passed over without a change of weight.
void TreeView::DrawMarkupLabel(TreeSurface& surface, const std::u16string& text,
                               const std::shared_ptr<TreeFont>& font, uint32_t colour, float x,
                               float y) {
    if (font == nullptr) {
        return;
    }
    const Core::RTFBuilder::StringOfThreeParts parts = TreeLabelMarkup::Split(text);
    // The run painter: each part from the pen position, which moves on by the part's width
    // raised to a whole pixel.
    std::shared_ptr<TreeFont> current = font;
    float pen = x;
    auto advance = [&](const std::u16string& part) {
        if (auto face = current->GetFace()) {
            measuring_->SetCurrentFont(face);
            // From pen 10, a part 23.4 wide moves on to 34, so the next run starts on a whole
            // pixel.
            pen = std::ceil(pen + measuring_->MeasureText(part).width);
        }
    };
    auto setWeight = [&](int weight) {
        // A font that already has the weight is kept together with its face; otherwise a new font
        // is made, which has to build its own.
        if (current->GetWeight() != weight) {
            current = current->WithWeight(weight);
        }
    };
    if (!parts.before.empty()) {
        DrawLabel(surface, parts.before, current, colour, pen, y);
        advance(parts.before);
    }
    if (!parts.marked.empty()) {
        setWeight(700);
        DrawLabel(surface, parts.marked, current, colour, pen, y);
        advance(parts.marked);
    }
    if (!parts.after.empty()) {
        setWeight(400);
        DrawLabel(surface, parts.after, current, colour, pen, y);
    }
}

// Meant for upright and level lines: equal x values select the upright case, and the rest get the
// half-pixel shift in y. The shift centres the one-pixel pen on a pixel instead of on the border
// between two.
void TreeView::DrawDottedLine(TreeSurface& surface, float x0, float y0, float x1, float y1) {
    // The half-tone pen: every other pixel, in the checkerboard of the window's pixels.
    Graphics::PenPtr pen = surface.CreatePen(kLineGrey, 1.0f);
    pen->SetDashPattern({1.0f, 1.0f});
    // Starting at (3, 4) the phase is 1 and the line begins with a gap; at (4, 4) it is 0 and
    // begins with a dot. Dots thus fall on pixels whose coordinates have an even sum, and lines
    // agree where they meet.
    const int phase = (static_cast<int>(x0) + static_cast<int>(y0)) & 1;
    pen->SetDashOffset(static_cast<float>(phase));
    if (x0 == x1) {
        surface.DrawLine(Math::Point(x0 + 0.5f, y0), Math::Point(x1 + 0.5f, y1), pen,
                         Math::Matrix());
    } else {
        surface.DrawLine(Math::Point(x0, y0 + 0.5f), Math::Point(x1, y1 + 0.5f), pen,
                         Math::Matrix());
    }
}

// Draws the node's own column: the line from the row above, the stub to the item and, for a node
// with children, the plus or minus box. The box comes last because its filled background has to
// cover the crossing of the lines.
void TreeView::DrawLinesAndBox(TreeSurface& surface, TreeViewController& controller, TreeNode node,
                               float columnX, float top) {
    const float half = static_cast<float>(HalfColumn());
    if (showLines_) {
        // Nothing stands above the first root node, so its line starts at the centre instead of
        // the row's top.
        const bool veryFirst =
            controller.GetPrevSibling(node) == nullptr && controller.GetParent(node) == nullptr;
        const float from = veryFirst ? half : 0.0f;
        // The line runs on to the next row only when a sibling follows; otherwise it ends at the
        // centre and forms a corner with the stub.
        const float to =
            controller.GetNextSibling(node) != nullptr ? static_cast<float>(itemHeight_) : half;
        DrawDottedLine(surface, columnX + half, top + from, columnX + half, top + to);
        DrawDottedLine(surface, columnX + half, top + half, columnX + static_cast<float>(indent_),
                       top + half);
    }
    if (controller.HasChildren(node) && showButtons_) {
        const float cx = columnX + half;
        const float cy = top + half;
        surface.FillRectangle(Math::Rectangle(cx - 4.0f, cy - 4.0f, cx + 4.0f, cy + 4.0f),
                              surface.CreateBrush(backColor_), Math::Matrix());
        // The pen is centred on half pixels from -3.5 to +4.5, which makes a box of nine pixels
        // whose middle pixel is centred at cx + 0.5. The strokes below run from -2 to +3, five
        // pixels around the same middle.
        surface.DrawRectangle(Math::Rectangle(cx - 3.5f, cy - 3.5f, cx + 4.5f, cy + 4.5f),
                              surface.CreatePen(kLineGrey, 1.0f), Math::Matrix());
        Graphics::PenPtr black = surface.CreatePen(kBlack, 1.0f);
        surface.DrawLine(Math::Point(cx - 2.0f, cy + 0.5f), Math::Point(cx + 3.0f, cy + 0.5f),
                         black, Math::Matrix());
        // A closed node gets the upright stroke too, which turns the minus into a plus.
        if (!controller.IsExpanded(node)) {
            surface.DrawLine(Math::Point(cx + 0.5f, cy - 2.0f), Math::Point(cx + 0.5f, cy + 3.0f),
                             black, Math::Matrix());
        }
    }
}

// ---- Tips

std::string TreeView::BuildTipRtf(TreeNode node) {
    auto controller = controller_.lock();
    // An empty result means that there is nothing to show: no node, no controller, or a font
    // without a face. Otherwise the call also gives the tip window the node's font, so it must
    // come before the tip is shown.
    if (node == nullptr || controller == nullptr) {
        return {};
    }
    const uint32_t colour = controller->GetTextColor(node);
    const std::shared_ptr<TreeFont> font = controller->GetFont(node);
    if (font == nullptr || font->GetFace() == nullptr) {
        return {};
    }
    if (tip_ != nullptr) {
        std::string family;
        Platform::Utf8::Encode(font->GetFamily(), family);
        // A width of zero leaves the font's size to the pixel height alone.
        const wxFont tipFont(
            wxFontInfo(wxSize(0, static_cast<int>(std::lround(font->GetPixelSize()))))
                .FaceName(wxString::FromUTF8(family))
                .Bold((font->GetStyle() & TreeFont::kBold) != 0)
                .Italic((font->GetStyle() & TreeFont::kItalic) != 0));
        tip_->SetFont(tipFont);
    }
    return TreeLabelMarkup::TipRtf(controller->GetText(node), colour, font->GetStyle());
}

// Shows the label in a tip when the view's right edge cuts it off. The point must be on the
// picture or the label, and a row that ends inside the client needs no tip.
void TreeView::ShowLabelTip(const wxPoint& point) {
    if (tip_ == nullptr) {
        return;
    }
    const TreeHitInfo hit = HitTest(point);
    if (hit.node == nullptr || (hit.flags & (TreeHitInfo::kImage | TreeHitInfo::kLabel)) == 0 ||
        hit.right <= ClientWidth()) {
        return;
    }
    const std::string rtf = BuildTipRtf(hit.node);
    if (rtf.empty()) {
        return;
    }
    auto controller = controller_.lock();
    const SmartBitmap* image = controller != nullptr ? controller->GetImage(hit.node) : nullptr;
    const int imageWidth = image != nullptr ? image->GetWidth() : 0;
    tip_->SetRtfText(rtf);
    // This wxRect constructor counts both corners as inside, hence the -1: the area reaches two
    // pixels past hit.right and hit.bottom.
    const wxRect area(wxPoint(hit.left + imageWidth, hit.top),
                      wxPoint(hit.right + 2 - 1, hit.bottom + 2 - 1));
    tip_->ShowAt(area, area.GetTopLeft(), 0, 0, 5000, false);
}

// ---- Events

void TreeView::OnSize(wxSizeEvent& event) {
    // The bars and the number of rows shown depend on the client's size.
    layoutDirty_ = true;
    Repaint();
    event.Skip();
}

void TreeView::OnScroll(wxScrollWinEvent& event) {
    // The editor stands at a fixed place in the client, so it is closed, keeping what was typed,
    // before the rows move under it.
    if (edit_ != nullptr) {
        EndLabelEdit(false);
    }
    // ScrollBarCodeOf returns codes in the platform's numbering, which ApplyScrollCode reads as
    // its own; this checks that two of the values agree.
    static_assert(static_cast<int>(kThumbTrack) == Platform::kScrollThumbTrack &&
                  static_cast<int>(kEndScroll) == Platform::kScrollEnd);
    const int code = Platform::ScrollBarCodeOf(event);
    const int difference = ApplyScrollCode(event.GetOrientation(), code, event.GetPosition());
    if (event.GetOrientation() == wxVERTICAL) {
        if (auto controller = controller_.lock()) {
            MoveFirstVisible(*controller, difference);
        }
        Repaint();
    } else if (difference != 0) {
        Repaint();
    }
}

void TreeView::OnWheel(wxMouseEvent& event) {
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
        return;
    }
    int lines = event.GetLinesPerAction();
    // Page-wise wheel scrolling arrives as a negative count.
    if (lines < 0) {
        lines = vertical_.page;
    }
    const int delta = event.GetWheelRotation();
    // A positive rotation has to lower the position: 3 lines with a rotation of 120 give 3 * 120 /
    // -120 = -3, three rows up.
    const int difference =
        ApplyScrollCode(wxVERTICAL, kThumbPosition, vertical_.position + lines * delta / -120);
    if (auto controller = controller_.lock()) {
        MoveFirstVisible(*controller, difference);
    }
    Repaint();
}

// A press in the button column toggles the node at once and takes no capture. A press on the
// picture or label selects the node and captures the mouse, so that a drag or the release is still
// seen outside the window. A press elsewhere in the row selects nothing.
void TreeView::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    buttonDownPoint_ = event.GetPosition();
    const TreeHitInfo hit = HitTest(buttonDownPoint_);
    if (hit.node == nullptr) {
        return;
    }
    if ((hit.flags & TreeHitInfo::kButton) != 0 && showButtons_) {
        if (auto controller = controller_.lock()) {
            controller->ToggleExpand(hit.node);
        }
    } else if ((hit.flags & (TreeHitInfo::kImage | TreeHitInfo::kLabel)) != 0) {
        SelectItem(hit.node);
        buttonDown_ = true;
        if (!HasCapture()) {
            CaptureMouse();
        }
    }
    layoutDirty_ = true;
    Repaint();
}

void TreeView::OnLeftUp(wxMouseEvent&) {
    // Only a press that began on a picture or label is followed up here.
    if (!buttonDown_) {
        return;
    }
    buttonDown_ = false;
    if (HasCapture()) {
        ReleaseMouse();
    }
    if (dragging_) {
        Drop();
    } else {
        // A click is reported on release, for the node selected at the press, even if the pointer
        // has moved a little since.
        EnsureVisible(selection_);
        if (auto controller = controller_.lock()) {
            controller->OnItemClick(selection_);
        }
    }
    Update();
    layoutDirty_ = true;
    Repaint();
}

void TreeView::OnLeftDoubleClick(wxMouseEvent& event) {
    const TreeHitInfo hit = HitTest(event.GetPosition());
    if (auto controller = controller_.lock()) {
        controller->OnItemDoubleClick(hit);
    }
}

void TreeView::OnRightUp(wxMouseEvent& event) {
    if (auto controller = controller_.lock()) {
        controller->OnContextMenu(event.GetPosition());
    }
}

// With no button held, or with drags switched off by mode 0, a move only offers the tip. With the
// button held, a drag starts once either axis passes the threshold, and later moves update its
// target.
void TreeView::OnMouseMove(wxMouseEvent& event) {
    const wxPoint point = event.GetPosition();
    if (!buttonDown_ || dragMode_ == 0) {
        ShowLabelTip(point);
    } else if (dragging_) {
        DragFeedback(point);
    } else if (std::abs(point.x - buttonDownPoint_.x) > DragThresholdAt(dpi_) ||
               std::abs(point.y - buttonDownPoint_.y) > DragThresholdAt(dpi_)) {
        // The toolkit folds quick moves into one: the move that starts the drag may already be
        // over the target, with no other to follow before the release.
        StartDrag(point);
        DragFeedback(point);
    }
}

// wxWidgets insists that a window which captures the mouse handles this event. The drag ends
// without a drop being reported.
void TreeView::OnCaptureLost(wxMouseCaptureLostEvent&) {
    CancelDrag();
}

void TreeView::OnSetFocus(wxFocusEvent& event) {
    // Taking the focus with nothing selected picks the first row shown. The repaint is needed
    // because highlight and frame depend on the focus.
    if (selection_ == nullptr) {
        SelectItem(firstVisible_);
    }
    Repaint();
    event.Skip();
}

void TreeView::OnKillFocus(wxFocusEvent& event) {
    Repaint();
    event.Skip();
}

void TreeView::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // The toolkit sends no char hook for a key pressed while the mouse is captured, which it is
    // for the whole drag: Esc reaches the view only here then.
    if (key == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE && dragging_) {
        CancelDrag();
        return;
    }
    if (key != WXK_LEFT && key != WXK_UP && key != WXK_RIGHT && key != WXK_DOWN) {
        event.Skip();
        return;
    }
    auto controller = controller_.lock();
    if (controller == nullptr || firstVisible_ == nullptr) {
        return;
    }
    TreeNode sel = selection_;
    if (sel == nullptr) {
        return;
    }
    switch (key) {
        case WXK_LEFT:
            // Left first closes an open node; on a closed or childless one it moves to the parent.
            if (controller->HasChildren(sel) && controller->IsExpanded(sel)) {
                controller->Collapse(sel);
            } else if (TreeNode parent = controller->GetParent(sel)) {
                SelectItem(parent);
                Repaint();
            }
            EnsureVisible(selection_);
            break;
        case WXK_UP:
            if (sel != controller->GetFirstItem()) {
                if (TreeNode previous = controller->GetPrevVisible(sel)) {
                    SelectItem(previous);
                    EnsureVisible(previous);
                    Repaint();
                }
            }
            break;
        case WXK_RIGHT:
            if (controller->HasChildren(sel)) {
                if (controller->IsExpanded(sel)) {
                    // The row after an open node is its first child.
                    SelectItem(controller->GetNextVisible(sel));
                    Repaint();
                } else {
                    controller->Expand(sel);
                }
            }
            EnsureVisible(selection_);
            break;
        case WXK_DOWN:
            if (TreeNode next = controller->GetNextVisible(sel)) {
                SelectItem(next);
                EnsureVisible(next);
                Repaint();
            }
            break;
        default:
            break;
    }
}

void TreeView::OnCommand(wxCommandEvent& event) {
    if (event.GetId() == wxID_OK) {
        OnOK();
    } else {
        OnCancel();
    }
}

void TreeView::OnOK() {
    if (auto controller = controller_.lock(); controller != nullptr && !controller->IsEmpty()) {
        controller->ActivateSelection();
    }
}

void TreeView::OnCancel() {}

// ---- Label editing

void TreeView::EditLabel(TreeNode node) {
    if (node == nullptr) {
        return;
    }
    // An edit still open is taken over first, while selection_ is still its node. The new node
    // must then become the selection, because painting leaves out the label of selection_ and
    // closing the editor renames selection_.
    if (edit_ != nullptr) {
        EndLabelEdit(false);
    }
    auto controller = controller_.lock();
    SelectItem(node);
    EnsureVisible(node);
    // EnsureVisible may have changed the first row and marked the layout dirty, so the geometry is
    // settled before the row is counted.
    PrepareGeometry(controller.get());
    int row = 0;
    for (TreeNode walk = firstVisible_; controller != nullptr && walk != nullptr && walk != node;
         walk = controller->GetNextVisible(walk)) {
        ++row;
    }
    const int top = row * itemHeight_ - wxSystemSettings::GetMetric(wxSYS_BORDER_Y, this);
    const int bottom = row * itemHeight_ + itemHeight_;
    RowLayout layout;
    if (controller != nullptr) {
        layout = LayoutOf(*controller, node);
    }
    int left = layout.x + layout.imageWidth - horizontal_.position;
    int right = left + layout.textWidth;
    int h = horizontal_.position;
    const int clientWidth = ClientWidth();
    // A label past the right edge is scrolled left: with a client of 200, left 150 and right 230,
    // h grows by 30 and the box spans 120 to 200.
    if (right > clientWidth) {
        h += right - clientWidth;
        left -= right - clientWidth;
        right = clientWidth;
    }
    // A label that starts left of the client, or was pushed there by the step above, is brought
    // back to the edge: left -20 lowers h by 20 and becomes 0. For a label wider than the client,
    // its start thus wins over its end.
    if (left < 0) {
        h += left;
        right -= left;
        left = 0;
    }
    if (h != horizontal_.position) {
        horizontal_.position = std::max(0, h);
        if (horizontal_.shown) {
            SetScrollPos(wxHORIZONTAL, horizontal_.position);
        }
        Repaint();
    }
    editLeft_ = left + kLeftMargin;
    // As a child window the box belongs to the view; edit_ only points to it until CloseEditor
    // calls Destroy.
    edit_ = new wxTextCtrl(this, 1000, wxEmptyString, wxPoint(editLeft_, top),
                           wxSize(std::max(1, right - left), bottom - top),
                           wxBORDER_SIMPLE | wxTE_PROCESS_ENTER);
    if (controller != nullptr) {
        if (const std::shared_ptr<TreeFont> font = controller->GetFont(node)) {
            std::string family;
            Platform::Utf8::Encode(font->GetFamily(), family);
            edit_->SetFont(
                wxFont(wxFontInfo(wxSize(0, static_cast<int>(std::lround(font->GetPixelSize()))))
                           .FaceName(wxString::FromUTF8(family))
                           .Bold((font->GetStyle() & TreeFont::kBold) != 0)
                           .Italic((font->GetStyle() & TreeFont::kItalic) != 0)));
        }
        std::string text;
        Platform::Utf8::Encode(controller->GetText(node), text);
        // ChangeValue sends no text event. The box holds the raw label, markers included, since
        // CloseEditor compares it with GetText.
        edit_->ChangeValue(wxString::FromUTF8(text));
        edit_->SelectAll();
        edit_->ShowPosition(edit_->GetLastPosition());
        edit_->SetFocus();
    }
    FitEditor();
    edit_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { FitEditor(); });
    edit_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndLabelEdit(false); });
    edit_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        // Closed once the focus has moved on, not inside the editor's own handler.
        CallAfter([this] { CloseEditor(); });
    });
    Repaint();
}

void TreeView::FitEditor() {
    if (edit_ == nullptr) {
        return;
    }
    wxClientDC dc(edit_);
    dc.SetFont(edit_->GetFont());
    const int textWidth = dc.GetTextExtent(edit_->GetValue()).GetWidth();
    // The widest character of the font: its "W".
    const int widest = std::max(1, dc.GetTextExtent("W").GetWidth());
    // The spare widths leave room for the next letters: text 50 wide with a "W" of 10 gives 80.
    // The left edge stays put and the right one stops at the client's edge.
    const int width = std::max(textWidth + 3 * widest, 2 * widest);
    const int right = std::min(editLeft_ + width, ClientWidth());
    const wxRect now = edit_->GetRect();
    edit_->SetSize(now.GetLeft(), now.GetTop(), std::max(1, right - now.GetLeft()),
                   now.GetHeight());
}

// Ends the edit and returns the focus to the view. Cancelling first puts the current label back
// into the box, so that CloseEditor finds no difference and renames nothing.
void TreeView::EndLabelEdit(bool cancel) {
    if (edit_ == nullptr) {
        return;
    }
    if (cancel) {
        if (auto controller = controller_.lock(); controller != nullptr && selection_ != nullptr) {
            std::string text;
            Platform::Utf8::Encode(controller->GetText(selection_), text);
            edit_->ChangeValue(wxString::FromUTF8(text));
        }
    }
    CloseEditor();
    SetFocus();
}

// Takes over the typed text and removes the box. A second call finds edit_ null and does nothing,
// which matters because a box that loses the focus queues a call of its own.
void TreeView::CloseEditor() {
    if (edit_ == nullptr) {
        return;
    }
    wxTextCtrl* edit = edit_;
    // Cleared before the box goes and the controller is called, so that whatever runs in between
    // sees no editor.
    edit_ = nullptr;
    const std::u16string text = Platform::Utf8::Decode(edit->GetValue().utf8_string());
    edit->Destroy();
    if (auto controller = controller_.lock(); controller != nullptr && selection_ != nullptr) {
        // Exactly the old label, case included, renames nothing.
        if (text != controller->GetText(selection_)) {
            controller->RenameItem(selection_, text);
        }
    }
    layoutDirty_ = true;
    Repaint();
}

// ---- Drag and drop

void TreeView::StartDrag(const wxPoint& point) {
    // The dragged node is selection_, set by the press. Its picture is the item drawn without
    // highlight or frame; if no image can be made, the drag goes on without one.
    dragging_ = true;
    dragImage_.reset();
    auto controller = controller_.lock();
    if (controller != nullptr && selection_ != nullptr) {
        const RowLayout layout = LayoutOf(*controller, selection_);
        const int width = std::max(1, layout.imageWidth + layout.textWidth);
        auto image = std::make_shared<Graphics::CairoImage>(static_cast<uint32_t>(width),
                                                            static_cast<uint32_t>(itemHeight_),
                                                            Graphics::kImageFormatArgb32);
        if (image->GetBitmap() != nullptr) {
            TreeSurface surface(*image);
            surface.SetAntialiasing(false);
            // Zero alpha: what the item does not cover stays see-through.
            surface.Clear(0x00FFFFFFu);
            DrawItem(surface, *controller, selection_, 0.0f, 0.0f, layout, false, false);
            dragImage_ = std::move(image);
        }
    }
    dragImagePos_ = point;
    layoutDirty_ = true;
    Repaint();
}

// Finds the target under the pointer, asks the controller whether it takes the drop and shows the
// answer with the cursor. Mode 1 drops onto a node; mode 2 drops before, after or inside one. A
// refused target is stored as null, so Drop then reports nothing.
void TreeView::DragFeedback(const wxPoint& point) {
    const TreeHitInfo hit = HitTest(point);
    dragImagePos_ = point;
    auto controller = controller_.lock();
    bool accepted = false;
    if (controller != nullptr && dragMode_ == 1) {
        dropOnTarget_ =
            hit.node != nullptr && controller->CanDropOn(hit.node, selection_) ? hit.node : nullptr;
        accepted = dropOnTarget_ != nullptr;
    } else if (controller != nullptr && dragMode_ == 2) {
        dropAtTarget_ = hit.node;
        DropPosition position = DropPosition::Before;
        // An open node with children takes no drop inside by its label; the halves of its row
        // choose before or after instead.
        const bool openParent = hit.node != nullptr && controller->IsExpanded(hit.node) &&
                                controller->HasChildren(hit.node);
        if (reorderOnly_) {
            // Rows start at multiples of their height from y = 0, so the remainder is the offset
            // within the row: at height 16, 0 to 8 means before and 9 to 15 after.
            if (point.y % itemHeight_ > itemHeight_ / 2)
                position = DropPosition::After;
        } else if (hit.node != nullptr && !openParent &&
                   (hit.flags & (TreeHitInfo::kImage | TreeHitInfo::kLabel |
                                 TreeHitInfo::kRightOfLabel)) != 0) {
            position = DropPosition::Inside;
        } else if (point.y % itemHeight_ > itemHeight_ / 2) {
            position = DropPosition::After;
        }
        dropPosition_ = static_cast<int>(position);
        accepted =
            dropAtTarget_ != nullptr && controller->CanDropAt(dropAtTarget_, selection_, position);
        if (!accepted) {
            dropAtTarget_ = nullptr;
        }
    }
    SetCursor(wxCursor(accepted ? wxCURSOR_ARROW : wxCURSOR_NO_ENTRY));
    layoutDirty_ = true;
    Repaint();
}

// Ends the drag state before calling the controller, so a repaint set off by the drop shows
// neither picture nor mark.
void TreeView::Drop() {
    buttonDown_ = false;
    if (HasCapture()) {
        ReleaseMouse();
    }
    dragging_ = false;
    dragImage_.reset();
    SetCursor(wxCursor(wxCURSOR_ARROW));
    if (auto controller = controller_.lock()) {
        if (dragMode_ == 1 && dropOnTarget_ != nullptr) {
            controller->DropOn(dropOnTarget_, selection_);
        } else if (dragMode_ == 2 && dropAtTarget_ != nullptr) {
            TreeNode target = dropAtTarget_;
            dropAtTarget_ = nullptr;
            controller->DropAt(target, selection_, static_cast<DropPosition>(dropPosition_));
        }
    }
    dropOnTarget_ = nullptr;
    dropAtTarget_ = nullptr;
}

// Clearing buttonDown_ keeps the later release of the button from being taken for a click. The
// selection stays as the press left it.
void TreeView::CancelDrag() {
    if (HasCapture()) {
        ReleaseMouse();
    }
    dropOnTarget_ = nullptr;
    dropAtTarget_ = nullptr;
    buttonDown_ = false;
    dragging_ = false;
    dragImage_.reset();
    SetCursor(wxCursor(wxCURSOR_ARROW));
    Repaint();
}

// Picks the row during whose painting the mark is drawn. For a drop after or inside a node this is
// the next sibling, whose top edge lies below the node's whole open subtree; a last sibling has to
// carry the mark itself.
TreeNode TreeView::DropMarkRow(TreeViewController& controller) {
    if (dragMode_ != 2 || !dragging_ || dropAtTarget_ == nullptr) {
        return nullptr;
    }
    if (static_cast<DropPosition>(dropPosition_) == DropPosition::Before) {
        return dropAtTarget_;
    }
    TreeNode next = controller.GetNextSibling(dropAtTarget_);
    return next != nullptr ? next : dropAtTarget_;
}

// Draws the mark at the top edge of the row that DropMarkRow chose, or at the bottom edge when the
// target stands in for a missing sibling. A drop inside is shifted by one indent to show a child's
// place, and the width is that of the target's picture and text.
void TreeView::DrawDropMark(TreeSurface& surface, TreeViewController& controller, TreeNode node,
                            float originX, float originY, const RowLayout& layout) {
    const auto position = static_cast<DropPosition>(dropPosition_);
    float x0 = 0.0f;
    float y = 0.0f;
    int width = layout.imageWidth + layout.textWidth;
    if (position == DropPosition::Before) {
        // The top edge of the target's row.
    } else if (node == dropAtTarget_) {
        x0 = position == DropPosition::Inside ? static_cast<float>(indent_) : 0.0f;
        y = static_cast<float>(itemHeight_);
    } else {
        x0 = static_cast<float>((controller.GetLevel(dropAtTarget_) - controller.GetLevel(node)) *
                                indent_);
        if (position == DropPosition::Inside) {
            x0 += static_cast<float>(indent_);
        }
        const RowLayout target = LayoutOf(controller, dropAtTarget_);
        width = target.imageWidth + target.textWidth;
    }
    const float left = originX + x0;
    const float right = left + static_cast<float>(width);
    const float top = originY + y;
    surface.SaveState();
    // The mark reaches two pixels above the edge, outside the row's clip.
    surface.ResetClip();
    Graphics::PenPtr pen = surface.CreatePen(selectedBackColor_, 1.0f);
    auto vertical = [&](float x, float from, float to) {
        surface.DrawLine(Math::Point(x + 0.5f, top + from), Math::Point(x + 0.5f, top + to + 1.0f),
                         pen, Math::Matrix());
    };
    // An I-beam on its side, two pixels thick.
    vertical(left, -2.0f, 3.0f);
    vertical(left + 1.0f, -1.0f, 2.0f);
    vertical(right, -2.0f, 3.0f);
    vertical(right - 1.0f, -1.0f, 2.0f);
    for (const float dy : {0.0f, 1.0f}) {
        surface.DrawLine(Math::Point(left, top + dy + 0.5f),
                         Math::Point(right + 1.0f, top + dy + 0.5f), pen, Math::Matrix());
    }
    surface.RestoreState();
}

// Sees keys before the editor and the frame's shortcuts do. Returning without Skip uses a key up,
// while the Skip at the end lets the rest, typed text included, go on to its normal target.
void TreeView::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool plain = event.GetModifiers() == wxMOD_NONE;
    if (key == WXK_ESCAPE && plain && dragging_) {
        CancelDrag();
        return;
    }
    if (edit_ != nullptr) {
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && plain) {
            EndLabelEdit(false);
            return;
        }
        if (key == WXK_ESCAPE && plain) {
            EndLabelEdit(true);
            return;
        }
        // Handled here so that these keys act on the text being edited instead of reaching a
        // shortcut of the frame.
        if (event.GetModifiers() == wxMOD_CONTROL) {
            if (key == 'C') {
                edit_->Copy();
                return;
            }
            if (key == 'V') {
                edit_->Paste();
                return;
            }
            if (key == 'X') {
                edit_->Cut();
                return;
            }
        }
    } else if (key == WXK_F2 && plain && labelEditEnabled_ && HasFocus()) {
        // F2 is used up even when no edit can start.
        if (selection_ != nullptr && !dragging_) {
            EditLabel(selection_);
        }
        return;
    }
    event.Skip();
}
