/*
 * Runs text searches from a side pane and presents their hits as tree rows made on demand.
 * StartSearch adds a group and starts the document's caret; relay reports then reach ShowPage,
 * AddResults and FinishSearch, which fill the group and put a summary on top. The controller walks
 * two kinds of row, real nodes and odd-numbered hit handles, and FindHit turns a handle back into
 * a group and an index. runningNode_ and the relay's running id together mark a search as live, so
 * both are set before the caret starts and cleared in StopSearch.
 */
#include "app/panes/search_pane/search_pane_view.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/commands/buttons/unborder_button.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/progress_dialog/text_progress_ctrl.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/tree_view/tree_view.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"
#include "common/system/system_helpers.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/text/rtf/rtf_builder.h"
#include "vorla_version.h"

namespace {

// The pictures of the three kinds, shared by every item; the summary's is never loaded.
SmartBitmap& DocumentImage() {
    // Made on first use and never replaced: ReloadImages loads new contents into the same object,
    // so a pointer handed out by GetImage keeps pointing at the current picture.
    static SmartBitmap picture;
    return picture;
}
SmartBitmap& ResultImage() {
    static SmartBitmap picture;
    return picture;
}
SmartBitmap& SearchInfoImage() {
    static SmartBitmap picture;
    return picture;
}

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

wxBitmap StopPicture() {
    SmartBitmap picture;
    picture.LoadResource(4501, u"PNG");
    return picture.GetHBITMAP();
}

// The engine document a view shows, when it is loaded.
Core::Document* LoadedDocument(DocumentView* view) {
    // No view, no document and a document not yet loaded all give null, so callers need a single
    // test before they touch the caret or the pages.
    if (view == nullptr)
        return nullptr;
    Core::Document* document = view->GetEngineDocument();
    return document != nullptr && document->IsLoaded() ? document : nullptr;
}

// Refreshed when the relay reports for the running search and once more in StopSearch, so its
// state follows the search's beginning and end.
constexpr uint32_t kPageNumberCommand = 2612;
// Labels remembered, and pages kept loaded for them: more than a screen of rows.
constexpr size_t kLabels = 1024;
constexpr size_t kLabelPages = 4;

}  // namespace

const SmartBitmap* SearchPaneView::SearchInfoTreeItem::GetImage() {
    return &SearchInfoImage();
}

const SmartBitmap* SearchPaneView::DocumentTreeItem::GetImage() {
    return &DocumentImage();
}

// ---- The hit rows

namespace {

// The label of a hit whose text cannot be read: the text searched for, bold.
std::u16string SearchedTextLabel(const SearchPaneView::DocumentTreeItem& group) {
    // Searching for fox gives {\b fox}. The text is escaped because a brace or backslash typed by
    // the user would otherwise be read as markup.
    std::u16string label = u"{\\b ";
    Core::RTFBuilder::EscapeSpecialChars(group.GetSearchText(), label);
    return label + u"}";
}

}  // namespace

// Packs a hit into a pointer-sized value: bit 0 is set, bits 1 to 32 hold the index and the bits
// from 33 up the search id. Search 3, index 5 gives 0x600000000 | 0xA | 1 = 0x60000000B. Node
// addresses are even through alignment, so the low bit alone tells the two apart. The layout needs
// 64-bit pointers, an index below 2^32 and an id below 2^31. The value must never be dereferenced.
TreeNode SearchPaneView::HandleOf(const DocumentTreeItem& group, size_t index) noexcept {
    return reinterpret_cast<TreeNode>(static_cast<uintptr_t>(group.GetSearchId() << 33) |
                                      (static_cast<uintptr_t>(index) << 1) | 1u);
}

// Null for a null group and for a node with another payload, such as a summary, so callers may
// pass any node.
SearchPaneView::DocumentTreeItem* SearchPaneView::GroupItem(const Node* group) const {
    return group != nullptr ? dynamic_cast<DocumentTreeItem*>(group->GetPayload().get()) : nullptr;
}

// Undoes HandleOf: 0x60000000B gives search 3 (value >> 33) and index 5 (the next 32 bits). The
// group is looked up by id each time and the index checked against the present count, so a handle
// that outlived its group or its hit yields nothing instead of a dangling reference.
std::optional<SearchPaneView::HitRow> SearchPaneView::FindHit(TreeNode row) const {
    if (!IsHitHandle(row))
        return std::nullopt;
    const auto value = reinterpret_cast<uintptr_t>(row);
    Node* group = FindGroup(value >> 33);
    const size_t index = (value >> 1) & 0xFFFFFFFFu;
    const DocumentTreeItem* item = GroupItem(group);
    if (item == nullptr || index >= item->GetHits().GetCount())
        return std::nullopt;
    return HitRow{group, index};
}

size_t SearchPaneView::GetHitCount(const Node* group) const {
    const DocumentTreeItem* item = GroupItem(group);
    return item != nullptr ? item->GetHits().GetCount() : 0;
}

// The null past the last hit is what the controller's walks rely on to see that a group's hits are
// over; they ask for index + 1 without checking the count first.
TreeNode SearchPaneView::GetHitRow(const Node* group, size_t index) const {
    const DocumentTreeItem* item = GroupItem(group);
    return item != nullptr && index < item->GetHits().GetCount() ? HandleOf(*item, index) : nullptr;
}

std::optional<SearchHitStore::Place> SearchPaneView::GetHitPlace(TreeNode row) const {
    const std::optional<HitRow> hit = FindHit(row);
    if (!hit)
        return std::nullopt;
    return GroupItem(hit->group)->GetHits().GetPlace(hit->index);
}

// Compares three things: the view still has a loaded document, it is the very one searched, and
// the caret's result generation equals the one stored by StartSearch. Only pointers are compared
// for the document, so the stored one is never dereferenced.
bool SearchPaneView::IsHitCurrent(TreeNode row) const {
    const std::optional<HitRow> hit = FindHit(row);
    if (!hit)
        return false;
    const DocumentTreeItem* item = GroupItem(hit->group);
    Core::Document* document = LoadedDocument(item->GetView());
    return document != nullptr && document == item->GetDocument() &&
           document->GetCaret().GetSearchResultsGeneration() == item->GetGeneration();
}

// Tries the cheapest source first: the label kept by the store, then the one remembered in
// labels_, then the document's text. A remembered label is returned without asking whether the hit
// is still current.
std::u16string SearchPaneView::HitLabel(const HitRow& hit) {
    DocumentTreeItem* group = GroupItem(hit.group);
    const SearchHitStore& hits = group->GetHits();
    if (std::optional<std::u16string> kept = hits.GetKeptLabel(hit.index))
        return *kept;
    const TreeNode row = HandleOf(*group, hit.index);
    if (const auto found = labels_.find(row); found != labels_.end())
        return found->second;
    Core::Document* document = LoadedDocument(group->GetView());
    const bool readable = document != nullptr && document == group->GetDocument() &&
                          !document->GetCaret().IsSearching() && IsHitCurrent(row);
    if (!readable)
        return SearchedTextLabel(*group);
    Core::PageRepository& pages = document->GetPageRepository();
    // Notes which pages were loaded before the text is read. Comparing with the state afterwards
    // shows which pages were loaded for this label alone; pages others had loaded must not be
    // queued for unloading.
    std::vector<bool> loadedBefore(pages.GetCount());
    for (size_t index = 0; index < loadedBefore.size(); ++index) {
        const Core::Page* page = pages.FindMade(static_cast<int64_t>(index));
        loadedBefore[index] = page != nullptr && page->IsLoaded();
    }
    const SearchHitStore::Place place = hits.GetPlace(hit.index);
    Core::SearchResult result;
    result.start = Core::TextLocation(&pages, place.start);
    result.end = Core::TextLocation(&pages, place.end);
    std::u16string label;
    try {
        Core::CCaret::FillSearchTexts(result);
        label = SearchHitStore::LabelOf(result);
    } catch (const std::exception&) {
        label = SearchedTextLabel(*group);
    }
    // The pages read for it go again, a few at a time: the rows on the screen share them.
    for (size_t index = 0; index < loadedBefore.size(); ++index) {
        const Core::Page* page = pages.FindMade(static_cast<int64_t>(index));
        // Only pages that went from not loaded to loaded are queued. With pages 2 and 3 loaded
        // before and 2, 3 and 4 after, page 4 alone is added.
        if (!loadedBefore[index] && page != nullptr && page->IsLoaded())
            labelPages_.emplace_back(document, static_cast<int32_t>(index));
    }
    ReleaseLabelPages(kLabelPages);
    // All labels go at once when the limit is reached, which bounds the map without tracking their
    // age. Rows still on the screen are simply made again.
    if (labels_.size() >= kLabels)
        labels_.clear();
    labels_.emplace(row, label);
    return label;
}

// Takes entries from the front, so the page loaded longest ago goes first. With six queued and
// `keep` 4, the first two are handled. An entry leaves the queue before the checks, so one that is
// skipped is not tried again.
void SearchPaneView::ReleaseLabelPages(size_t keep) {
    while (labelPages_.size() > keep) {
        const auto [document, index] = labelPages_.front();
        labelPages_.pop_front();
        // A document whose groups are gone may be gone too: only one that still has a group is
        // touched.
        Core::Document* shown = nullptr;
        // The queued pointer is only compared here. A group that names the same document, and
        // whose view still has it loaded, proves that it may be used.
        for (Node* node = GetRoot()->GetFirstChild(); node != nullptr && shown == nullptr;
             node = node->GetNext()) {
            const DocumentTreeItem* item = GroupItem(node);
            if (item != nullptr && item->GetDocument() == document &&
                LoadedDocument(item->GetView()) == document)
                shown = LoadedDocument(item->GetView());
        }
        // A page is left alone while a search of its document runs, since the search thread may be
        // reading it.
        if (shown == nullptr || shown->GetCaret().IsSearching())
            continue;
        Core::Page* page = shown->GetPageRepository().FindMade(index);
        // One that came on the screen meanwhile is the window's; a changed one keeps its change.
        if (page != nullptr && page->IsLoaded() && !page->IsModified() && !page->IsVisible())
            page->Unload(false);
    }
}

// Call this after groups have been unlinked: the view may hold a node or a handle of a removed
// group as its first visible or selected row.
void SearchPaneView::ForgetRows() {
    labels_.clear();
    treeView_->SetFirstVisible(nullptr);
    treeView_->SelectItem(nullptr);
}

// ---- The controller: group nodes, summary nodes and hit rows

TreeNode SearchPaneView::Controller::GetParent(TreeNode row) {
    if (const auto hit = pane_.FindHit(row))
        return hit->group;
    return IsHitHandle(row) ? nullptr : DefaultTreeController::GetParent(row);
}

// Gives the row just above the next group: the last hit, or the summary when there are no hits, or
// the group itself when it is closed or empty.
TreeNode SearchPaneView::Controller::LastRowOf(Node* group) {
    if (!IsExpanded(group))
        return group;
    if (const size_t hits = pane_.GetHitCount(group); hits > 0)
        return pane_.GetHitRow(group, hits - 1);
    return group->GetLastChild() != nullptr ? group->GetLastChild() : group;
}

// The order within an open group is group, summary, hits. For a group with a summary and two hits
// the walk goes group, summary, hit 0, hit 1, next group. While the search runs there is no
// summary yet, and the walk goes from the group straight to hit 0. GetPrevVisible must mirror this
// order exactly.
TreeNode SearchPaneView::Controller::GetNextVisible(TreeNode row) {
    Node* group = nullptr;
    if (const auto hit = pane_.FindHit(row)) {
        if (TreeNode next = pane_.GetHitRow(hit->group, hit->index + 1))
            return next;
        group = hit->group;
    } else if (IsHitHandle(row) || row == nullptr) {
        return nullptr;
    } else {
        Node* node = NodeOf(row);
        if (node->GetParent() == pane_.GetRoot()) {
            if (IsExpanded(node)) {
                if (node->GetFirstChild() != nullptr)
                    return node->GetFirstChild();
                if (TreeNode first = pane_.GetHitRow(node, 0))
                    return first;
            }
            return node->GetNext();
        }
        // The summary: the hits follow it.
        group = node->GetParent();
        if (TreeNode first = pane_.GetHitRow(group, 0))
            return first;
    }
    return group != nullptr ? group->GetNext() : nullptr;
}

// Walks the order of GetNextVisible backwards. Hit 0 leads to the summary, or to the group while
// there is none; a group leads to the last shown row of the group before it.
TreeNode SearchPaneView::Controller::GetPrevVisible(TreeNode row) {
    if (const auto hit = pane_.FindHit(row)) {
        if (hit->index > 0)
            return pane_.GetHitRow(hit->group, hit->index - 1);
        return hit->group->GetFirstChild() != nullptr ? hit->group->GetFirstChild() : hit->group;
    }
    if (IsHitHandle(row) || row == nullptr)
        return nullptr;
    Node* node = NodeOf(row);
    if (node->GetParent() != pane_.GetRoot())
        return node->GetParent();
    Node* previous = node->GetPrev();
    return previous != nullptr ? LastRowOf(previous) : nullptr;
}

// Must agree with the rows GetNextVisible visits: an open group with a summary and 200 hits counts
// 202, a closed one counts 1. Hits are added as a number, not walked, and the sum is capped to fit
// the int returned.
int SearchPaneView::Controller::GetVisibleCount() {
    size_t count = 0;
    for (Node* group = pane_.GetRoot()->GetFirstChild(); group != nullptr;
         group = group->GetNext()) {
        ++count;
        if (IsExpanded(group)) {
            for (Node* child = group->GetFirstChild(); child != nullptr; child = child->GetNext())
                ++count;
            count += pane_.GetHitCount(group);
        }
    }
    return static_cast<int>(std::min<size_t>(count, INT32_MAX));
}

TreeNode SearchPaneView::Controller::GetPrevSibling(TreeNode row) {
    // The summary counts as the sibling before hit 0. Without a summary the result is null, where
    // GetPrevVisible would go on to the group.
    if (const auto hit = pane_.FindHit(row))
        return hit->index > 0 ? pane_.GetHitRow(hit->group, hit->index - 1)
                              : hit->group->GetFirstChild();
    return IsHitHandle(row) ? nullptr : DefaultTreeController::GetPrevSibling(row);
}

TreeNode SearchPaneView::Controller::GetNextSibling(TreeNode row) {
    if (const auto hit = pane_.FindHit(row))
        return pane_.GetHitRow(hit->group, hit->index + 1);
    if (IsHitHandle(row) || row == nullptr)
        return nullptr;
    Node* node = NodeOf(row);
    // The summary is the last real child node, yet hit 0 follows it as a sibling; the tree itself
    // knows nothing of the hits.
    if (node->GetParent() != pane_.GetRoot() && node->GetNext() == nullptr)
        return pane_.GetHitRow(node->GetParent(), 0);
    return node->GetNext();
}

// The hit count has to be asked as well: during a search a group has hits but no child node, and
// would otherwise look like a leaf.
bool SearchPaneView::Controller::HasChildren(TreeNode row) {
    if (IsHitHandle(row) || row == nullptr)
        return false;
    return NodeOf(row)->GetFirstChild() != nullptr || pane_.GetHitCount(NodeOf(row)) > 0;
}

// Hits have no node whose depth could be counted, so their level is fixed: one below their group,
// beside the summary.
int SearchPaneView::Controller::GetLevel(TreeNode row) {
    if (IsHitHandle(row))
        return 1;
    return DefaultTreeController::GetLevel(row);
}

// Hit rows never open. The tag is tested first because an odd handle is no node the base class
// could look into; Expand and Collapse do the same and ignore null too.
bool SearchPaneView::Controller::IsExpanded(TreeNode row) {
    return !IsHitHandle(row) && DefaultTreeController::IsExpanded(row);
}

void SearchPaneView::Controller::Expand(TreeNode row) {
    if (!IsHitHandle(row) && row != nullptr)
        DefaultTreeController::Expand(row);
}

void SearchPaneView::Controller::Collapse(TreeNode row) {
    if (!IsHitHandle(row) && row != nullptr)
        DefaultTreeController::Collapse(row);
}

SearchPaneView::SearchPaneView(wxWindow* parent)
    : SkinControlDialog(parent, wxID_ANY),
      resultTree_(std::shared_ptr<TreeNodeData>()),
      relay_([this](std::function<void()> call) { CallAfter(std::move(call)); },
             SearchReportRelay::Handlers{
                 [this](uint64_t id) {
                     // A report can arrive after its search has ended, since it waits in the event
                     // queue; such a late one leaves the command alone.
                     if (relay_.IsRunning(id))
                         ActionRegistry::Instance().UpdateAction(kPageNumberCommand);
                 },
                 [this](uint64_t id, int32_t page, int percent, int pages) {
                     ShowPage(id, page, percent, pages);
                 },
                 [this] { AddResults(); }, [this](uint64_t id) { FinishSearch(id); }}) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const auto units = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    // wxTE_PROCESS_ENTER is needed for the wxEVT_TEXT_ENTER handler below to be called at all.
    searchEdit_ = new wxTextCtrl(this, kEditId, wxString(), wxDefaultPosition, units(143, 14),
                                 wxTE_PROCESS_ENTER);
    searchEdit_->SetMaxLength(kMaxText);
    caseBox_ = new wxCheckBox(this, kCaseId, Text(4503), wxDefaultPosition, units(144, 10));
    newSearch_ = new wxButton(this, kNewSearchId, Text(240), wxDefaultPosition, units(57, 18));
    clear_ = new wxButton(this, kClearId, Text(241), wxDefaultPosition, units(57, 18));
    resultsLabel_ =
        new wxStaticText(this, kResultsLabelId, Text(242), wxDefaultPosition, units(53, 8));
    progressBar_ = new CTextProgressCtrl(this, kProgressId, wxDefaultPosition, units(99, 14));
    stopButton_ = new UnborderButton(StopPicture());
    stopButton_->Create(this, kStopId, wxString(), wxDefaultPosition, units(17, 16));
    stopButton_->SetButtonStyle(0x46, true);
    treeView_ = new TreeView(this, kTreeId, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    // Hit labels carry bold markup such as {\b fox}, which the tree would otherwise show as plain
    // characters.
    treeView_->SetMarkupLabels(true);
    controller_ = std::make_shared<Controller>(*this);
    controller_->Attach(&resultTree_, treeView_);

    // The control heights are the windows' own: the toolkit's text box may need more.
    for (wxWindow* control : std::initializer_list<wxWindow*>{searchEdit_, caseBox_, newSearch_,
                                                              clear_, resultsLabel_}) {
        const wxSize best = control->GetBestSize();
        const wxSize now = control->GetSize();
        control->SetSize(std::max(now.x, control == resultsLabel_ ? best.x : 0),
                         std::max(now.y, best.y));
    }
    const wxSize stopBest = stopButton_->GetBestSize();
    stopButton_->SetSize(std::max(stopButton_->GetSize().x, stopBest.x),
                         std::max(stopButton_->GetSize().y, stopBest.y));

    // Black text over the bar; the page text, not the percentage.
    progressBar_->SetShowText(0);
    progressBar_->SetPos(0);
    progressBar_->SetTextBkColour(0);

    newSearch_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { StartSearch(); });
    clear_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ClearResults(); });
    stopButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStopButton(); });
    searchEdit_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTextChanged(); });
    // Enter follows the button's state, so it starts nothing while a search runs or the box is
    // empty.
    searchEdit_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
        if (newSearch_->IsEnabled())
            StartSearch();
    });
    Bind(wxEVT_SIZE, &SearchPaneView::OnSizeEvent, this);
    Bind(wxEVT_SET_FOCUS, &SearchPaneView::OnFocus, this);

    UpdateTexts();
    ReloadImages();
    ArrangeControls(false);
    // The connection is a scoped member, so it is cut when the pane is destroyed and the handler
    // cannot run on a pane that is gone.
    languageConnection_ = Localization::ConnectLanguageChanged([this] { UpdateTexts(); });
    PaneManager::Instance().SetSearchPane(this);
}

// Runs while the child controls still exist, which StopSearch needs because it lays them out
// again. The pane takes itself off the manager only if no other pane has been registered since.
SearchPaneView::~SearchPaneView() {
    // No search thread may report to a pane that is gone.
    StopSearch();
    if (PaneManager::Instance().GetSearchPane() == this)
        PaneManager::Instance().SetSearchPane(nullptr);
}

// The order matters: the best sizes depend on the new texts and the font, and the layout places
// the second button by the width of the first.
void SearchPaneView::UpdateTexts() {
    resultsLabel_->SetLabel(Text(242));
    newSearch_->SetLabel(Text(240));
    clear_->SetLabel(Text(241));
    caseBox_->SetLabel(Text(4503));
    UpdateDialogFont();
    FitButtonsToTheirTexts();
    ArrangeControls(IsRunning());
}

void SearchPaneView::FitButtonsToTheirTexts() {
    // The buttons keep their width in dialog units unless their texts need more; the pane is
    // at least as wide as its row of buttons and its check box's text.
    for (wxWindow* button : {static_cast<wxWindow*>(newSearch_), static_cast<wxWindow*>(clear_)}) {
        const wxSize best = button->GetBestSize();
        if (best.x > button->GetSize().x)
            button->SetSize(best.x, button->GetSize().y);
    }
    // With buttons 100 and 110 wide the row is 100 + 8 + 110 = 218, and the smallest width 218 + 2
    // * 11 = 240; a check box needing 230 raises it to 252. The -1 leaves the height free.
    const int row = newSearch_->GetSize().x + kGap + clear_->GetSize().x;
    const int widest = std::max({row, caseBox_->GetBestSize().x, resultsLabel_->GetBestSize().x});
    SetMinSize(wxSize(widest + 2 * kMargin, -1));
}

void SearchPaneView::UpdateDialogFont() {
    SkinControlDialog::UpdateDialogFont();
    if (treeView_ != nullptr) {
        treeView_->UpdateFont();
        treeView_->Refresh();
    }
}

// Stacks the controls from top to bottom, y being the top of the next one, and sets which of them
// can be used. The progress row takes up room only while a search runs; the tree gets whatever
// height is left.
void SearchPaneView::ArrangeControls(bool running) {
    const wxSize client = GetClientSize();
    const int x = kMargin;
    int y = kMargin;
    const int bottom = client.GetHeight() - kMargin;
    // Clamped because a pane narrower than its margins would give a negative width, and wxWidgets
    // gives -1 a meaning of its own.
    const int width = std::max(client.GetWidth() - 2 * kMargin, 0);

    searchEdit_->SetSize(x, y, width, searchEdit_->GetSize().GetHeight());
    searchEdit_->SetEditable(!running);
    y += searchEdit_->GetSize().GetHeight() + kGap;

    caseBox_->SetSize(x, y, width, caseBox_->GetSize().GetHeight());
    caseBox_->Enable(!running);
    y += caseBox_->GetSize().GetHeight() + kGap;

    newSearch_->Move(x, y);
    newSearch_->Enable(!running && !searchEdit_->GetValue().empty());
    clear_->Move(x + newSearch_->GetSize().GetWidth() + kGap, y);
    clear_->Enable(!running);
    y += clear_->GetSize().GetHeight() + kGap;

    if (running) {
        const wxSize stop = stopButton_->GetSize();
        const int hp = progressBar_->GetSize().GetHeight();
        // The bar is centred on the stop button's height and ends one gap before it. With a width
        // of 178 and a button 24 wide, the bar is 178 - 8 - 24 = 146 wide, from 11 to 157, and the
        // button starts at 165.
        progressBar_->SetSize(x, y + stop.GetHeight() / 2 - hp / 2,
                              std::max(width - kGap - stop.GetWidth(), 0), hp);
        stopButton_->Move(x + width - stop.GetWidth(), y);
        y += stop.GetHeight() + kGap;
    }
    progressBar_->Show(running);
    stopButton_->Show(running);

    resultsLabel_->SetSize(x, y, width, resultsLabel_->GetSize().GetHeight());
    y += resultsLabel_->GetSize().GetHeight();

    treeView_->SetSize(x, y, width, std::max(bottom - y, 0));
    wxWindow::Refresh(true);
    treeView_->Refresh();
}

void SearchPaneView::OnSizeEvent(wxSizeEvent& event) {
    event.Skip();
    if (searchEdit_ != nullptr)
        ArrangeControls(IsRunning());
}

void SearchPaneView::OnFocus(wxFocusEvent& event) {
    event.Skip();
    searchEdit_->SetFocus();
    searchEdit_->SelectAll();
    searchEdit_->ShowPosition(searchEdit_->GetLastPosition());
}

// Must apply the same condition as ArrangeControls, so that typing and a new layout never disagree
// about the button.
void SearchPaneView::OnTextChanged() {
    newSearch_->Enable(!IsRunning() && !searchEdit_->GetValue().empty());
}

std::u16string SearchPaneView::GetText(TreeNode row) {
    // The tag is tested before the cast, since a hit handle is no address. A handle whose hit is
    // gone gives an empty label here and no picture in GetImage.
    if (IsHitHandle(row)) {
        const std::optional<HitRow> hit = FindHit(row);
        return hit ? HitLabel(*hit) : std::u16string();
    }
    auto* node = static_cast<Node*>(row);
    auto* item = node != nullptr ? dynamic_cast<TreeItem*>(node->GetPayload().get()) : nullptr;
    return item != nullptr ? item->GetText() : std::u16string();
}

const SmartBitmap* SearchPaneView::GetImage(TreeNode row) {
    if (IsHitHandle(row))
        return FindHit(row) ? &ResultImage() : nullptr;
    auto* node = static_cast<Node*>(row);
    auto* item = node != nullptr ? dynamic_cast<TreeItem*>(node->GetPayload().get()) : nullptr;
    return item != nullptr ? item->GetImage() : nullptr;
}

void SearchPaneView::ReloadImages() {
    DocumentImage().LoadResource(4406, u"PNG");
    ResultImage().LoadResource(4412, u"PNG");
    if (treeView_ != nullptr)
        treeView_->Refresh();
}

// Does nothing while a search runs or when the active view has no loaded document; the item made
// by then is simply dropped, and the tree stays as it was.
void SearchPaneView::StartSearch() {
    if (IsRunning())
        return;
    auto item = std::make_shared<DocumentTreeItem>();
    DocumentView* view = GetActiveDocumentView();
    Core::Document* document = LoadedDocument(view);
    if (document == nullptr)
        return;
    item->SetView(view);
    const std::u16string text = FromWxString(searchEdit_->GetValue());
    std::u16string name;
    if (const auto* pdf = dynamic_cast<const PDFDocument*>(document))
        name = pdf->GetPathName().filename().u16string();
    item->AppendText(name + u" - \"" + text + u"\"");
    // The generation is read before the caret starts. Once the caret's number differs from it,
    // IsHitCurrent turns false for every hit of this group.
    item->SetSearched(document, document->GetCaret().GetSearchResultsGeneration(), text);
    // Earlier groups are closed so that the new one stands out; it opens itself when its first hit
    // arrives.
    for (Node* node = GetRoot()->GetFirstChild(); node != nullptr; node = node->GetNext())
        node->GetPayload()->Collapse();
    item->SetSearchId(relay_.Begin(document->GetPageCount()));
    // From here on IsRunning is true. The id and this node must be in place before the caret
    // starts, because FinishSearch, called below when the start fails, works on both.
    runningNode_ = resultTree_.AppendChild(GetRoot(), std::make_unique<Node>(item));
    hitCount_ = 0;
    shownProgress_.clear();
    shownPage_ = 0;
    progressBar_->SetPos(0);
    progressBar_->SetText(wxString());
    treeView_->Refresh();
    ArrangeControls(true);

    if (!document->GetCaret().StartSearch(text, caseBox_->GetValue(), &relay_)) {
        // The caret is busy: the search ends at once, with its summary.
        FinishSearch(relay_.GetRunningId());
    }
}

void SearchPaneView::ShowPage(uint64_t searchId, int32_t pageIndex, int percent, int pageCount) {
    // Drops a report that was still queued when its search ended; it would otherwise overwrite the
    // progress of a newer search.
    if (!relay_.IsRunning(searchId))
        return;
    const wxString text =
        Text(45) + wxString::Format("%d", pageIndex) + Text(42) + wxString::Format("%d", pageCount);
    shownProgress_.push_back(text);
    // Kept as the cut-off for the stop button: hits that start after this page are removed when
    // the user stops.
    shownPage_ = pageIndex;
    progressBar_->SetText(text);
    progressBar_->SetPos(percent);
}

// Empties the relay's hits even when there is no group to take them, so hits left from an
// abandoned search are thrown away and do not pile up.
bool SearchPaneView::AppendHits(Node* group, uint64_t searchId, std::optional<int32_t> lastPage) {
    bool added = false;
    DocumentTreeItem* item = GroupItem(group);
    for (const SearchReportRelay::Hit& hit : relay_.TakeHits()) {
        if (item == nullptr || hit.result == nullptr || hit.searchId != searchId)
            continue;
        // The page where a hit starts decides: with `lastPage` 3, a hit that begins on page 3 and
        // ends on page 4 stays, and one that begins on page 4 is left out.
        if (lastPage && hit.result->start.GetPageIndex() > *lastPage)
            continue;
        item->Expand();
        item->GetHits().Add(*hit.result);
        ++hitCount_;
        added = true;
    }
    return added;
}

void SearchPaneView::AddResults() {
    // Counts every hand-over, including one whose hits were all dropped.
    ++hitBatches_;
    // One repaint for the whole batch.
    if (AppendHits(runningNode_, relay_.GetRunningId()))
        treeView_->Refresh();
}

void SearchPaneView::OnStopButton() {
    FinishSearch(relay_.GetRunningId(), true);
}

SearchPaneView::Node* SearchPaneView::FindGroup(uint64_t searchId) const {
    for (Node* node = GetRoot()->GetFirstChild(); node != nullptr; node = node->GetNext()) {
        const auto* item = dynamic_cast<const DocumentTreeItem*>(node->GetPayload().get());
        if (item != nullptr && item->GetSearchId() == searchId)
            return node;
    }
    return nullptr;
}

void SearchPaneView::FinishSearch(uint64_t searchId, bool stopped) {
    // An end of a search already ended (the thread's own after the stop button's), or of one
    // whose group is gone, adds nothing.
    if (!relay_.IsRunning(searchId))
        return;
    // Saved first, because StopSearch sets runningNode_ to null.
    Node* group = runningNode_;
    // The thread has to end before the remaining hits are collected, or it could still add some
    // after the count for the summary was taken.
    StopSearch();
    // Hits found before the thread ended still belong to the search; a stopped one ends
    // where the user saw it, though the thread may have gone further before it heard.
    AppendHits(group, searchId, stopped ? std::optional<int32_t>(shownPage_) : std::nullopt);
    if (stopped && group != nullptr)
        DropHitsAfter(group, shownPage_);
    // The group is looked up again by id, and the summary is added only if it is still in the
    // tree. It goes in as first child, where the controller's walks expect it, and its text is
    // built now because hitCount_ is reset below.
    if (DocumentTreeItem* item = group == FindGroup(searchId) ? GroupItem(group) : nullptr) {
        // The labels come from the text from here on.
        item->GetHits().DropLabels();
        resultTree_.InsertFirstChild(
            group, std::make_unique<Node>(
                       std::make_shared<SearchInfoTreeItem>(BuildSummaryText(stopped))));
    }
    treeView_->Refresh();
    hitCount_ = 0;
    // The pages the search read went back to the allocator in pieces: the process gives the
    // room back, as the view does for the pages it lets go.
    SystemHelpers::ReturnFreedMemory();
}

void SearchPaneView::DropHitsAfter(Node* group, int32_t lastPage) {
    // The thread outruns the pane's progress: the hits it listed past the page shown go too.
    DocumentTreeItem* item = GroupItem(group);
    if (item == nullptr)
        return;
    SearchHitStore& hits = item->GetHits();
    // Relies on the hits being stored in page order, since only a prefix is kept. Hits on pages 0,
    // 2, 2 and 5 with `lastPage` 2 give 3 kept, and hitCount_ falls by one.
    const size_t kept = hits.CountUpToPage(lastPage);
    if (kept == hits.GetCount())
        return;
    // The view lets go of a row that goes.
    const auto goes = [&](TreeNode row) {
        const std::optional<HitRow> hit = FindHit(row);
        return hit && hit->group == group && hit->index >= kept;
    };
    // Both checks must come before KeepFirst: afterwards FindHit no longer finds the removed hits,
    // and the view would keep handles that name nothing.
    if (goes(treeView_->GetSelectedItem()))
        treeView_->SelectItem(nullptr);
    if (goes(treeView_->GetFirstVisible()))
        treeView_->SetFirstVisible(nullptr);
    hitCount_ -= static_cast<int>(hits.GetCount() - kept);
    hits.KeepFirst(kept);
}

std::u16string SearchPaneView::BuildSummaryText(bool stopped) const {
    std::u16string text;
    if (hitCount_ > 0) {
        const std::string number = std::to_string(hitCount_);
        // The number consists of ASCII characters only, so each char can be widened to char16_t
        // one by one.
        text = std::u16string(number.begin(), number.end()) + u" " + Localization::LoadText(4504);
    } else {
        // The box still holds the searched text: it cannot be edited during the search, and
        // FinishSearch calls this before the user can type again.
        const std::u16string quoted = u"\"" + FromWxString(searchEdit_->GetValue()) + u"\"";
        text = Localization::LoadText(4505);
        const size_t at = text.find(u"%s");
        // Only the first placeholder is filled, its length being 2; a translation without one is
        // shown as it is.
        if (at != std::u16string::npos)
            text.replace(at, 2, quoted);
    }
    if (stopped)
        text += u" (" + Localization::LoadText(5307) + u")";
    return text;
}

// Ends the search without a summary, which only FinishSearch adds. Calling it with no search
// running has no effect, so the destructor and RemoveDocumentResults can call it unconditionally.
void SearchPaneView::StopSearch() {
    if (runningNode_ == nullptr)
        return;
    const auto* item = dynamic_cast<const DocumentTreeItem*>(runningNode_->GetPayload().get());
    if (Core::Document* document = LoadedDocument(item != nullptr ? item->GetView() : nullptr))
        document->GetCaret().StopSearch();
    // Cleared before the layout and the command update, so that whatever asks IsRunning from there
    // already sees an idle pane. Finishing the id makes reports still queued fail their IsRunning
    // test.
    runningNode_ = nullptr;
    relay_.Finish(relay_.GetRunningId());
    ArrangeControls(false);
    ActionRegistry::Instance().UpdateAction(kPageNumberCommand);
}

void SearchPaneView::ClearResults() {
    if (IsRunning())
        return;
    // Must come before the groups are unlinked: ReleaseLabelPages touches only documents that
    // still have a group, so afterwards no page would be given back.
    ReleaseLabelPages(0);
    while (Node* node = GetRoot()->GetFirstChild())
        resultTree_.Unlink(node);
    ForgetRows();
    treeView_->Refresh();
    SystemHelpers::ReturnFreedMemory();
}

void SearchPaneView::RemoveDocumentResults(const DocumentView* view) {
    // Ends whatever search is running, even one of another document. It comes first because
    // runningNode_ may point at a group that is unlinked below.
    StopSearch();
    // The pages loaded for its labels are the closing document's to let go.
    const Core::Document* closing = LoadedDocument(const_cast<DocumentView*>(view));
    std::erase_if(labelPages_, [&](const auto& page) { return page.first == closing; });
    for (Node* node = GetRoot()->GetFirstChild(); node != nullptr;) {
        // Read before Unlink, after which the node can no longer be asked for its neighbour.
        Node* next = node->GetNext();
        const auto* item = dynamic_cast<const DocumentTreeItem*>(node->GetPayload().get());
        if (item != nullptr && item->GetView() == view)
            resultTree_.Unlink(node);
        node = next;
    }
    ForgetRows();
    treeView_->Refresh();
}

// A hit row brings its document forward and selects the hit; a group row only brings the document
// forward. A cleared selection or a handle whose hit is gone ends here at once.
void SearchPaneView::ActivateSelection() {
    const TreeNode row = treeView_->GetSelectedItem();
    const std::optional<HitRow> hitRow = FindHit(row);
    if (row == nullptr || (IsHitHandle(row) && !hitRow))
        return;
    Node* documentNode = hitRow ? hitRow->group : DefaultTreeController::NodeOf(row);
    if (!hitRow) {
        const auto* item = dynamic_cast<const TreeItem*>(documentNode->GetPayload().get());
        // A summary row does nothing.
        if (item == nullptr || item->GetKind() != 0)
            return;
    }
    const auto* documentItem =
        dynamic_cast<const DocumentTreeItem*>(documentNode->GetPayload().get());
    DocumentView* view = documentItem != nullptr ? documentItem->GetView() : nullptr;
    if (view == nullptr)
        return;
    if (view != GetActiveDocumentView()) {
        // The document's tab comes to the front.
        wxWindow* frame = view->GetParent();
        // The view's frame is expected to be a page of a notebook. If it is not, no tab is
        // switched and the rest still runs.
        if (auto* tabs =
                dynamic_cast<wxAuiNotebook*>(frame != nullptr ? frame->GetParent() : nullptr)) {
            const int page = tabs->GetPageIndex(frame);
            if (page != wxNOT_FOUND)
                tabs->SetSelection(static_cast<size_t>(page));
        }
    }
    if (hitRow) {
        Core::Document* document = LoadedDocument(view);
        if (document == nullptr)
            return;
        // The stored places are positions in the text as it was searched. Once the results were
        // dropped they may point at other text, so a message is shown and the selection stays as
        // it is.
        if (!IsHitCurrent(row)) {
            Message::Show(u"" VORLA_PRODUCT_NAME, Localization::LoadText(4502), 1, 0,
                          wxTheApp->GetTopWindow());
            return;
        }
        auto updateTools = [] {
            for (uint32_t id : {2306u, 2307u, 2308u})
                ActionRegistry::Instance().UpdateAction(id);
        };
        // A hit is shown as a text selection, so the hand mode gives way to text selection; other
        // modes are kept.
        if (view->GetEditMode() == DocumentView::kHand) {
            view->SetEditMode(DocumentView::kSelectText);
            updateTools();
        }
        // The store holds bare places; they become usable locations only when joined with the
        // document's page repository.
        const SearchHitStore::Place place =
            GroupItem(hitRow->group)->GetHits().GetPlace(hitRow->index);
        auto hit = std::make_shared<Core::SearchResult>();
        hit->start = Core::TextLocation(&document->GetPageRepository(), place.start);
        hit->end = Core::TextLocation(&document->GetPageRepository(), place.end);
        document->GetCaret().SelectSearchResult(hit);
        view->ScrollToCaret();
        view->UpdateCaretPosition();
        view->Invalidate();
        // Done after the hit has been selected, because the caret's page, passed on here, is the
        // hit's page only from then on.
        if (view->GetEditMode() == DocumentView::kEdit) {
            // The Edit tool's text block frame goes onto the hit's block.
            view->AttachTextTransformer(*document, document->GetCaret().GetCaretPageIndex(), true);
            updateTools();
        }
    }
    // Switching tabs and selecting in the document may move the focus; it returns to the tree so
    // that the keyboard can go on to the next row.
    treeView_->SetFocus();
}
