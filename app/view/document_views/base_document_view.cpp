/*
 * Keeps the zoom, rotation, layout type and current page of a document view and passes each change
 * to the page manager, which does the layout. Most setters store their value and end in Refresh,
 * which lays the pages out again and then unloads the content of pages no longer needed.
 * Navigation by number, label or destination comes down to GoToPage or ScrollToPagePoint. Page
 * numbers are 1-based here, page indexes 0-based, and the code converts between them at several
 * calls. The controller is reached through a weak pointer, so the document can be null at any call
 * and the methods that use it check for that.
 */
#include "app/view/document_views/base_document_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include <wx/app.h>

#include "app/commands/actions/action_registry.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/constants/shell_settings_names.h"
#include "app/shell/constants/zoom_ladder.h"
#include "common/registry/registry.h"
#include "common/system/system_helpers.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_page_labels.h"

namespace {

// Command groups and commands that show the view's state.
constexpr uint32_t kDocumentViewGroup = 2227;
constexpr uint32_t kLayoutBox = 1938;
constexpr uint32_t kPageViewGroup = 2229;
constexpr uint32_t kZoomBox = 1937;

void RefreshCommands(uint32_t group, uint32_t command) {
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateActions(group);
    registry.UpdateAction(command);
}

bool IsFitMode(int32_t mode) {
    return mode == BaseDocumentView::kActualSize || mode == BaseDocumentView::kFitWidth ||
           mode == BaseDocumentView::kFitPage;
}

// Distance from a point to a y-down rectangle, 0 inside.
float DistanceToRectangle(const Math::Rectangle& r, const Math::Point& p) {
    // Top and bottom are put in order first, so a rectangle given either way up works. For x 0 to
    // 100, y 0 to 50 and the point (103, 54), dx is 3, dy is 4 and the distance 5.
    const float top = std::min(r.top, r.bottom);
    const float bottom = std::max(r.top, r.bottom);
    const float dx = std::max({r.left - p.x, 0.0f, p.x - r.right});
    const float dy = std::max({top - p.y, 0.0f, p.y - bottom});
    return std::sqrt(dx * dx + dy * dy);
}

// The text as a whole decimal number, with an optional sign; false for anything else.
bool ParseDecimal(const std::u16string& text, int64_t& value) {
    std::string ascii;
    for (char16_t c : text) {
        // Refusing everything above 0x7F keeps the narrowing cast below exact; digits of other
        // scripts are therefore not numbers here.
        if (c > 0x7F) {
            return false;
        }
        ascii.push_back(static_cast<char>(c));
    }
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    // std::from_chars takes a minus sign but no plus sign, so a plus is stepped over by hand.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    const auto [stop, error] = std::from_chars(begin, end, value);
    // Stopping short of the end means trailing characters, so "12a" is refused, as are empty text,
    // a lone sign and a value too large for 64 bits.
    return error == std::errc() && stop == end && begin != end;
}

}  // namespace

// The page manager gets a reference to this view while it is still being built. The controller is
// held weakly, so the view does not keep it alive.
BaseDocumentView::BaseDocumentView(const std::shared_ptr<DocumentController>& controller,
                                   int32_t zoomMode, int32_t viewType)
    : viewType_(viewType), zoomMode_(zoomMode), pageManager_(*this), controller_(controller) {}

BaseDocumentView::~BaseDocumentView() = default;

// The locked controller is let go on return, so the raw pointer is good only while something else
// keeps the controller and its document alive. Use it at once and do not store it.
const Core::Document* BaseDocumentView::GetEngineDocument() const {
    const std::shared_ptr<DocumentController> controller = controller_.lock();
    return controller ? controller->GetDocument() : nullptr;
}

Core::Document* BaseDocumentView::GetEngineDocument() {
    const std::shared_ptr<DocumentController> controller = controller_.lock();
    return controller ? controller->GetDocument() : nullptr;
}

void BaseDocumentView::SetViewType(int32_t type) {
    if (type == viewType_) {
        return;
    }
    viewType_ = type;
    int32_t pageIndex = -1;
    Math::Point point(0.0f, 0.0f);
    // An anchor is asked for only when several pages are laid out. Without one, index -1 and the
    // origin go to the page manager. GetLayoutAnchor may have written to its arguments before
    // failing, hence the reset.
    if (pageManager_.PageViewCount() > 1 && !GetLayoutAnchor(pageIndex, point)) {
        pageIndex = -1;
        point = Math::Point(0.0f, 0.0f);
    }
    pageManager_.SetLayout(type, pageIndex, point);
    Refresh();
    RefreshCommands(kDocumentViewGroup, kLayoutBox);
}

void BaseDocumentView::SetZoom(float percent) {
    const float clamped = std::clamp(percent, static_cast<float>(ShellConstants::kMinimumZoom),
                                     static_cast<float>(ShellConstants::kMaximumZoom));
    // The page manager needs both the new and the old zoom, so this call comes before zoom_ is
    // overwritten. The page it returns becomes the current one.
    const int32_t page = pageManager_.SetZoom(clamped, zoom_);
    zoom_ = clamped;
    currentPage_ = page;
    // Setting a zoom by number ends any fit mode: exactly 100 counts as actual size, everything
    // else as custom.
    zoomMode_ = clamped == 100.0f ? kActualSize : kCustomZoom;
    Refresh();
}

void BaseDocumentView::SetRotation(uint16_t degrees) {
    // Brings the angle to a quarter turn: 130 is 40 past 90 and goes down to 90, while 140 is 50
    // past and goes up to 180. A remainder of exactly 45 goes down.
    const int32_t r = degrees % 360;
    int32_t turned = r - r % 90;
    if (r % 90 > 45 && turned < 270) {
        turned += 90;
    }
    pageManager_.Rotate(rotation_, static_cast<uint16_t>(turned));
    rotation_ = static_cast<uint16_t>(turned);
    Refresh();
}

void BaseDocumentView::Refresh() {
    const Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return;
    }
    needsFullRedraw_ = true;
    pageManager_.Relayout();
    // Must follow the layout, since the pages just laid out decide which ones count as hidden.
    ReleaseHiddenPages();
}

void BaseDocumentView::ReleaseHiddenPages() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return;
    }
    const int32_t count = document->GetPageCount();
    const PageViewList& laidOut = pageManager_.GetPageViews();
    // First index behind the last page laid out. With nothing laid out it is the page count, so
    // the second loop below releases nothing.
    const int32_t after = laidOut.empty() ? count : laidOut.back()->PageIndex() + 1;
    int32_t released = 0;
    auto release = [this, document, &released](int32_t index) {
        // The view can hold on to a page's content although the page is out of sight.
        if (KeepsPageContent(index)) {
            return;
        }
        Core::Page* page = document->GetPageRepository().Find(index);
        // A changed page keeps its content until it is saved: reading it again from the file
        // would lose the change.
        if (page != nullptr && page->GetLoadState() != Core::Page::NotLoaded &&
            !page->IsModified()) {
            page->Unload(false);
            ++released;
        }
    };
    // The current page has index currentPage_ - 1, so this ends just before it: with page 5
    // current, indexes 0 to 3 are released. Pages from the current one to the last laid out are
    // left alone.
    for (int32_t index = 0; index <= currentPage_ - 2 && index < count; ++index) {
        release(index);
    }
    for (int32_t index = std::max(after, 0); index < count; ++index) {
        release(index);
    }
    // The content of the pages went to the allocator, in pieces among those of the pages still
    // shown: without this, paging through a long document grew the window by megabytes a page.
    if (released > 0) {
        SystemHelpers::ReturnFreedMemory();
    }
}

int32_t BaseDocumentView::GetCentralPage() {
    SIZE client;
    GetClientSize(client);
    const Math::Point centre(static_cast<float>(client.cx / 2), static_cast<float>(client.cy / 2));
    std::shared_ptr<PageView> nearest;
    float best = 0.0f;
    for (std::shared_ptr<PageView> pageView = pageManager_.FirstPageView(); pageView;
         pageView = pageManager_.NextPageView()) {
        // A page whose visible part covers the middle of the client area is the answer at once.
        // The result is a page number, and with no page views at all it is the current page.
        if (pageView->VisibleRectangle().Contains(centre)) {
            return pageView->PageIndex() + 1;
        }
        const float distance = DistanceToRectangle(pageView->PageRectangle(), centre);
        if (!nearest || distance < best || best == 0.0f) {
            nearest = pageView;
            best = distance;
        }
    }
    return nearest ? nearest->PageIndex() + 1 : currentPage_;
}

void BaseDocumentView::GoToPreviousPage() {
    pageManager_.PreviousPage();
}

void BaseDocumentView::GoToNextPage() {
    pageManager_.NextPage();
}

bool BaseDocumentView::GoToPage(uint32_t pageNumber) {
    // Capped before the cast, as a number above INT32_MAX would otherwise turn negative.
    return pageManager_.GoToPage(static_cast<int32_t>(std::min<uint32_t>(pageNumber, INT32_MAX)));
}

bool BaseDocumentView::ShowDocumentStart() {
    return ShowDocumentEdge(false);
}

bool BaseDocumentView::ShowDocumentEnd() {
    return ShowDocumentEdge(true);
}

bool BaseDocumentView::ShowDocumentEdge(bool end) {
    const Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || document->GetPageCount() <= 0) {
        return false;
    }
    // Page and position are noted before anything moves, so that the return value tells whether
    // the view really changed. At the edge already, the result is false.
    const int32_t pageBefore = currentPage_;
    const int32_t positionBefore = pageManager_.GetState().GetVerticalPosition();
    // The edge page first: the page-at-a-time layouts only scroll inside their current page,
    // and the continuous ones measure the range from it.
    GoToPage(static_cast<uint32_t>(end ? document->GetPageCount() : 1));
    // Lays out around the edge page, so that the position read next and the clamping work on the
    // new range.
    Refresh();
    const int32_t from = pageManager_.GetState().GetVerticalPosition();
    // The largest possible value is cut down by the clamp to the real end of the scroll range.
    int32_t to = end ? INT32_MAX : 0;
    pageManager_.ClampVerticalPosition(to);
    if (end) {
        // The last page's bottom edge (with its gap) at the client's bottom; the bottom margin
        // below it stays out of view, as the top margin above the first page lies under the
        // ruler, so that a page fitted to the view shows whole at either end.
        to = std::max(0, to - LayoutState::kTopMargin);
    }
    if (to != from) {
        pageManager_.ScrollVertically(from, to, end ? LayoutState::kBottom : LayoutState::kTop);
        Refresh();
    }
    return currentPage_ != pageBefore ||
           pageManager_.GetState().GetVerticalPosition() != positionBefore;
}

void BaseDocumentView::GoToPageLabel(const std::u16string& label) {
    const Core::Document* document = GetEngineDocument();
    if (document == nullptr) {
        return;
    }
    const std::shared_ptr<Core::PDFPageLabels> labels = document->GetPageLabels();
    // Labels go before plain numbers. If the front pages are labelled i and ii and the third is
    // labelled 1, entering "1" leads to the third page. Only text that matches no label is read as
    // a page number.
    int64_t page = labels ? labels->FindPage(label) : 0;
    if (page == 0 && !ParseDecimal(label, page)) {
        return;
    }
    if (page < 0 || page > document->GetPageCount()) {
        return;
    }
    GoToPage(static_cast<uint32_t>(page));
}

void BaseDocumentView::ScrollToPagePoint(int32_t pageIndex, const Math::Point& pagePoint,
                                         bool centre) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr) {
        return;
    }
    Core::Page* page = document->GetPageRepository().Find(pageIndex);
    if (page == nullptr) {
        return;
    }
    const Math::Rectangle box = page->GetCropBox();
    // A point outside the crop box is replaced by the box's left top corner, so a bad target still
    // shows the page.
    Math::Point point = box.Contains(pagePoint) ? pagePoint : box.LeftTop();
    // The point is converted with the current zoom and rotation, so a caller that changes either
    // must do so before calling this.
    page->GetDisplayMatrix(zoom_, static_cast<float>(rotation_), true).TransformPoint(point);
    pageManager_.ShowPagePoint(pageIndex + 1, point, centre);
    if (!centre) {
        pageManager_.GetState().UncoverFromRuler();
    }
    Refresh();
}

void BaseDocumentView::SetZoomMode(int32_t mode, bool refresh) {
    if (mode == zoomMode_) {
        return;
    }
    // A mode that is not a fit only marks the zoom as custom; zoom_ keeps its value and nothing is
    // laid out.
    if (!IsFitMode(mode)) {
        zoomMode_ = kCustomZoom;
        return;
    }
    zoomMode_ = mode;
    // A caller about to change the page as well passes false and sees to the layout itself, as
    // GoToDestination does.
    if (refresh) {
        Refresh();
    }
    RefreshCommands(kPageViewGroup, kZoomBox);
}

void BaseDocumentView::SetZoomModeAndView(int32_t mode, int32_t viewType) {
    if (!IsFitMode(mode)) {
        return;
    }
    zoomMode_ = mode;
    viewType_ = viewType;
    // Index -1 means no anchor. Unlike SetZoomMode, this lays out again even when the mode stays
    // the same.
    pageManager_.SetLayout(viewType, -1, Math::Point(0.0f, 0.0f));
    Refresh();
}

void BaseDocumentView::SetZoomModeFromFlags(int32_t flags, const Math::Point& paperSize) {
    if ((flags & kPaperFit) == 0) {
        zoomMode_ = kCustomZoom;
        return;
    }
    // The whole flags word is stored as the zoom mode, not just the paper bit.
    if (flags != zoomMode_) {
        zoomMode_ = flags;
        paperSize_ = paperSize;
        Refresh();
    }
}

void BaseDocumentView::SetPaperSize(const Math::Point& size) {
    if (size.x != paperSize_.x || size.y != paperSize_.y) {
        paperSize_ = size;
        Refresh();
        return;
    }
    // An unchanged size needs no new layout, only a repaint.
    Invalidate();
}

float BaseDocumentView::GetEffectiveZoom() {
    // In these modes and layout types zoom_ itself applies. Otherwise the page manager works out
    // the fitted zoom; the rotation it also returns is not used, and zoom_ stays as it was.
    if (zoomMode_ == kCustomZoom || zoomMode_ == kActualSize || viewType_ == 1 || viewType_ == 3) {
        return zoom_;
    }
    float zoom = 100.0f;
    uint16_t rotation = 0;
    pageManager_.ComputeZoom(zoom, rotation);
    return zoom;
}

void BaseDocumentView::ZoomIn() {
    const std::set<int>& ladder = ShellConstants::ZoomLadder();
    const int current = static_cast<int>(std::trunc(zoom_));
    // The fraction is dropped before the search. On a ladder with 100 and 125 next to each other,
    // 110.7 is looked up as 110 and goes to 125. Past the last step the zoom becomes the largest
    // one.
    const auto larger = ladder.upper_bound(current);
    SetZoom(static_cast<float>(larger != ladder.end() ? *larger : *ladder.rbegin()));
}

void BaseDocumentView::ZoomOut() {
    const std::set<int>& ladder = ShellConstants::ZoomLadder();
    const int current = static_cast<int>(std::trunc(zoom_));
    // Finds the first step not below the current zoom and takes the one before it, so both 110 and
    // 125 go to 100 on a ladder with 100 and 125 next to each other. At the bottom the smallest
    // step is used.
    const auto notSmaller = ladder.lower_bound(current);
    SetZoom(static_cast<float>(notSmaller != ladder.begin() ? *std::prev(notSmaller)
                                                            : *ladder.begin()));
}

void BaseDocumentView::RotateLeft() {
    SetRotation(static_cast<uint16_t>(rotation_ + 90));
}

void BaseDocumentView::RotateRight() {
    // Adding 270 is a turn back by 90 without an unsigned value going below zero: 90 becomes 360,
    // which SetRotation reduces to 0.
    SetRotation(static_cast<uint16_t>(rotation_ + 270));
}

int32_t BaseDocumentView::GetPageCount() const {
    const Core::Document* document = GetEngineDocument();
    return document == nullptr ? 0 : document->GetPageCount();
}

void BaseDocumentView::GoToDestination(const Core::CPDF_Destination& destination) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr) {
        return;
    }
    int32_t pageIndex = -1;
    if (destination.IsPageGivenByIndex() || destination.GetPageReference() == nullptr) {
        pageIndex = destination.GetPageIndex();
    } else {
        // The lookup counts pages from 1, so a result of 0 becomes -1 and is refused by the range
        // check below.
        pageIndex = document->FindPageOfObject(*destination.GetPageReference()) - 1;
    }
    if (pageIndex < 0 || pageIndex >= document->GetPageCount()) {
        return;
    }
    const int32_t modeBefore = zoomMode_;
    switch (destination.GetKind()) {
        case Core::CPDF_Destination::kXYZ: {
            // The destination gives its zoom as a factor, so 1.5 becomes 150 percent, and 0 keeps
            // the present zoom. It is set before the scroll, which converts the point at that
            // zoom.
            if (destination.GetZoom() > 0.0f) {
                SetZoom(destination.GetZoom() * 100.0f);
            }
            // A top of 0 stands for none given: the page's top.
            Math::Point point(destination.GetLeft(), destination.GetTop());
            if (destination.GetTop() == 0.0f) {
                if (Core::Page* page = document->GetPageRepository().Find(pageIndex)) {
                    const Math::Rectangle box = page->GetCropBox();
                    point.y = std::max(box.top, box.bottom);
                }
            }
            ScrollToPagePoint(pageIndex, point, false);
            return;
        }
        case Core::CPDF_Destination::kFit:
        // The view has no fit of the height alone: the whole page holds the height fitted.
        case Core::CPDF_Destination::kFitV:
            // No refresh here, because the page change that follows brings its own layout or the
            // check at the end makes up for it.
            SetZoomMode(kFitPage, false);
            break;
        case Core::CPDF_Destination::kFitH:
            SetZoomMode(kFitWidth, false);
            break;
        default:
            break;
    }
    const int32_t pageBefore = currentPage_;
    GoToPage(static_cast<uint32_t>(pageIndex + 1));
    // A fit on the page already shown still needs the layout at the new zoom.
    if (zoomMode_ != modeBefore && currentPage_ == pageBefore) {
        Refresh();
    }
}

void BaseDocumentView::SetPageSubset(const std::vector<int32_t>& pages) {
    if (viewType_ != 5) {
        return;
    }
    pageSubset_ = pages;
    // In this layout the current page is a position in the subset, so one beyond the new end goes
    // back to the first.
    if (currentPage_ > static_cast<int32_t>(pageSubset_.size())) {
        currentPage_ = 1;
    }
}

int32_t BaseDocumentView::GetSubsetPage(int32_t index) const {
    // Positions count from 1: in a subset of 4, 7 and 9, position 2 gives 7, while 0 and 4 give
    // -1.
    if (index >= 1 && index <= static_cast<int32_t>(pageSubset_.size())) {
        return pageSubset_[static_cast<size_t>(index - 1)];
    }
    return -1;
}

void BaseDocumentView::GetPageLabel(std::u16string& label, int32_t page) const {
    const Core::Document* document = GetEngineDocument();
    const std::shared_ptr<Core::PDFPageLabels> labels =
        document != nullptr ? document->GetPageLabels() : nullptr;
    label = labels ? labels->GetLabel(page) : std::u16string();
}

int32_t BaseDocumentView::LoadSavedViewType() {
    uint32_t stored = 0;
    if (!Registry::ReadDWORD(HKEY_CURRENT_USER, ShellConstants::kViewLayoutKey,
                             ShellConstants::kViewLayoutValue, stored)) {
        return 1;
    }
    const int32_t type = static_cast<int32_t>(stored);
    // Only types 0 to 4 are taken from the registry. Anything else, such as 5 or a huge value that
    // turns negative in the cast, falls back to 1.
    return type >= 0 && type <= 4 ? type : 1;
}

void BaseDocumentView::SaveViewType(int32_t type) {
    if (!Registry::KeyExists(HKEY_CURRENT_USER, ShellConstants::kViewLayoutKey)) {
        Registry::CreateKey(HKEY_CURRENT_USER, ShellConstants::kViewLayoutKey);
    }
    Registry::WriteDWORD(HKEY_CURRENT_USER, ShellConstants::kViewLayoutKey,
                         ShellConstants::kViewLayoutValue, static_cast<uint32_t>(type));
}

void BaseDocumentView::PostToGuiThread(std::function<void()> task) {
    // CallAfter queues the task for the event loop, so it runs after this call has returned and
    // whatever it captures must still be alive then. Without an application object the task is
    // dropped.
    if (wxTheApp != nullptr) {
        wxTheApp->CallAfter(std::move(task));
    }
}
