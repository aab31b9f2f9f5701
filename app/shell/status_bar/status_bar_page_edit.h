#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "app/shell/status_bar/status_panes.h"

// The page box of the status bar: focused, it empties for a page number or label to be typed;
// Enter goes to it and hands the focus to the document; left without Enter, it shows the page
// again. Its pane is as wide as the page count beside it needs.
class StatusBarPageEdit : public StatusEditPane {
public:
    StatusBarPageEdit(uint32_t id, StatusBar* bar, long style);

    // The pane whose width follows the page count.
    uint32_t GetPaneId() const noexcept { return paneId_; }
    // Where the focus goes after Enter (the active document's view); none leaves it.
    void SetFocusTarget(std::function<void()> target) { focusTarget_ = std::move(target); }

    // The page (first) in the box; the pane as wide as the count (second) from its first digit.
    void SetValue(const ActionParams& parameters) override;

private:
    void AfterEnter() override;

    uint32_t paneId_;
    StatusBar* bar_;
    std::function<void()> focusTarget_;
    // What the toolkit's edit adds round its text, measured once: measured again, it grows with
    // the width the edit already has.
    std::optional<int> frameWidth_;
};
