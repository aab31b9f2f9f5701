#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "app/dialogs/skin_dialog/skin_control_dialog.h"
#include "app/panes/docking/pane_manager.h"
#include "app/panes/search_pane/search_hit_store.h"
#include "app/panes/search_pane/search_report_relay.h"
#include "app/panes/tree_view/default_tree_controller.h"
#include "app/panes/tree_view/tree_node_data.h"
#include "app/shell/ui_images/smart_bitmap.h"
#include "engine/document/model/search_result.h"

class CTextProgressCtrl;
class DocumentView;
class TreeView;
class UnborderButton;
class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;
namespace Core {
class Document;
}

// The search pane: searches the active document's text for a string, shows the progress page by
// page and lists every search as a group (the document's file name and the text) holding its
// summary and its hits, the found text in bold. Selecting a hit brings its document to the
// front and selects the hit there.
//
// A group's hits are no nodes of the result tree: the group keeps them compact (their places
// in the text, SearchHitStore) and the tree view asks for their rows one by one, each row's
// label made again from the document's text when it is shown. A hit is current while the
// document's caret has not dropped its search results since the search began.
//
// The search runs on the document caret's thread, which reports to the pane's relay: the page
// progress, the hits (gathered, so that a stream of hits paints once per batch) and the end come
// to the GUI thread by CallAfter, each with the id of its search, so that a report of a search
// already ended or whose group is gone is dropped. The thread never waits for the GUI thread,
// so stopping (which waits for the thread) cannot deadlock.
class SearchPaneView : public SkinControlDialog, public SearchPane {
public:
    using Node = DefaultTreeController::Node;
    using ResultTree = DefaultTreeController::Tree;

    // Control ids.
    static constexpr int kTreeId = 4401;
    static constexpr int kNewSearchId = 4402;
    static constexpr int kEditId = 4403;
    static constexpr int kClearId = 4405;
    static constexpr int kStopId = 4407;
    static constexpr int kProgressId = 4408;
    static constexpr int kResultsLabelId = 4410;
    static constexpr int kCaseId = 4411;
    static constexpr int kMargin = 11;
    static constexpr int kGap = 8;
    static constexpr size_t kMaxText = 128;

    // The rows' item classes.
    class TreeItem : public TreeNodeData {
    public:
        // 0 document, 1 hit, 2 summary.
        virtual int GetKind() const = 0;
    };
    class SearchInfoTreeItem : public TreeItem {
    public:
        explicit SearchInfoTreeItem(std::u16string text) : text_(std::move(text)) {}
        const SmartBitmap* GetImage() override;
        std::u16string GetText() override { return text_; }
        int GetKind() const override { return 2; }

    private:
        std::u16string text_;
    };
    class DocumentTreeItem : public TreeItem {
    public:
        const SmartBitmap* GetImage() override;
        std::u16string GetText() override { return text_; }
        int GetKind() const override { return 0; }
        void AppendText(const std::u16string& text) { text_ += text; }
        DocumentView* GetView() const noexcept { return view_; }
        void SetView(DocumentView* view) noexcept { view_ = view; }
        // The search that filled the group.
        uint64_t GetSearchId() const noexcept { return searchId_; }
        void SetSearchId(uint64_t id) noexcept { searchId_ = id; }
        // The document searched, its caret's result generation when the search began, and
        // the text searched for.
        void SetSearched(const Core::Document* document, uint64_t generation, std::u16string text) {
            document_ = document;
            generation_ = generation;
            searchText_ = std::move(text);
        }
        const Core::Document* GetDocument() const noexcept { return document_; }
        uint64_t GetGeneration() const noexcept { return generation_; }
        const std::u16string& GetSearchText() const noexcept { return searchText_; }
        SearchHitStore& GetHits() noexcept { return hits_; }
        const SearchHitStore& GetHits() const noexcept { return hits_; }

    private:
        std::u16string text_;
        DocumentView* view_ = nullptr;
        uint64_t searchId_ = 0;
        const Core::Document* document_ = nullptr;
        uint64_t generation_ = 0;
        std::u16string searchText_;
        SearchHitStore hits_;
    };

    explicit SearchPaneView(wxWindow* parent);
    ~SearchPaneView() override;

    // The search pane's operations.
    void StartSearch();
    void StopSearch() override;
    void ClearResults();
    void RemoveDocumentResults(const DocumentView* view) override;
    void ReloadImages();
    void ActivateSelection();
    void UpdateTexts();
    void UpdateDialogFont() override;
    void ArrangeControls(bool running);
    // Widens a button whose text needs more than its width and sets the pane's smallest width.
    void FitButtonsToTheirTexts();

    // A row's label and picture, as the tree shows them.
    std::u16string GetText(TreeNode row);
    const SmartBitmap* GetImage(TreeNode row);
    // The hit rows of a group: how many, the row of one (null past the last), and where the hit
    // of a row starts and ends (none for a row that is no hit).
    size_t GetHitCount(const Node* group) const;
    TreeNode GetHitRow(const Node* group, size_t index) const;
    std::optional<SearchHitStore::Place> GetHitPlace(TreeNode row) const;
    // Whether the hit of the row still fits its document's text.
    bool IsHitCurrent(TreeNode row) const;

    // The summary of the running search: the number and text 4504, or text 4505 with the
    // searched text quoted; a stopped search says so after it (text 5307).
    std::u16string BuildSummaryText(bool stopped = false) const;

    bool IsRunning() const noexcept { return runningNode_ != nullptr; }
    Node* GetRoot() const { return resultTree_.GetRoot(); }
    TreeView* GetTree() const noexcept { return treeView_; }
    wxTextCtrl* GetSearchEdit() const noexcept { return searchEdit_; }
    wxCheckBox* GetCaseBox() const noexcept { return caseBox_; }
    wxButton* GetNewSearchButton() const noexcept { return newSearch_; }
    wxButton* GetClearButton() const noexcept { return clear_; }
    CTextProgressCtrl* GetProgressBar() const noexcept { return progressBar_; }
    UnborderButton* GetStopButton() const noexcept { return stopButton_; }
    wxStaticText* GetResultsLabel() const noexcept { return resultsLabel_; }
    // Hit batches handed to the GUI thread since creation.
    int GetHitBatches() const noexcept { return hitBatches_; }
    // The progress texts the running or last search showed, in order.
    const std::vector<wxString>& GetShownProgress() const noexcept { return shownProgress_; }
    const SearchReportRelay& GetRelay() const noexcept { return relay_; }

private:
    // The result tree's controller: the rows' own texts and pictures, selections and clicks
    // handed to the pane.
    // The tree's nodes are the groups and their summaries; the hit rows come from the groups'
    // stores, each an odd handle that names its search and its index.
    class Controller : public DefaultTreeController {
    public:
        explicit Controller(SearchPaneView& pane) : pane_(pane) {}
        void ReloadImages() override { pane_.ReloadImages(); }
        void ActivateSelection() override { pane_.ActivateSelection(); }
        void OnSelectionChanged(TreeNode) override { pane_.ActivateSelection(); }
        void OnItemClick(TreeNode) override { pane_.ActivateSelection(); }
        TreeNode GetParent(TreeNode row) override;
        TreeNode GetPrevVisible(TreeNode row) override;
        TreeNode GetNextVisible(TreeNode row) override;
        int GetVisibleCount() override;
        TreeNode GetPrevSibling(TreeNode row) override;
        TreeNode GetNextSibling(TreeNode row) override;
        bool HasChildren(TreeNode row) override;
        int GetLevel(TreeNode row) override;
        const SmartBitmap* GetImage(TreeNode row) override { return pane_.GetImage(row); }
        std::u16string GetText(TreeNode row) override { return pane_.GetText(row); }
        bool IsExpanded(TreeNode row) override;
        void Expand(TreeNode row) override;
        void Collapse(TreeNode row) override;

    private:
        // The last row of the group as shown (the group itself when it is closed).
        TreeNode LastRowOf(Node* group);
        SearchPaneView& pane_;
    };
    struct HitRow {
        Node* group;
        size_t index;
    };
    static bool IsHitHandle(TreeNode row) noexcept {
        return (reinterpret_cast<uintptr_t>(row) & 1u) != 0;
    }
    // The group and index of a hit row, when the row is one and its group still holds it.
    std::optional<HitRow> FindHit(TreeNode row) const;
    static TreeNode HandleOf(const DocumentTreeItem& group, size_t index) noexcept;
    DocumentTreeItem* GroupItem(const Node* group) const;
    // The label of a hit: kept from its search, made once from the text and remembered, or,
    // while the text cannot be read (a search of its document runs, or it changed), the
    // searched text in bold.
    std::u16string HitLabel(const HitRow& hit);
    // Gives up the oldest pages loaded for labels, keeping at most `keep`.
    void ReleaseLabelPages(size_t keep);

    void OnStopButton();
    void OnTextChanged();
    void OnSizeEvent(wxSizeEvent& event);
    void OnFocus(wxFocusEvent& event);
    // GUI thread, from the handed-over reports.
    void AddResults();
    // Appends the hits of the search to its group, those on pages up to `lastPage` (from 0)
    // when one is given; whether any was added.
    bool AppendHits(Node* group, uint64_t searchId, std::optional<int32_t> lastPage = {});
    void ShowPage(uint64_t searchId, int32_t pageIndex, int percent, int pageCount);
    // The end of the search; a stopped one keeps what was found up to the page it showed.
    void FinishSearch(uint64_t searchId, bool stopped = false);
    // Takes the group's hits on pages after `lastPage` (from 0) out of the tree.
    void DropHitsAfter(Node* group, int32_t lastPage);
    // The rows the view holds no longer name hits that went.
    void ForgetRows();
    // The group of the search, when it is still in the tree.
    Node* FindGroup(uint64_t searchId) const;

    Node* runningNode_ = nullptr;
    TreeView* treeView_ = nullptr;
    mutable ResultTree resultTree_;
    std::shared_ptr<Controller> controller_;
    wxTextCtrl* searchEdit_ = nullptr;
    wxCheckBox* caseBox_ = nullptr;
    wxButton* newSearch_ = nullptr;
    wxButton* clear_ = nullptr;
    wxStaticText* resultsLabel_ = nullptr;
    CTextProgressCtrl* progressBar_ = nullptr;
    UnborderButton* stopButton_ = nullptr;
    int hitCount_ = 0;
    int hitBatches_ = 0;
    std::vector<wxString> shownProgress_;
    // The page (from 0) the progress of the running search showed last.
    int32_t shownPage_ = 0;
    SearchReportRelay relay_;
    // Labels made from the text, by row; a bounded number.
    std::unordered_map<TreeNode, std::u16string> labels_;
    // Pages loaded to make labels, oldest first, and their documents.
    std::deque<std::pair<const Core::Document*, int32_t>> labelPages_;
    boost::signals2::scoped_connection languageConnection_;
};
