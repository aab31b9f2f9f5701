#pragma once

#include <memory>
#include <string>

#include "app/dialogs/recognize/recognize_dialog_interfaces.h"
#include "app/dialogs/recognize/recognize_thread.h"
#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "common/sync/event.h"
#include "common/timers/timer.h"
#include "common/timers/timer_event_handler.h"

class CTextProgressCtrl;
class wxButton;
class wxStaticText;
class wxTextCtrl;

// Reads the text of one picture and shows it: the recognition runs on its worker while the
// progress bar follows it every 100 ms; then the text stands in a read-only box from where it
// can be selected and copied. Stop ends the recognition and leaves the text empty; closing the
// window stops it first. Made by CreateRecognizeDialog and used through its interfaces.
class RecognizeDialog : public SkinDialog,
                        public TimerEventHandler,
                        public RecognitionClient,
                        public RecognizeDialogBase<RecognizeDialog>,
                        public RecognizeDialogWithBlockSelectionBase<RecognizeDialog>,
                        public RecognizeDialogWithPageRangeSelectionBase<RecognizeDialog>,
                        public RecognizeBatchDialogBase<RecognizeDialog>,
                        public RecognizeDialogAllPageBase<RecognizeDialog> {
public:
    static constexpr int kTemplateId = 5304;
    static constexpr int kStopId = 5300;
    static constexpr int kBarId = 5301;
    static constexpr int kTextId = 5302;
    static constexpr int kStatusId = 5303;
    static constexpr uint32_t kRefreshMilliseconds = 100;

    explicit RecognizeDialog(wxWindow* parent);
    // Stops a running worker (also one still waiting for the window) and waits for it.
    ~RecognizeDialog() override;

    // Keeps the picture and starts the worker; an empty picture starts nothing.
    void Recognize(std::shared_ptr<Core::Image1> image);

    bool OnInitDialog() override;
    void OnTimer(Timer& timer) override;
    // From the worker: the text reaches the window on the GUI thread, unless it was stopped or
    // the window went in the meantime.
    void OnDone(const std::u16string& text) override;

    wxButton* GetStopButton() const { return stop_; }
    wxButton* GetCancelButton() const { return cancel_; }
    wxTextCtrl* GetTextControl() const { return text_; }
    wxStaticText* GetStatus() const { return status_; }
    CTextProgressCtrl* GetProgressBar() const { return bar_; }
    const CRecognize_Thread& GetWorker() const { return worker_; }

private:
    // The text on the GUI thread.
    void ShowDone(const std::u16string& text);
    void OnStop();
    // Stops the timer and the worker.
    void StopRecognition();
    void OnClose(wxCloseEvent& event);

    wxButton* stop_;  // Children: the window destroys them.
    wxButton* cancel_;
    wxTextCtrl* text_;
    wxStaticText* status_;
    CTextProgressCtrl* bar_;
    std::shared_ptr<Core::Image1> image_;
    CRecognize_Thread worker_;
    Event ready_{true};
    Timer timer_;
    bool stopped_ = false;
};

// The dialog over the parent, handed out through its single-picture interface; the last
// pointer's release destroys it.
std::shared_ptr<IRecognizeDialog> CreateRecognizeDialog(wxWindow* parent);
