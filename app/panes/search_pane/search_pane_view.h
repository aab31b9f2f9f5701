#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "app/dialogs/skin_dialog/skin_control_dialog.h"
#include "app/panes/docking/pane_manager.h"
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

// The search pane: searches the active document's text for a string, shows the progress page by
// page and lists every search as a group (the document's file name and the text) holding its
// summary and its hits, the found text in bold. Selecting a hit brings its document to the
// front and selects the hit there.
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

    private:
        std::u16string text_;
        DocumentView* view_ = nullptr;
        uint64_t searchId_ = 0;
    };
    class SearchResultTreeItem : public TreeItem {
    public:
        const SmartBitmap* GetImage() override;
        // The before text, "{\b ", the found text, "}" and the after text.
        std::u16string GetText() override;
        int GetKind() const override { return 1; }
        void SetResult(std::shared_ptr<Core::SearchResult> result) { result_ = std::move(result); }
        std::shared_ptr<Core::SearchResult> GetResult() const { return result_; }

    private:
        std::shared_ptr<Core::SearchResult> result_;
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
    std::u16string GetText(Node* node);
    const SmartBitmap* GetImage(Node* node);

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
    class Controller : public DefaultTreeController {
    public:
        explicit Controller(SearchPaneView& pane) : pane_(pane) {}
        void ReloadImages() override { pane_.ReloadImages(); }
        void ActivateSelection() override { pane_.ActivateSelection(); }
        void OnSelectionChanged(TreeNode) override { pane_.ActivateSelection(); }
        void OnItemClick(TreeNode) override { pane_.ActivateSelection(); }

    private:
        SearchPaneView& pane_;
    };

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
    boost::signals2::scoped_connection languageConnection_;
};
