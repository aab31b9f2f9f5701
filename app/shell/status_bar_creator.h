#pragma once

#include <cstdint>

class wxFrame;
class wxStatusBar;

// The owner of the main frame's status bar. The bar's panes come with the status-bar controls;
// until then it is an empty bar that is made, laid out, re-texted and toggled like the full one.
class StatusBarCreator {
public:
    static constexpr int kControlId = 59393;

    virtual ~StatusBarCreator() = default;

    // Makes the bar as the frame's status bar, shown or hidden.
    void Create(wxFrame* frame, bool visible);
    // Lays the panes out again for the frame's new width.
    void CenterPageNavigation();
    // The panes' texts in the current UI language.
    void UpdateTexts();
    // Hides a shown bar, shows a hidden one.
    void ToggleStatusBar();

    wxStatusBar* GetStatusBar() const noexcept { return bar_; }
    // How many times the texts were set, for those who check that a language change reached the
    // bar.
    uint32_t GetTextRevision() const noexcept { return textRevision_; }

private:
    wxFrame* frame_ = nullptr;
    wxStatusBar* bar_ = nullptr;  // Owned by the frame.
    uint32_t textRevision_ = 0;
};
