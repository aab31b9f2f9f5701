#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "app/dialogs/progress_dialog/text_progress_ctrl.h"
#include "common/observer/progress_model.h"

namespace ObserverGUI::Controls {

// The progress dialog's bar over a job's model: the model's status text and percentage. The
// job's worker never touches the window: a change posts one update to the GUI thread (at most
// one pending), which reads the model there.
class ProgressBar : public CTextProgressCtrl, public Events::ChangeListener<ProgressModel> {
public:
    ProgressBar(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                ProgressModel* model);
    ~ProgressBar() override;

    void SetModel(ProgressModel* model);
    // Shows the model's text (when it changed) and percentage; GUI thread. (It stands for the
    // toolkit's immediate repaint too, which it ends with.)
    void Update() override;
    bool SetMarquee(bool on, int period) { return CTextProgressCtrl::SetMarquee(on, period); }
    // A marquee of 30 ms when there is no model.
    void StartMarqueeWithoutModel();
    // The status text followed by the percentage; in a marquee the text alone.
    wxString GetDrawnText() const override;

    // On the job's thread.
    void StateChanged(Events::ChangeEvent<ProgressModel>& event) override;

private:
    ProgressModel* model_;
    std::u16string lastText_;
    std::atomic<bool> updatePending_{false};
    // Posted updates find the bar only while it lives.
    std::shared_ptr<ProgressBar*> alive_;
};

}  // namespace ObserverGUI::Controls
