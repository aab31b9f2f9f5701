#pragma once

#include "app/view/overlay/overlay_substrate.h"

class UnborderButton;
class wxStaticText;

// The controls of the full-screen navigation bar: first, previous, next and last page around
// the bar's centre, with the page numbers of the spread on both sides. Keys typed on the bar go
// to the view, but for Enter and Escape, which do nothing here.
class FullscreenNavigationDialogSubstrate : public OverlaySubstrate {
public:
    static constexpr uint32_t kBackgroundId = 10371;
    static constexpr int kFirstId = 10351;
    static constexpr int kPreviousId = 10361;
    static constexpr int kNextId = 10356;
    static constexpr int kLastId = 10366;
    static constexpr int kLeftLabelId = 10373;
    static constexpr int kRightLabelId = 10372;

    explicit FullscreenNavigationDialogSubstrate(wxWindow* parent);

    void LayoutControls() override;
    UnborderButton* GetButton(int id) const;
    wxStaticText* GetLabel(int id) const;

protected:
    void CreateControls(wxWindow* host) override;

private:
    void RouteKey(wxKeyEvent& event);
};
