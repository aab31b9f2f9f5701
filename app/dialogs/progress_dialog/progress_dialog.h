#pragma once

#include <atomic>
#include <boost/signals2/signal.hpp>
#include <functional>
#include <memory>
#include <string>

#include "app/dialogs/progress_dialog/progress_bar.h"
#include "app/dialogs/progress_dialog/stop_button.h"
#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "common/observer/progress_model.h"

namespace ObserverGUI::Controls {

// The modal window a long job runs behind: a caption, the job's progress with its status text
// and a Stop button. The job starts once the window is up (RunJob) and the window closes itself
// when the job is done. Stop and Escape ask the job to stop; Enter does nothing; a job that
// cannot be stopped gets neither a Stop button nor a close box. The job's events come on its
// worker thread: nothing there waits for the window.
class ProgressDialog : public SkinDialog,
                       public Events::ActionListener<Button>,
                       public Events::PropertyChangeListener<Future> {
public:
    // The model may be null (a marquee runs then); the future is required. Both outlive the
    // dialog.
    ProgressDialog(ProgressModel* model, Future* future, wxWindow* parent);
    ~ProgressDialog() override;

    void SetTitle(const std::u16string& title);
    // The slot runs on the GUI thread when the window has come up, after the slots connected
    // before it. It starts the job on a worker and returns.
    boost::signals2::connection RunJob(std::function<void()> slot);

    // wxID_OK once the job is done.
    int ShowModal() override;

    bool OnInitDialog() override;

    void ActionPerformed(Events::ActionEvent<Button>& event) override;
    void PropertyChange(Events::PropertyChangeEvent<Future>& event) override;

    ProgressBar* GetProgressBar() const { return bar_; }
    Button* GetStopButton() const { return stop_; }
    bool IsClosingAllowed() const { return closingAllowed_; }

private:
    void PostClose();
    void OnClose(wxCloseEvent& event);
    void OnCancel();
    void OnCharHook(wxKeyEvent& event);

    ProgressBar* bar_;  // Children: the window destroys them.
    Button* stop_;
    Future* future_;
    std::u16string title_;
    boost::signals2::signal<void()> start_;
    std::atomic<bool> closingAllowed_{false};
    std::shared_ptr<ProgressDialog*> alive_;
};

}  // namespace ObserverGUI::Controls
