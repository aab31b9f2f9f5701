#pragma once

class wxDC;
class wxRect;

// The faces of the tabs of the edge strips: six painted states, the marked pane's tab always
// in the focused look (state 5) while it is slid out.
class AppearanceSetPropertyPage2007 {
public:
    // The states of a tab's face.
    enum FaceState { Normal = 0, Hot = 1, Pressed = 2, Selected = 3, SelectedHot = 4, Focused = 5 };

    // The marked pane's id, 0 for none; drawing picks it up at the next repaint.
    void SetMarkedPane(int paneId) noexcept { marked_ = paneId; }
    int GetMarkedPane() const noexcept { return marked_; }
    bool IsMarkedItem(int paneId) const noexcept { return marked_ != 0 && marked_ == paneId; }

    // The face state of a tab: the marked pane's is focused, otherwise as the strip decides.
    int GetFaceState(int paneId, bool selected, bool focused, bool highlighted,
                     bool pressed) const noexcept;
    // Paints the face of one state into the rectangle, keeping 5-pixel borders; an unknown state
    // paints nothing.
    static void DrawButtonFace(wxDC& dc, const wxRect& rect, int state);

private:
    int marked_ = 0;
};
