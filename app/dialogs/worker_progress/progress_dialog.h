#pragma once

#include <atomic>
#include <string>

#include <wx/timer.h>

#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "app/dialogs/worker_progress/progress_requests.h"

class CTextProgressCtrl;
class Event;
class Thread;
class wxButton;

// The modal window a worker thread's long job runs behind: a progress bar with its percentage
// and a Stop button. The GUI thread runs it with ShowModal; the worker waits for the start
// event, which the window sets once it is up, and then drives it from its own thread. Stop
// (and Escape, and a close request while cancel is allowed) disables the button, stops the
// worker and waits until it has ended, and then ends the window with 1. Without cancel there
// is neither Stop button nor close box, and a close request is ignored until the worker allows
// it.
class ProgressDialog : public SkinDialog {
public:
    static constexpr int kTemplateId = 5400;
    static constexpr int kStopId = 5401;
    static constexpr int kBarId = 5402;
    // How much wider the bar is without the Stop button beside it.
    static constexpr int kWidening = 91;

    // The worker and the event stay the caller's; both outlive the window.
    ProgressDialog(Thread* worker, Event* startEvent, bool cancelAllowed, wxWindow* parent);
    ~ProgressDialog() override;

    bool OnInitDialog() override;

    // From any thread; none of them waits for the GUI thread.
    // The percentage truncated toward zero and kept within 0 to 100.
    void PostProgress(float percent);
    void SetCaption(const std::u16string& text);
    void SetButtonText(const std::u16string& text);
    // The text shown over the bar (the item being worked on).
    void SetProgressText(const std::u16string& text);
    void PostClose();
    void SetCancelAllowed(bool allowed) { cancelAllowed_ = allowed; }
    bool IsCancelAllowed() const { return cancelAllowed_; }

    // The position a percentage shows.
    static int PositionOf(float percent);

    wxButton* GetStopButton() const { return stop_; }
    CTextProgressCtrl* GetProgressBar() const { return bar_; }

private:
    // The worker's requests, on the GUI thread.
    void Deliver();
    // Disables Stop, stops the worker and waits for it, then ends the window with 1.
    void StopAndEnd();
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxButton* stop_;  // Children: the window destroys them.
    CTextProgressCtrl* bar_;
    Thread* worker_;
    Event* startEvent_;
    std::atomic<bool> cancelAllowed_;
    bool stopping_ = false;
    ProgressRequests requests_;
    // Takes the worker's requests on the GUI thread while the window is up.
    wxTimer timer_;
    static constexpr int kDeliveryMilliseconds = 25;
};
