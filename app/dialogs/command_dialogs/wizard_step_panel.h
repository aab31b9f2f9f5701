#pragma once

#include <memory>
#include <vector>

#include <wx/window.h>

#include "app/dialogs/command_dialogs/wizard_steps.h"

class wxDC;

// Text broken into lines at spaces to fit the width (a word longer than the width keeps a line
// of its own); leading spaces stay, so an indented caption stays indented.
std::vector<wxString> WrapWords(wxDC& dc, const wxString& text, int width);
// The height of the wrapped text with the DC's font, and, when `draw`, the text drawn from the
// rectangle's top left, not clipped to it.
int DrawWrapped(wxDC& dc, const wxString& text, const wxRect& rect, bool draw);

// The list of a wizard's steps: the groups of its WizardSteps one under the other (hidden ones
// take no room), drawn by a paint manager. A click on a reachable group, or the arrow keys,
// give that group the focus.
class WizardStepPanel : public wxWindow {
public:
    // How the list looks.
    class PaintManager {
    public:
        virtual ~PaintManager() = default;
        // Rebuilds colours and fonts from the system's; run when the look is refreshed.
        virtual void UpdateColorsAndFonts() = 0;
        // The height the group's caption takes in the layout rectangle (draw false), or draws
        // it there (draw true).
        virtual int DrawStepCaption(wxDC& dc, const WizardSteps::Group& group, bool focused,
                                    const wxRect& rect, bool draw) = 0;
        // The background of the whole list, under the groups.
        virtual void DrawPanelBackground(wxDC& dc, const wxRect& rect) = 0;
    };

    // The steps belong to the caller and outlive the panel.
    WizardStepPanel(wxWindow* parent, wxWindowID id, const wxRect& rect, WizardSteps& steps);

    WizardSteps& GetSteps() noexcept { return steps_; }
    void SetPaintManager(std::unique_ptr<PaintManager> manager);
    PaintManager* GetPaintManager() const noexcept { return paintManager_.get(); }

    // Where the group at the index lies; empty for a hidden group or a bad index.
    wxRect GetGroupRect(int32_t index);

private:
    void Relayout(wxDC& dc);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void FocusReachable(int32_t from, int step);

    WizardSteps& steps_;
    std::unique_ptr<PaintManager> paintManager_;
    std::vector<wxRect> rects_;
};
