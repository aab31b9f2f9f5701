#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DocumentView;
class DockingPaneAutoHidePanel;
class RecentDocumentsView;
class StubbedDocumentView;
class wxAuiManager;
class wxAuiManagerEvent;
class wxBitmap;
class wxMouseEvent;
class wxString;
class wxWindow;

// The ids of the side panes. 2 and 8 are named (by the icon strip and the contents-tree
// command) but never made.
struct PaneId {
    static constexpr int Properties = 1;
    static constexpr int RecentDocuments = 3;
    static constexpr int Attachments = 4;
    static constexpr int Search = 5;
    static constexpr int Bookmarks = 6;
    static constexpr int PagePreview = 7;
    static constexpr int ContentsTree = 8;
    static constexpr int Signatures = 9;
    static constexpr int Links = 10;
    static constexpr int CommentsList = 11;
};

// What the pane manager asks of the program-wide search pane.
class SearchPane {
public:
    virtual ~SearchPane() = default;
    // Ends a running search and waits for its thread.
    virtual void StopSearch() = 0;
    // Ends a running search and drops the groups of the view's document.
    virtual void RemoveDocumentResults(const DocumentView* view) = 0;
};

// The side panes of the main frame. Each pane is docked, auto-hidden (a tab on a strip along
// the frame's edge that slides the pane out on a click), floating or closed. Its window, the
// pane's host, holds the view it shows: the program-wide recent-documents and search views, or
// the active document's view of the pane's kind, which the manager swaps as documents
// activate. A view that no pane shows waits as a hidden child of the frame.
//
// Docking is the frame's layout manager's; the edge strips and slid-out panes are our own, as
// that manager has no auto-hide. GUI thread only.
class PaneManager {
public:
    // The former names of the pane ids.
    static constexpr int kSearch = PaneId::Search;
    static constexpr int kBookmarks = PaneId::Bookmarks;
    static constexpr int kPagePreview = PaneId::PagePreview;
    static constexpr int kSignatures = PaneId::Signatures;

    enum class State { Docked, AutoHidden, Floating, Closed };
    // The frame edges a pane docks at, and that carry the strips of auto-hidden panes.
    enum class Side { Left = 0, Right = 1, Bottom = 2, Top = 3 };

    // One row of the pane table.
    struct Definition {
        int id;
        uint32_t titleId;
        Side side;
        bool autoHidden;
        int width;
        int height;
    };
    // Every pane in creation order (the hosted viewer's three first).
    static const std::vector<Definition>& Definitions();
    static const Definition* FindDefinition(int paneId);

    // The texts of a pane's menu.
    static constexpr uint32_t kDockText = 9722;
    static constexpr uint32_t kAutoHideText = 9723;
    static constexpr uint32_t kFloatText = 9724;

    // The icon strip: the pane of each image, 0 or less for none.
    static constexpr int kIconStrip = 6602;
    static constexpr std::array<int, 10> kIconPanes = {2, 1, 3, 4, 5, 6, 7, 10, 9, 11};

    static PaneManager& Instance();

    // Takes the frame's layout manager, forgetting the panes of another (null: forget it, as
    // the frame goes).
    void SetLayoutManager(wxAuiManager* manager);
    // Forgets the manager as its frame goes, unless a frame made since gave its own.
    void ReleaseLayoutManager(const wxAuiManager* manager);

    // Makes the panes on the layout manager's frame in the table's order, then the stored layout
    // is applied and closed panes come back auto-hidden. The hosted viewer (hideMode) has only
    // the attachments, bookmarks and page-preview panes and no stored layout. False when a pane
    // could not be made (those made before stay).
    bool InitializePanes(bool hideMode = false);
    bool IsHideMode() const noexcept { return hideMode_; }

    bool HasPane(int paneId) const { return panes_.count(paneId) != 0; }
    // The pane's host window (the views are its children), else null.
    wxWindow* GetPaneWindow(int paneId) const;
    // The width the pane takes at a side edge: its table width, or more when what it holds
    // needs more (its controls laid out in this desktop's fonts).
    int GetPaneWidth(int paneId) const;
    // Makes the docked pane at least as wide as what it holds needs, once that is in it.
    void FitPaneToContent(int paneId);
    // What the layout manager holds for the pane: the host's frame, else null.
    wxWindow* GetPaneFrame(int paneId) const;
    State GetPaneState(int paneId) const;
    wxString GetPaneTitle(int paneId) const;
    Side GetPaneSide(int paneId) const;
    // The panes whose tabs a strip shows, in order.
    std::vector<int> GetAutoHiddenPanes(Side side) const;
    DockingPaneAutoHidePanel* GetAutoHidePanel(Side side) const;

    // Shows a pane: a docked or floating one in place, an auto-hidden one slides out, a closed
    // one is docked again; with focus, the host takes the keyboard focus.
    void ShowPaneById(int paneId, bool focus);
    // Auto-hides a pane (a closed one stays closed).
    void HidePaneById(int paneId);
    bool IsPaneAutoHidden(int paneId) const;
    // Whether an auto-hidden pane is slid out now.
    bool IsPaneSlidOut(int paneId) const;
    // Slides an auto-hidden pane back to its tab.
    void CollapsePane(int paneId);
    // Docks an auto-hidden pane at its side.
    void DockPane(int paneId);
    void ClosePane(int paneId);

    // Shows (without focus; the search pane then takes it) or closes a pane; while print preview
    // runs a pane only closes.
    void SetPaneVisible(int paneId, bool visible);
    // The pane commands: an auto-hidden pane docks, a floating one returns to its dock, a docked
    // one auto-hides (then the deferred action runs).
    void TogglePane(int paneId);
    // A closed pane opens, an open one closes.
    void TogglePaneOpen(int paneId);
    // Whether the pane's host shows (docked, floating or slid out).
    bool IsPaneVisible(int paneId) const;
    void SetPrintPreview(bool active) noexcept { printPreview_ = active; }
    // Closed panes come back auto-hidden.
    void ReviveClosedPanes();

    // The pane keys of the frame: Alt+F7 opens the pane switcher, Alt+F6 and Shift+Alt+F6 move
    // the focus to the next and previous shown pane, Alt+minus opens the menu of the pane with
    // the focus (Dock, Auto Hide, Float). True when the key was one of them.
    bool HandlePaneKey(int keyCode, bool alt, bool shift, bool control);
    // The pane whose host holds the window (null: the focus), else 0.
    int FindPaneOf(const wxWindow* window) const;
    // Moves the focus to the next (or previous) shown pane; false when none shows.
    bool FocusNextPane(bool forward);

    // A wheel turn at its screen position goes to the pane's window when that window is shown
    // and the position lies inside it: true then, else false.
    bool RouteMouseWheel(int paneId, const wxMouseEvent& event);

    // True: keeps the layout in memory and hides every pane and strip; false: restores it.
    void HidePanesForFullScreen(bool hide);
    // Stores the current layout as "NormalLayout" (the docking perspective and the auto-hidden
    // panes with their sides); LoadLayout applies a stored one. A layout that is not ours or is
    // damaged is ignored: the creation placement stays.
    void SaveLayout();
    bool LoadLayout();
    // The layout as stored, and applying one; false for a layout that is not ours.
    std::string GetLayout() const;
    bool ApplyLayout(const std::string& layout);

    // The pane's title in the current UI language.
    void SetPaneTitle(int paneId, uint32_t textId);
    // Every pane's title, then the fonts.
    void UpdatePaneTitles();
    void RefreshTexts() { UpdatePaneTitles(); }
    // Captions bold and tabs in the UI language's font face.
    void ApplyPaneFonts();

    // The icons: a strip of square images, as many as the list has entries; false (and no icon
    // set) when the strip holds another number of images.
    bool SetPaneIcons(const wxBitmap& strip, const int* paneIds, int count);
    bool LoadPaneIcons();
    // The icon a pane was given (null: none).
    const wxBitmap* GetPaneIcon(int paneId) const;

    // The deferred action: stored until replaced, run (it stays stored) on a click in the
    // document, after a jump to a destination, on a pane toggle and when a slid-out pane
    // collapses, then the panes are laid out again.
    void SetDeferredAction(std::function<void()> action) { deferred_ = std::move(action); }
    void RunDeferredAction();
    void RelayoutPaneViews();

    // The window of the active document's view for a pane, made as a child of the host when it
    // has none; null when there is no active document or its view has no window.
    using DocumentViewSource = std::function<wxWindow*(int paneId, wxWindow* host)>;
    void SetDocumentViewSource(DocumentViewSource source) { source_ = std::move(source); }
    // Every document pane shows the active document's view (nothing without one); the
    // recent-documents and search panes keep theirs.
    void AttachActiveDocumentViews();
    // A pane about to show without a window gets its view.
    void AttachView(int paneId);
    // Makes the window the one shown in the host; the others there go back to the frame,
    // hidden.
    static void ShowInHost(wxWindow* host, wxWindow* window);
    // The window that the pane shows now, else null.
    wxWindow* GetAttachedWindow(int paneId) const;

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
    void AttachSignaturesView(const std::shared_ptr<StubbedDocumentView>& view);
    // The signatures pane, when there is one, lets go of its window and shows the active
    // document's signatures view, when there is one.
    void RefreshSignaturesPane();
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
        const Definition* definition = nullptr;
        uint32_t titleId = 0;
        wxWindow* frame = nullptr;
        wxWindow* host = nullptr;
        State state = State::Docked;
        Side side = Side::Left;
        std::unique_ptr<wxBitmap> icon;
    };
    Pane* Find(int paneId);
    const Pane* Find(int paneId) const;
    bool CreatePane(const Definition& definition);
    void SetState(Pane& pane, State state);
    void UpdateStrips();
    void OnPaneButton(wxAuiManagerEvent& event);
    void Update();

    wxAuiManager* manager_ = nullptr;
    std::map<int, Pane> panes_;
    std::array<DockingPaneAutoHidePanel*, 4> strips_{};
    std::string fullScreenLayout_;
    bool hiddenForFullScreen_ = false;
    bool hideMode_ = false;
    bool printPreview_ = false;
    RecentDocumentsView* recent_ = nullptr;
    SearchPane* search_ = nullptr;
    int searchHitClearings_ = 0;
    std::weak_ptr<StubbedDocumentView> signatures_;
    std::function<void()> deferred_;
    DocumentViewSource source_;
};
