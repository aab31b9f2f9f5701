#pragma once

#include <wx/dialog.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "calculator/tape_window/placement_store.h"

// A dialog whose controls keep fixed points of the client area while it is resized, whose
// bottom-right corner is a sizing grip, and which keeps its placement in the profile as six
// numbers: the normal rectangle's left, top, right and bottom, the show command and the flags.
namespace TillCalc {

// Percentages of the client width and height; (-1, -1) is no anchor.
struct AnchorPoint {
    int x = -1;
    int y = -1;
    bool operator==(const AnchorPoint&) const = default;
};
inline constexpr AnchorPoint kTopLeft{0, 0};
inline constexpr AnchorPoint kTopCentre{50, 0};
inline constexpr AnchorPoint kTopRight{100, 0};
inline constexpr AnchorPoint kMiddleLeft{0, 50};
inline constexpr AnchorPoint kCentre{50, 50};
inline constexpr AnchorPoint kMiddleRight{100, 50};
inline constexpr AnchorPoint kBottomLeft{0, 100};
inline constexpr AnchorPoint kBottomCentre{50, 100};
inline constexpr AnchorPoint kBottomRight{100, 100};
inline constexpr AnchorPoint kNoAnchor{-1, -1};

// Show commands of a placement.
inline constexpr int kShowHide = 0;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowMaximized = 3;

struct WindowPlacement {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int showCommand = 0;
    int flags = 0;
    bool operator==(const WindowPlacement&) const = default;
};

// "%d,%d,%d,%d,%d,%d"; a text without all six numbers gives nothing.
std::string FormatPlacement(const WindowPlacement& placement);
std::optional<WindowPlacement> ParsePlacement(const std::string& text);

// The placement offered when the profile holds none: a w x h window centred across the work
// area, in the upper part of its height.
WindowPlacement DefaultPlacement(const wxRect& workArea, int width, int height);

class ResizableDialog : public wxDialog {
public:
    ResizableDialog(wxWindow* parent, wxWindowID id, const wxString& title, long style,
                    PlacementStore& store);
    ~ResizableDialog() override;

    void AddAnchor(wxWindow* control, AnchorPoint topLeft, AnchorPoint bottomRight = kNoAnchor);
    void SwitchOffMinimumSize() { minimumSize_ = false; }
    void SetMaximumSize(const wxSize& size);
    // Remembers the names and applies the stored (or default) placement.
    void EnableSaveRestore(const std::string& section, const std::string& entry);
    // The size the default placement gives the window.
    void SetPlacementSize(const wxSize& size) { placementSize_ = size; }

    // The end of the derived window's initialisation: the grip and the minimum size are taken,
    // and sizes are handled from now on.
    void FinishInitialisation();
    // Shows the window in the show command of the applied placement.
    void ShowPlaced();

    WindowPlacement CurrentPlacement() const;
    wxRect GripRect() const { return grip_; }

protected:
    // After every arrangement of the controls, and after a move.
    virtual void OnLayoutArranged() {}

private:
    struct Anchor {
        wxWindow* control = nullptr;
        bool refresh = false;
        AnchorPoint topLeft;
        AnchorPoint bottomRight;
        wxPoint topLeftMargin;
        wxPoint bottomRightMargin;
    };

    void ArrangeLayout();
    void LoadPlacement();
    void SavePlacement();
    void RememberNormalRect();
    bool InGrip(const wxPoint& point) const;
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnMouseMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    PlacementStore& store_;
    std::vector<Anchor> anchors_;
    bool initialised_ = false;
    bool showGrip_ = true;
    wxSize gripSize_;
    wxRect grip_;
    bool minimumSize_ = true;
    bool maximumSize_ = false;
    wxSize maximum_;
    bool saveRestore_ = false;
    std::string section_;
    std::string entry_;
    wxSize placementSize_;
    wxRect normalRect_;
    int appliedShowCommand_ = kShowNormal;
    bool placed_ = false;
    wxRect placedRect_;
};

}  // namespace TillCalc
