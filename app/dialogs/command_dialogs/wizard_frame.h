#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <wx/font.h>

#include "app/dialogs/command_dialogs/wizard_step_panel.h"
#include "app/dialogs/command_dialogs/wizard_steps.h"
#include "app/dialogs/skin_dialog/skin_control_dialog.h"
#include "app/dialogs/skin_dialog/skin_dialog.h"

class wxButton;
class WizardFrame;

// A page of a wizard: a skinned child of the frame, made from its template number. Its window
// text is its title, which the frame draws above it.
class WizardFramePage : public SkinControlDialog {
public:
    WizardFramePage(uint32_t templateId, WizardFrame& frame);

    // Makes the page's controls at their places, its texts and values; run once, by the
    // wizard, right after the page is made.
    virtual void OnInitDialog();
    // Asked of every reachable page when the wizard finishes; false keeps the wizard open on
    // this page, which tells the user why.
    virtual bool Validate() { return true; }

protected:
    // Heard when the page is shown or hidden.
    virtual void OnShowWindow(bool /*shown*/) {}
    WizardFrame& Frame() const noexcept { return *frame_; }
    // Places in the page's dialog units.
    wxPoint At(int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); }
    wxSize Size(int width, int height) { return ConvertDialogToPixels(wxSize(width, height)); }

private:
    WizardFrame* frame_;
};

// A modal wizard: its steps listed on the left, one page at a time on the right, and Back,
// Next (Finish on the last step) and Cancel below. A concrete wizard supplies the pages in
// AddPages; pages shape the road by hiding, showing, enabling and disabling the steps of others.
// ShowModal answers 1 when it finished and 2 when it was cancelled.
class WizardFrame : public SkinDialog {
public:
    static constexpr int kStepPanelId = 8000;
    static constexpr int kBackId = 8001;
    static constexpr int kNextId = 8002;

    using StepPosition = WizardStepPosition;
    using Step = WizardSteps::Group;

    // How the list of steps looks: the light-blue panel, the current step's caption in bold
    // over a selection band, the others in the regular font, grey and lower when disabled.
    class PaintManager final : public WizardStepPanel::PaintManager {
    public:
        explicit PaintManager(wxWindow& panel);
        void UpdateColorsAndFonts() override;
        int DrawStepCaption(wxDC& dc, const WizardSteps::Group& group, bool focused,
                            const wxRect& rect, bool draw) override;
        void DrawPanelBackground(wxDC& dc, const wxRect& rect) override;
        // Where the current step's band lies over the text rectangle.
        void DrawCurrentStepBand(wxDC& dc, const wxRect& rect);

        // The step fonts' pixel height: 22 on a screen of more than 144 pixels per inch, else
        // the theme font's own.
        static int CaptionFontHeight(int verticalPixelsPerInch, int themeHeight);

        const wxFont& GetRegularFont() const noexcept { return regular_; }
        const wxFont& GetBoldFont() const noexcept { return bold_; }

    private:
        wxWindow& panel_;
        wxFont regular_;
        wxFont bold_;
        wxColour captionText_;
        wxColour highlight_;
        wxColour greyText_;
    };

    explicit WizardFrame(wxWindow* parent);
    ~WizardFrame() override;

    bool OnInitDialog() override;

    // Appends a step with the caption and id and registers its page under the id (replacing an
    // earlier one).
    Step& AddStep(const std::u16string& caption, uint32_t id,
                  std::shared_ptr<WizardFramePage> page);
    // The first step of the id, or null.
    Step* FindStep(uint32_t id);

    void SetNextText(const std::u16string& text);
    WizardStepPanel& GetStepPanel() const noexcept { return *panel_; }
    const StepPosition& GetCurrentPosition() const noexcept { return current_; }
    // The page of the step at the position; null for a negative index, an index past the
    // steps or an id without a page.
    WizardFramePage* GetPage(const StepPosition& position) const;

    void OnNext();
    void OnBack();

protected:
    // Makes the pages and registers them with AddStep, in step order.
    virtual void AddPages() = 0;
    void OnDrawBackground(wxDC& dc) override;
    void PaintContent(wxDC& dc) override;

private:
    void CreateStepPanel();
    void ShowCurrentPage();
    void OnStepPanelNotify();
    void RedrawNow();

    WizardSteps steps_;
    WizardStepPanel* panel_ = nullptr;
    std::map<uint32_t, std::shared_ptr<WizardFramePage>> pages_;
    StepPosition previous_;
    StepPosition current_;
    wxButton* next_ = nullptr;
    wxButton* back_ = nullptr;
    wxButton* cancel_ = nullptr;
    bool opened_ = false;
};
