#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/statusbr.h>

class wxGauge;

// The main window's status bar: a row of panes, each a field of the toolkit's bar with its id,
// width, style, text and margins, some holding a window (an edit, a button, the zoom slider)
// that is placed in its field whenever the bar is laid out. Panes of the same id may stand
// side by side. A pane of width 0 or hidden takes no room; a stretching pane takes the room
// left.
//
// Besides its panes the bar shows a progress text and bar, which any thread may drive: the calls
// hand their values to the GUI thread.
class StatusBar : public wxStatusBar {
public:
    // Pane styles.
    static constexpr long kNoBorders = 0x0100;
    static constexpr long kPopOut = 0x0200;
    static constexpr long kDisabled = 0x04000000;
    static constexpr long kStretch = 0x08000000;
    // The progress panes.
    static constexpr uint32_t kProgressBarPane = 1940;
    static constexpr uint32_t kProgressTextPane = 1941;

    struct Pane {
        uint32_t id = 0;
        int width = 0;
        long style = 0;
        wxString text;
        wxString tooltip;
        // Left, top, right, bottom.
        int margins[4] = {0, 0, 0, 0};
        int padding[4] = {0, 0, 0, 0};
        bool visible = true;
        // A font of the pane's own; the bar's otherwise.
        wxFont font;
        // The window shown in the pane's field; not owned (a child of the bar).
        wxWindow* window = nullptr;
    };

    StatusBar(wxWindow* parent, wxWindowID id, long style);
    ~StatusBar() override;

    // A new pane at the end; null when a pane of the id exists and `allowTwin` is not set.
    Pane* AddPane(uint32_t id, bool allowTwin = false);
    // The first pane of the id, or null.
    Pane* FindPane(uint32_t id);
    const Pane* FindPane(uint32_t id) const;
    std::vector<Pane*> FindPanes(uint32_t id);
    const std::vector<std::unique_ptr<Pane>>& GetPanes() const noexcept { return panes_; }
    void RemoveAllPanes();

    void SetPaneWidth(Pane& pane, int width);
    void SetPaneText(Pane& pane, const wxString& text);
    void SetPaneStyle(Pane& pane, long style);
    void SetPaneVisible(Pane& pane, bool visible);
    void SetPaneWindow(Pane& pane, wxWindow* window);
    // The width that shows the pane's text in its font with its padding.
    int BestFit(const Pane& pane) const;
    // The pane's field in the bar's client area; empty for a pane that takes no room.
    wxRect GetPaneRect(const Pane& pane) const;
    // The fields again from the panes, and the panes' windows in them.
    void Relayout();

    // Progress (any thread).
    bool CreateProgressText();
    bool CreateProgressBar();
    void ShowProgress(bool show);
    void SetProgressText(const wxString& text);
    void SetProgressPos(int position);
    // What the progress display shows now (GUI thread).
    wxGauge* GetProgressControl() const noexcept { return progress_; }

private:
    void OnSize(wxSizeEvent& event);
    void PlaceWindows();

    std::vector<std::unique_ptr<Pane>> panes_;
    std::vector<const Pane*> fields_;  // The panes that take room, in field order.
    wxGauge* progress_ = nullptr;
    bool laying_ = false;
};
