#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class DocumentView;
class RecentDocumentsView;
class StubbedDocumentView;
class wxAuiManager;
class wxMouseEvent;
class wxWindow;

// What the pane manager asks of the program-wide search pane.
class SearchPane {
public:
    virtual ~SearchPane() = default;
    // Ends a running search and waits for its thread.
    virtual void StopSearch() = 0;
    // Ends a running search and drops the groups of the view's document.
    virtual void RemoveDocumentResults(const DocumentView* view) = 0;
};

// The docking panes of the main frame, laid out by the frame's pane manager. The panes' own views
// come with the side panes; here each pane is an empty window under its caption.
class PaneManager {
public:
    // The pane ids.
    static constexpr int kSearch = 5;
    static constexpr int kBookmarks = 6;
    static constexpr int kPagePreview = 7;
    static constexpr int kSignatures = 9;

    static PaneManager& Instance();

    // Takes the frame's layout manager, forgetting the panes of another (null: forget it, as
    // the frame goes).
    void SetLayoutManager(wxAuiManager* manager);
    // Forgets the manager as its frame goes, unless a frame made since gave its own.
    void ReleaseLayoutManager(const wxAuiManager* manager);
    // Creates the panes with their captions, hidden, then applies the stored layout.
    void CreatePanes();
    // The window of a created pane, else null.
    wxWindow* GetPaneWindow(int paneId) const;
    // Shows or hides a pane.
    void SetPaneVisible(int paneId, bool visible);
    // Hides a shown pane; shows a hidden or closed one, laying the panes out again.
    void TogglePane(int paneId);
    bool IsPaneVisible(int paneId) const;

    // A wheel turn at its screen position goes to the pane's window when that window is shown
    // and the position lies inside it: true then, else false.
    bool RouteMouseWheel(int paneId, const wxMouseEvent& event);

    // True: keeps the layout in memory and hides every pane; false: restores the kept layout.
    void HidePanesForFullScreen(bool hide);
    // Stores the current layout as "NormalLayout"; LoadLayout applies it.
    void SaveLayout();
    bool LoadLayout();
    // The captions in the current UI language.
    void RefreshTexts();

    // Before a save: the running search ends (the requests are counted).
    void ClearSearchHit() {
        ++searchHitClearings_;
        StopSearch();
    }
    int GetSearchHitClearings() const noexcept { return searchHitClearings_; }
    // The program-wide search pane (null: none, as it goes).
    void SetSearchPane(SearchPane* pane) noexcept { search_ = pane; }
    SearchPane* GetSearchPane() const noexcept { return search_; }
    void StopSearch() {
        if (search_ != nullptr)
            search_->StopSearch();
    }
    // A document view closes: the search pane lets its results go.
    void OnDocumentClosed(const DocumentView* view) {
        if (search_ != nullptr)
            search_->RemoveDocumentResults(view);
    }
    // The signatures pane shows the signatures view of the active document.
    void AttachSignaturesView(const std::shared_ptr<StubbedDocumentView>& view) {
        signatures_ = view;
    }
    std::shared_ptr<StubbedDocumentView> GetSignaturesView() const { return signatures_.lock(); }

    // The program-wide recent-documents view, when there is one.
    RecentDocumentsView* GetRecentDocumentsView() const noexcept { return recent_; }
    void SetRecentDocumentsView(RecentDocumentsView* view) noexcept { recent_ = view; }

    // Where the layout is kept.
    static constexpr char16_t kLayoutKey[] = u"Software\\Vorla PDF\\DockingPaneLayouts";
    static constexpr char16_t kLayoutName[] = u"NormalLayout";

private:
    PaneManager() = default;

    struct Pane {
        uint32_t captionId;
        wxWindow* window;
    };
    wxAuiManager* manager_ = nullptr;
    std::map<int, Pane> panes_;
    std::string fullScreenLayout_;
    bool hiddenForFullScreen_ = false;
    RecentDocumentsView* recent_ = nullptr;
    SearchPane* search_ = nullptr;
    int searchHitClearings_ = 0;
    std::weak_ptr<StubbedDocumentView> signatures_;
};
