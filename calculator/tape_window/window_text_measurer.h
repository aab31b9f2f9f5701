#pragma once

#include "calculator/engine/tape_lines.h"

class wxWindow;

// Measures tape columns as a client-area device context of the window draws them before any
// font of the window's own is selected: in the system's default font.
namespace TillCalc {

class WindowTextMeasurer final : public TextMeasurer {
public:
    explicit WindowTextMeasurer(wxWindow* window) : window_(window) {}
    int TextWidth(std::string_view text) const override;

private:
    wxWindow* window_;
};

}  // namespace TillCalc
