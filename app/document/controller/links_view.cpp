/*
 * Shows a document's links as a tree: pages at the top, their links below, and under each link its
 * actions and destination. Fill rebuilds everything into a separate store, and BuildPage makes or
 * remakes the rows of one page. Signals from the document, the pages and the action trees lead
 * back to these two. Rows and signal handlers find their records by position in pages_ and in a
 * page's links, so these positions must stay fixed between rebuilds. A fill that finds the pane
 * out of sight only sets stale_, and the window's idle handler or EnsureFilled makes it later.
 */
#include "app/document/controller/links_view.h"

#include <functional>

#include <wx/dataview.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>

#include "app/annotations/gui_annotation.h"
#include "app/annotations/gui_link_annotation_manager.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/insertion_order_store.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/link_annotation.h"

namespace {

// Ids of localized texts; the page text gets the page number appended.
constexpr uint32_t kPageText = 45;
constexpr uint32_t kLinkText = 9716;

// The values double as positions in the image list, so MakeIcons must add its bitmaps in this
// order.
enum Icon { kPageIcon, kLinkIcon, kActionIcon };

// The three icons: a page, a chain link and a lightning action.
wxImageList* MakeIcons() {
    // The caller takes ownership; Window hands the list on to AssignImageList, which deletes it
    // with the control.
    auto* icons = new wxImageList(16, 16, true, 3);
    // Every pixel of this colour becomes transparent, so no icon may draw with it.
    const wxColour mask(0xFE, 0x00, 0xFE);
    const wxColour ink(0x15, 0x42, 0x8B);
    for (int i = 0; i < 3; ++i) {
        wxBitmap bitmap(16, 16, 24);
        {
            // The device context lives in its own block: it must let go of the bitmap before a
            // mask is made from it below.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(mask));
            dc.Clear();
            dc.SetPen(wxPen(ink));
            switch (i) {
                case kPageIcon:
                    dc.SetBrush(*wxWHITE_BRUSH);
                    dc.DrawRectangle(3, 1, 10, 14);
                    // Draws three text lines, at y = 4, 7 and 10.
                    for (int y = 4; y <= 11; y += 3)
                        dc.DrawLine(5, y, 11, y);
                    break;
                case kLinkIcon:
                    dc.SetBrush(*wxTRANSPARENT_BRUSH);
                    dc.SetPen(wxPen(ink, 2));
                    dc.DrawRoundedRectangle(1, 5, 8, 6, 3);
                    dc.DrawRoundedRectangle(7, 5, 8, 6, 3);
                    break;
                default: {
                    dc.SetBrush(wxBrush(wxColour(0xE8, 0xA0, 0x20)));
                    const wxPoint bolt[] = {{9, 1}, {3, 9}, {7, 9}, {5, 15}, {12, 6}, {8, 6}};
                    dc.DrawPolygon(6, bolt);
                    break;
                }
            }
        }
        // The bitmap owns the mask from here on.
        bitmap.SetMask(new wxMask(bitmap, mask));
        icons->Add(bitmap);
    }
    return icons;
}

// What a row of the tree stands for.
struct RowTag : wxClientData {
    RowTag(LinksView::RowKind kind, size_t page, size_t link)
        : kind(kind), page(page), link(link) {}
    LinksView::RowKind kind;
    // Position in pages_, not the page index: the two differ once Fill has skipped a null page.
    // The link below is likewise a position in the page's links, and is 0 without meaning for a
    // page row.
    size_t page;
    size_t link;
};

}  // namespace

// One shown link. The weak reference leaves the link's lifetime to the document, and the scoped
// connection ends with the record, so dropping the record also stops its notifications.
struct LinksView::LinkRecord {
    std::weak_ptr<Core::LinkAnnotation> link;
    boost::signals2::scoped_connection actionsChanged;
    wxDataViewItem item;
};

// Kept for pages without links too, since linksChanged is what lets their row appear later. The
// item is invalid as long as the page has no row.
struct LinksView::PageRecord {
    Core::Page* page = nullptr;
    int32_t index = 0;
    boost::signals2::scoped_connection linksChanged;
    wxDataViewItem item;
    std::vector<std::unique_ptr<LinkRecord>> links;
};

// The pane's window: the tree fills it.
class LinksView::Window : public wxDataViewTreeCtrl {
public:
    Window(LinksView& view, wxWindow* parent) : view_(&view) {
        Create(parent, kControlId, wxDefaultPosition, wxDefaultSize,
               wxDV_SINGLE | wxDV_NO_HEADER | wxBORDER_THEME);
        // The control takes its own reference in AssociateModel; the one held here ends with the
        // constructor.
        wxObjectDataPtr<InsertionOrderStore> store(new InsertionOrderStore);
        AssociateModel(store.get());
        AssignImageList(MakeIcons());
        SetIndent(10);
        Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &Window::OnSelection, this);
        Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &Window::OnActivated, this);
        Bind(wxEVT_CHAR, &Window::OnChar, this);
        // The mouse goes to the control's inner main window, so the button handlers are bound
        // there and not on the control.
        GetMainWindow()->Bind(wxEVT_LEFT_DOWN, &Window::OnLeftDown, this);
        GetMainWindow()->Bind(wxEVT_LEFT_UP, &Window::OnLeftUp, this);
        // A fill asked for while the pane was out of sight is made once it shows.
        Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
            event.Skip();
            // Visibility is tested before the call because Fill on a hidden pane only marks itself
            // stale again. A fill that goes through clears the flag, so later idle events cost
            // nothing.
            if (view_ != nullptr && view_->stale_ && IsShownOnScreen())
                view_->Fill();
        });
    }
    // Covers the case where the parent destroys the window before the view goes; after Detach the
    // view is no longer told.
    ~Window() override {
        if (view_ != nullptr)
            view_->ForgetWindow();
    }
    // Cuts the link to a view that is letting go of the window. Act, the idle handler and the
    // destructor all test for null.
    void Detach() noexcept { view_ = nullptr; }

    // A whole fill goes into a store of its own that the control takes at the end: the
    // control then reads it once instead of following every row.
    void BeginFill() { filling_ = wxObjectDataPtr<InsertionOrderStore>(new InsertionOrderStore); }
    void EndFill() {
        // Without a BeginFill before it there is nothing to hand over, and the current store
        // stays.
        if (filling_.get() == nullptr)
            return;
        // The local reference keeps the store alive while filling_ is emptied, so rows added from
        // now on go through the control again. Items handed out during the fill stay valid, as
        // they belong to this same store.
        wxObjectDataPtr<InsertionOrderStore> store = filling_;
        filling_.reset(nullptr);
        AssociateModel(store.get());
    }
    // Adds a row to the store being filled, or to the live control outside a fill. An icon of -1
    // means none. The store takes ownership of the tag and deletes it with the row.
    wxDataViewItem AddRow(const wxDataViewItem& parent, const wxString& text, int icon,
                          bool container, RowTag* tag) {
        wxDataViewItem item;
        if (filling_.get() != nullptr) {
            // The store knows no image list positions, so the picture itself is fetched from the
            // control's list.
            const wxIcon picture =
                icon >= 0 && GetImageList() != nullptr ? GetImageList()->GetIcon(icon) : wxNullIcon;
            item = container ? filling_->AppendContainer(parent, text, picture, wxNullIcon, tag)
                             : filling_->AppendItem(parent, text, picture, tag);
        } else {
            item = container ? AppendContainer(parent, text, icon, -1, tag)
                             : AppendItem(parent, text, icon, tag);
        }
        return item;
    }
    void RemoveChildren(const wxDataViewItem& item) {
        if (filling_.get() != nullptr)
            filling_->DeleteChildren(item);
        else
            DeleteChildren(item);
    }

    // Acts on the row as a click.
    void Act(const wxDataViewItem& item) {
        if (view_ == nullptr || !item.IsOk())
            return;
        const auto* tag = dynamic_cast<RowTag*>(GetItemData(item));
        // Fill empties pages_ even when it then puts the work off, so old rows can still be on
        // display with positions that lead nowhere. Such rows do nothing.
        if (tag == nullptr || tag->page >= view_->pages_.size())
            return;
        const PageRecord& page = *view_->pages_[tag->page];
        switch (tag->kind) {
            case RowKind::Page:
                view_->ShowPage(page.index);
                break;
            case RowKind::Link:
                // If the link itself has been destroyed, lock gives null and ShowLink shows just
                // the page.
                if (tag->link < page.links.size())
                    view_->ShowLink(page.index, page.links[tag->link]->link.lock());
                break;
            default:
                // Action and destination rows only tell.
                break;
        }
    }

private:
    void OnSelection(wxDataViewEvent& event) {
        // Selection follows the pointer and the arrow keys: either shows the row's page.
        Act(event.GetItem());
        // Tells OnLeftUp that this click has already been acted on. A first click on a row sets it
        // here; a second click on the same row changes no selection, so it stays false and
        // OnLeftUp acts instead.
        selectedInClick_ = true;
    }
    void OnLeftDown(wxMouseEvent& event) {
        // Skipping lets the control do its own handling of the button, which is what changes the
        // selection.
        event.Skip();
        selectedInClick_ = false;
    }
    void OnLeftUp(wxMouseEvent& event) {
        event.Skip();
        // A click on the row already selected shows its page again.
        const wxDataViewItem selected = GetSelection();
        if (selectedInClick_ || !selected.IsOk())
            return;
        wxDataViewItem hit;
        wxDataViewColumn* column = nullptr;
        HitTest(event.GetPosition(), hit, column);
        // Acts only when the button came up over the selected row, not over empty space or another
        // row. CallAfter waits until the control has finished with the mouse event.
        if (hit == selected)
            CallAfter([this, selected] { Act(selected); });
    }
    void OnActivated(wxDataViewEvent& event) {
        const wxDataViewItem item = event.GetItem();
        // Double click or Enter opens and closes page and link rows; action and destination rows
        // hold no children and are left alone.
        if (!item.IsOk() || !IsContainer(item))
            return;
        if (IsExpanded(item))
            Collapse(item);
        else
            Expand(item);
    }
    void OnChar(wxKeyEvent& event) {
        event.Skip();
        const wxDataViewItem selected = GetSelection();
        if (selected.IsOk())
            CallAfter([this, selected] { Act(selected); });
    }

    LinksView* view_;
    bool selectedInClick_ = false;
    wxObjectDataPtr<InsertionOrderStore> filling_;
};

LinksView::LinksView(const std::weak_ptr<DocumentController>& controller)
    : StubbedDocumentView(controller),
      languageConnection_(Localization::ConnectLanguageChanged([this] { Reload(); })) {
    // The document may not exist yet; CreateWindow then tries the connection again. Until there is
    // a window, Reload returns at once.
    if (const std::shared_ptr<DocumentController> owner = GetController()) {
        if (PDFDocument* document = owner->GetDocument())
            pagesConnection_ = document->ConnectPagesChanged([this] { Reload(); });
    }
}

// The signals are cut and the records dropped first, so that nothing calls back into the view
// while its window goes.
LinksView::~LinksView() {
    languageConnection_.disconnect();
    pagesConnection_.disconnect();
    pages_.clear();
    DestroyWindow();
}

bool LinksView::CreateWindow(wxWindow* parent) {
    // A second call succeeds without doing anything, even with another parent.
    if (window_ != nullptr)
        return true;
    if (parent == nullptr)
        return false;
    window_ = new Window(*this, parent);
    // A document loaded after the view was made tells its page changes from now on.
    if (!pagesConnection_.connected()) {
        if (const std::shared_ptr<DocumentController> owner = GetController()) {
            if (PDFDocument* document = owner->GetDocument())
                pagesConnection_ = document->ConnectPagesChanged([this] { Reload(); });
        }
    }
    // In a pane that is not on screen yet this reads no page and only leaves the fill pending.
    Reload();
    return true;
}

wxWindow* LinksView::GetWindow() const noexcept {
    return window_;
}

void LinksView::DestroyWindow() {
    if (window_ == nullptr)
        return;
    Window* window = window_;
    // Cleared before the window is destroyed, so that a callback during the destruction finds no
    // window and returns.
    window_ = nullptr;
    window->Detach();
    window->Destroy();
}

void LinksView::Refresh() {
    // Counts requests, not fills: it goes up even without a window or when the fill is put off.
    // Reload does the same work uncounted.
    ++refreshes_;
    if (window_ == nullptr)
        return;
    Fill();
}

void LinksView::Reload() {
    if (window_ == nullptr)
        return;
    Fill();
}

// Callers that read or use rows need them even in a hidden pane, so this fill ignores visibility.
// The cast lets const readers such as GetShownRows trigger the pending work.
void LinksView::EnsureFilled() const {
    if (window_ != nullptr && stale_)
        const_cast<LinksView*>(this)->Fill(true);
}

// Needs a window; callers check for it first.
void LinksView::Fill(bool evenHidden) {
    // Dropping the records also ends their link and action connections, so no old handler can run
    // with a position that now belongs to another page.
    pages_.clear();
    // Filling reads every page's annotations: a pane out of sight waits until it shows, so
    // that opening a document costs only what its first screen needs.
    if (!evenHidden && !window_->IsShownOnScreen()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    window_->BeginFill();
    // Runs EndFill on every way out. With no loaded document the control thus receives an empty
    // store and the old rows disappear.
    struct End {
        Window* window;
        ~End() { window->EndFill(); }
    } end{window_};
    const std::shared_ptr<DocumentController> controller = GetController();
    PDFDocument* document = controller == nullptr ? nullptr : controller->GetDocument();
    if (document == nullptr || !document->IsLoaded())
        return;
    const int32_t count = document->GetPageCount();
    for (int32_t i = 0; i < count; ++i) {
        Core::Page* page = document->GetPage(i);
        if (page == nullptr)
            continue;
        auto record = std::make_unique<PageRecord>();
        record->page = page;
        record->index = i;
        // Counts stored records only: if page index 0 were null, page index 1 would get slot 0.
        // The handler captures the slot by value.
        const size_t slot = pages_.size();
        record->linksChanged = page->GetAnnotationsManager().ConnectLinksChanged(
            [this, slot] { OnLinksChanged(slot); });
        // The record must be in pages_ before BuildPage, which looks up its slot there and reaches
        // the links through it.
        pages_.push_back(std::move(record));
        BuildPage(*pages_.back());
    }
}

void LinksView::BuildPage(PageRecord& record) {
    // Old link records go first, which also disconnects their action signals before new rows and
    // positions are made.
    record.links.clear();
    Core::AnnotationsManager& annotations = record.page->GetAnnotationsManager();
    // A page without a link that is not deleted has no row.
    if (!annotations.HasLinks()) {
        if (record.item.IsOk())
            window_->DeleteItem(record.item);
        // The record itself stays in pages_ with an invalid item, so the other slots do not shift
        // and a new link can bring the row back.
        record.item = wxDataViewItem();
        return;
    }
    size_t slot = 0;
    while (slot < pages_.size() && pages_[slot].get() != &record)
        ++slot;
    if (record.item.IsOk()) {
        // An existing page row is kept and only its children are replaced, so it stays in its
        // place.
        window_->RemoveChildren(record.item);
    } else {
        // Rows are appended in page order; a page whose row comes back later takes its place
        // in a whole rebuild.
        for (size_t next = slot + 1; next < pages_.size(); ++next) {
            // If pages 1 and 3 have rows and page 2 gains its first link, appending would put it
            // below page 3, so everything is rebuilt. During a fill no later record exists yet, so
            // this cannot recurse.
            if (pages_[next]->item.IsOk()) {
                Fill();
                // Fill has destroyed the record this reference names; nothing may touch it after
                // that call.
                return;
            }
        }
        const wxString text = ToWxString(Localization::LoadText(kPageText)) +
                              wxString::Format(wxS("%d"), record.index + 1);
        record.item = window_->AddRow(wxDataViewItem(), text, kPageIcon, true,
                                      new RowTag(RowKind::Page, slot, 0));
    }
    for (const std::shared_ptr<Core::LinkAnnotation>& link : annotations.GetLinks()) {
        // Deleted links take no position: when the first of two is deleted, the second gets
        // linkSlot 0. A linkSlot is therefore no index into GetLinks.
        if (link == nullptr || link->IsDeleted())
            continue;
        auto entry = std::make_unique<LinkRecord>();
        entry->link = link;
        const size_t linkSlot = record.links.size();
        entry->item = window_->AddRow(record.item, ToWxString(Localization::LoadText(kLinkText)),
                                      kLinkIcon, true, new RowTag(RowKind::Link, slot, linkSlot));
        if (const std::shared_ptr<Core::PDFActionTree>& actions = link->GetActionTree()) {
            entry->actionsChanged = actions->ConnectChanged(
                [this, slot, linkSlot] { OnActionsChanged(slot, linkSlot); });
        }
        // Stored before its action rows are built, because BuildActionRows finds the record
        // through pages_. The entry pointer is empty after the move, hence back() below.
        record.links.push_back(std::move(entry));
        BuildActionRows(slot, linkSlot);
        if (const std::shared_ptr<Core::CPDF_Destination>& destination = link->GetDestination()) {
            window_->AddRow(record.links.back()->item,
                            ToWxString(DestinationText(destination->GetKind())), -1, false,
                            new RowTag(RowKind::Destination, slot, linkSlot));
        }
    }
}

void LinksView::OnLinksChanged(size_t pageIndex) {
    // The signal can arrive after the window has gone, as DestroyWindow leaves the records and
    // their connections in place.
    if (window_ == nullptr || pageIndex >= pages_.size())
        return;
    BuildPage(*pages_[pageIndex]);
}

void LinksView::OnActionsChanged(size_t pageIndex, size_t linkIndex) {
    if (window_ == nullptr || pageIndex >= pages_.size() ||
        linkIndex >= pages_[pageIndex]->links.size())
        return;
    // The rows of the link's page again: the control knows the rows below a link only once it
    // was shown expanded, and cannot take the removal of rows it does not know.
    BuildPage(*pages_[pageIndex]);
}

// Lists only the direct children of the tree's root; actions nested below them get no rows. The
// link and its page record must already be in place.
void LinksView::BuildActionRows(size_t pageIndex, size_t linkIndex) {
    LinkRecord& record = *pages_[pageIndex]->links[linkIndex];
    const std::shared_ptr<Core::LinkAnnotation> link = record.link.lock();
    if (link == nullptr || link->GetActionTree() == nullptr)
        return;
    for (const Core::PDFActionTree::Node* node =
             link->GetActionTree()->GetTree().GetRoot()->GetFirstChild();
         node != nullptr; node = node->GetNext()) {
        const std::shared_ptr<Core::PDFAction>& action = node->GetPayload();
        window_->AddRow(record.item,
                        ToWxString(ActionText(action == nullptr ? 0 : action->GetKind())),
                        kActionIcon, false, new RowTag(RowKind::Action, pageIndex, linkIndex));
    }
}

std::u16string LinksView::ActionText(int32_t kind) {
    // By the action kinds' codes.
    static constexpr uint32_t kTexts[] = {0,    5576, 5577, 5578, 5574, 5579, 5555,
                                          5580, 5581, 5582, 5583, 5585, 5584, 5586,
                                          7300, 5587, 5588, 5588, 5589};
    // Kinds 1 to 18 have a text: kind 4 gives 5574, and 16 and 17 share 5588. Entry 0 only fills
    // the place so that the kind can be the index; 0, negative and larger kinds give an empty
    // string.
    if (kind < 1 || kind >= static_cast<int32_t>(std::size(kTexts)))
        return std::u16string();
    return Localization::LoadText(kTexts[kind]);
}

std::u16string LinksView::DestinationText(int32_t kind) {
    static constexpr const char16_t* kSuffixes[] = {u" : XYZ",   u" : Fit",  u" : FitH",
                                                    u" : FitV",  u" : FitR", u" : FitB",
                                                    u" : FitBH", u" : FitBV"};
    std::u16string text = u"Destination";
    // Kind 0 gives "Destination : XYZ" and kind 7 " : FitBV" at the end; any other value leaves
    // the bare word.
    if (kind >= 0 && kind < static_cast<int32_t>(std::size(kSuffixes)))
        text += kSuffixes[kind];
    return text;
}

void LinksView::ShowPage(int32_t pageIndex) {
    const std::shared_ptr<DocumentController> controller = GetController();
    BaseDocumentView* view = controller == nullptr ? nullptr : controller->GetView();
    PDFDocument* document = controller == nullptr ? nullptr : controller->GetDocument();
    // The range is tested against the document as it is now, since the row may come from an
    // earlier page count.
    if (view == nullptr || document == nullptr || pageIndex < 0 ||
        pageIndex >= document->GetPageCount())
        return;
    // The view counts pages from one: index 2 goes to page 3.
    view->GoToPage(static_cast<uint32_t>(pageIndex) + 1);
}

// Finds the on-screen object that belongs to this very link by comparing addresses. Null means
// there is no view or the view holds no object for the link at the moment.
GUIAnnotation* LinksView::FindGUILink(const Core::LinkAnnotation& link) const {
    const std::shared_ptr<DocumentController> controller = GetController();
    BaseDocumentView* view = controller == nullptr ? nullptr : controller->GetView();
    if (view == nullptr)
        return nullptr;
    for (const std::shared_ptr<GUIAnnotation>& object : view->GetLinkAnnotations().GetObjects()) {
        if (object != nullptr && object->GetAnnotation().get() == &link)
            return object.get();
    }
    return nullptr;
}

void LinksView::ShowLink(int32_t pageIndex, const std::shared_ptr<Core::LinkAnnotation>& link) {
    // The page comes first, so its layout can create the link's on-screen object that is looked up
    // next.
    ShowPage(pageIndex);
    if (link == nullptr)
        return;
    const std::shared_ptr<DocumentController> controller = GetController();
    auto* view =
        dynamic_cast<DocumentView*>(controller == nullptr ? nullptr : controller->GetView());
    if (view == nullptr)
        return;
    if (GUIAnnotation* found = FindGUILink(*link)) {
        view->EditLink(*found);
        return;
    }
    // The page's links come with its layout: the selection waits for it.
    std::weak_ptr<Core::LinkAnnotation> weak = link;
    // Weak references, so that the waiting call neither keeps the link or controller alive nor
    // uses them once they are gone.
    std::weak_ptr<DocumentController> owner = controller;
    view->CallAfter([this, weak, owner] {
        const std::shared_ptr<DocumentController> alive = owner.lock();
        const std::shared_ptr<Core::LinkAnnotation> target = weak.lock();
        // The view is asked for again instead of captured, as the controller may hold another one
        // by then. There is one retry only: if the object is still not found, nothing is selected.
        auto* shown = dynamic_cast<DocumentView*>(alive == nullptr ? nullptr : alive->GetView());
        if (shown == nullptr || target == nullptr)
            return;
        if (GUIAnnotation* found = FindGUILink(*target))
            shown->EditLink(*found);
    });
}

// Returns the rows depth first with pages at depth 0, links at 1, and actions and destinations at
// 2. Collapsed rows are included, since the walk follows the store and not what is open on screen.
std::vector<LinksView::ShownRow> LinksView::GetShownRows() const {
    std::vector<ShownRow> rows;
    if (window_ == nullptr)
        return rows;
    EnsureFilled();
    // Held in a std::function because the lambda has to call itself by name.
    std::function<void(const wxDataViewItem&, int)> walk = [&](const wxDataViewItem& parent,
                                                               int depth) {
        const int count = window_->GetChildCount(parent);
        for (int i = 0; i < count; ++i) {
            const wxDataViewItem item = window_->GetNthChild(parent, static_cast<unsigned>(i));
            const auto* tag = dynamic_cast<RowTag*>(window_->GetItemData(item));
            rows.push_back({depth, tag == nullptr ? RowKind::Action : tag->kind,
                            FromWxString(window_->GetItemText(item))});
            walk(item, depth + 1);
        }
    };
    // An invalid item stands for the invisible root, whose children are the page rows.
    walk(wxDataViewItem(), 0);
    return rows;
}

void LinksView::ExpandAll() {
    if (window_ == nullptr)
        return;
    EnsureFilled();
    for (const auto& page : pages_) {
        // Pages without links have a record but no row to expand.
        if (!page->item.IsOk())
            continue;
        // The page is opened before its links, whose rows lie below it.
        window_->Expand(page->item);
        for (const auto& link : page->links)
            window_->Expand(link->item);
    }
}

namespace {

// The n-th row of the tree, depth first.
wxDataViewItem NthRow(wxDataViewTreeCtrl& tree, size_t wanted) {
    size_t seen = 0;
    wxDataViewItem found;
    std::function<bool(const wxDataViewItem&)> walk = [&](const wxDataViewItem& parent) {
        const int count = tree.GetChildCount(parent);
        for (int i = 0; i < count; ++i) {
            const wxDataViewItem item = tree.GetNthChild(parent, static_cast<unsigned>(i));
            // Compares before counting, so the first row is 0: in Page 1, Link, Destination, a
            // wanted 2 gives the Destination row. The true result then ends the walk on every
            // level.
            if (seen++ == wanted) {
                found = item;
                return true;
            }
            if (walk(item))
                return true;
        }
        return false;
    };
    walk(wxDataViewItem());
    // Still invalid if the tree has too few rows; callers test it with IsOk.
    return found;
}

}  // namespace

// Acts on the row directly, without moving the selection. True means the row exists, not that a
// page was shown: action and destination rows give true as well.
bool LinksView::ClickRow(size_t row) {
    if (window_ == nullptr)
        return false;
    EnsureFilled();
    const wxDataViewItem item = NthRow(*window_, row);
    if (!item.IsOk())
        return false;
    window_->Act(item);
    return true;
}

// Moves the selection to the row and scrolls to it, using the same depth-first numbering as
// ClickRow. False means no window or no such row.
bool LinksView::SelectRow(size_t row) {
    if (window_ == nullptr)
        return false;
    EnsureFilled();
    const wxDataViewItem item = NthRow(*window_, row);
    if (!item.IsOk())
        return false;
    window_->Select(item);
    window_->EnsureVisible(item);
    return true;
}
