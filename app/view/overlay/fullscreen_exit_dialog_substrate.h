#pragma once

#include "app/view/overlay/overlay_substrate.h"

class UnborderButton;

// The controls of the full-screen exit bar: one flat button that runs the full-screen command
// and so leaves the mode.
class FullscreenExitDialogSubstrate : public OverlaySubstrate {
public:
    static constexpr int kButtonId = 10301;
    static constexpr uint32_t kBackgroundId = 10306;
    static constexpr uint32_t kIconId = 10301;
    static constexpr uint32_t kFullscreenCommand = 2323;

    explicit FullscreenExitDialogSubstrate(wxWindow* parent);

    void LayoutControls() override;
    UnborderButton* GetButton() const;

protected:
    void CreateControls(wxWindow* host) override;
};
