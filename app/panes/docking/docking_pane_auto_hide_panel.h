#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/window.h>

#include "app/panes/docking/appearance_set_property_page_2007.h"
#include "app/panes/docking/pane_manager.h"

class wxEventFilter;

// The strip along one edge of the frame that carries the tabs of its auto-hidden panes. A click
// on a tab slides the pane out over the document area and marks the tab; a second click, or
// the focus or a click going to a window outside the pane, slides it back and clears the mark.
// Hovering opens nothing. The strip hands the clearing of the mark to its deferred-action sink,
// so that the next deferred action clears it too.
class DockingPaneAutoHidePanel : public wxWindow {
public:
    using DeferredActionSink = std::function<void(std::function<void()>)>;
    // The strip's width across the edge.
    static constexpr int kThickness = 24;

    DockingPaneAutoHidePanel(wxWindow* frame, PaneManager::Side side, DeferredActionSink sink);
    ~DockingPaneAutoHidePanel() override;

    PaneManager::Side GetSide() const noexcept { return side_; }
    // The panes whose tabs show, in order.
    void SetPanes(std::vector<int> panes);
    const std::vector<int>& GetPanes() const noexcept { return panes_; }
    // The rectangle of a pane's tab in client pixels (empty when it has no tab).
    wxRect GetTabRect(int paneId) const;
    int HitTest(const wxPoint& point) const;

    // Slides a pane of the strip out (false when it has no tab here) or back.
    bool SlideOut(int paneId, bool focus);
    void Collapse();
    int GetSlidPane() const noexcept { return slid_; }
    wxWindow* GetSlideWindow() const noexcept;

    // The height of a vertical tab font from the normal one's (negative: a character height):
    // a character under 11 pixels becomes 11.
    static int VerticalFontHeight(int height) noexcept;

    AppearanceSetPropertyPage2007& GetAppearance() noexcept { return appearance_; }
    // The tab font and the vertical one derived from it.
    void SetTabFontFace(const wxString& face);
    const wxFont& GetVerticalFont() const noexcept { return verticalFont_; }

    // The press on a tab (Algorithms of the click: open, or close when shown).
    void OnLeftDown(wxMouseEvent& event);
    // Focus going to the window (null: outside everything): collapses unless it goes into the
    // slid-out pane.
    void OnFocusMovedTo(wxWindow* window);

private:
    class SlideWindow;
    class OutsideWatcher;

    bool IsVertical() const noexcept {
        return side_ == PaneManager::Side::Left || side_ == PaneManager::Side::Right;
    }
    bool IsInsidePane(const wxWindow* window) const;
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void PlaceSlideWindow();
    int TabLength(int paneId) const;

    PaneManager::Side side_;
    DeferredActionSink sink_;
    std::vector<int> panes_;
    AppearanceSetPropertyPage2007 appearance_;
    wxFont tabFont_;
    wxFont verticalFont_;
    int hot_ = 0;
    int slid_ = 0;
    SlideWindow* slide_ = nullptr;
    std::unique_ptr<OutsideWatcher> watcher_;
};
