/*
 * Runs the recognition of one picture on a worker and shows its progress and its text in a window.
 * Recognize starts the worker with ready_, the event that OnInitDialog sets once the controls are
 * in their starting state. From then on the timer copies the worker's progress to the bar, and
 * OnDone posts the finished text to the GUI thread, where ShowDone puts it in the box. Stop,
 * closing and destruction all end in StopRecognition, whose stopped_ flag also holds back a text
 * already posted.
 */
#include "app/dialogs/recognize/recognize_dialog.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/dialogs/progress_dialog/text_progress_ctrl.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"

namespace {

// Numbers for Localization::LoadText, separate from the window ids: 5304 is the title here and the
// template id in the class.
constexpr uint32_t kTitle = 5304;
constexpr uint32_t kStopText = 5305;
constexpr uint32_t kWaiting = 5306;
constexpr uint32_t kCanceled = 5307;
constexpr uint32_t kDone = 5308;
constexpr uint32_t kCancelText = 301;

}  // namespace

RecognizeDialog::RecognizeDialog(wxWindow* parent)
    : SkinDialog(parent, kTemplateId, "-"), timer_(*this, parent) {
    // The template in dialog units: 317 x 211; Stop and Cancel share one place.
    text_ = new wxTextCtrl(this, kTextId, wxEmptyString, ConvertDialogToPixels(wxPoint(6, 7)),
                           ConvertDialogToPixels(wxSize(304, 162)),
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
    status_ = new wxStaticText(this, kStatusId, "-", ConvertDialogToPixels(wxPoint(13, 175)),
                               ConvertDialogToPixels(wxSize(77, 8)));
    bar_ = new CTextProgressCtrl(this, kBarId, ConvertDialogToPixels(wxPoint(6, 190)),
                                 ConvertDialogToPixels(wxSize(240, 14)));
    stop_ = new wxButton(this, kStopId, "-", ConvertDialogToPixels(wxPoint(261, 190)),
                         ConvertDialogToPixels(wxSize(50, 14)));
    cancel_ = new wxButton(this, wxID_CANCEL, "-", ConvertDialogToPixels(wxPoint(261, 190)),
                           ConvertDialogToPixels(wxSize(50, 14)));
    SetClientSize(ConvertDialogToPixels(wxSize(317, 211)));
    stop_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStop(); });
    // Goes through Close rather than ending the dialog directly, so that OnClose stops the worker
    // first.
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    Bind(wxEVT_CLOSE_WINDOW, &RecognizeDialog::OnClose, this);
    // Escape closes the window also while Stop stands in Cancel's place.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // The hook sees a key before the focused control does; Skip passes the others on, such as
        // Ctrl+C for the text box.
        if (event.GetKeyCode() == WXK_ESCAPE)
            Close();
        else
            event.Skip();
    });
}

RecognizeDialog::~RecognizeDialog() {
    // Members are destroyed in reverse order, so ready_ would go before worker_, which holds its
    // address. Stopping here happens while both still exist.
    StopRecognition();
}

void RecognizeDialog::Recognize(std::shared_ptr<Core::Image1> image) {
    if (!image)
        return;
    image_ = std::move(image);
    worker_.Start(this, image_, &ready_);
}

bool RecognizeDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(ToWxString(Localization::LoadText(kTitle)));
    stop_->Show();
    cancel_->Hide();
    status_->SetLabel(ToWxString(Localization::LoadText(kWaiting)));
    stop_->SetLabel(ToWxString(Localization::LoadText(kStopText)));
    cancel_->SetLabel(ToWxString(Localization::LoadText(kCancelText)));
    bar_->SetPos(0);
    bar_->SetRange(0, 100);
    bar_->SetTextOnBarColour(*wxBLACK);
    UpdateDialogFont();
    timer_.Start(kRefreshMilliseconds);
    // From here on the worker may hand its text over.
    ready_.Set();
    return true;
}

void RecognizeDialog::OnTimer(Timer&) {
    bar_->SetPos(worker_.GetProgress());
}

void RecognizeDialog::OnDone(const std::u16string& text) {
    // The worker never touches a window; after Stop or once the window is gone the text is
    // dropped (a pending call goes with the window).
    CallAfter([this, text] {
        // Tested when the posted call runs, so a Stop pressed after the posting still counts. The
        // text is captured by value because OnDone has returned by then.
        if (!stopped_)
            ShowDone(text);
    });
}

void RecognizeDialog::ShowDone(const std::u16string& text) {
    stop_->Hide();
    cancel_->Show();
    status_->SetLabel(ToWxString(Localization::LoadText(kDone)));
    text_->SetValue(ToWxString(text));
    // The last tick may have left the bar short of the end.
    bar_->SetPos(100);
    timer_.Start(0);
}

void RecognizeDialog::OnStop() {
    stop_->Hide();
    cancel_->Show();
    status_->SetLabel(ToWxString(Localization::LoadText(kCanceled)));
    StopRecognition();
}

void RecognizeDialog::StopRecognition() {
    stopped_ = true;
    // One dialog can come here several times, from Stop, from closing and from the destructor; a
    // period of 0 stops the timer.
    if (timer_.IsActive())
        timer_.Start(0);
    worker_.Stop();
}

void RecognizeDialog::OnClose(wxCloseEvent&) {
    StopRecognition();
    // EndModal is only valid in a modal loop. Otherwise the window is just hidden, because the
    // shared pointer owns it and deletes it.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}

std::shared_ptr<IRecognizeDialog> CreateRecognizeDialog(wxWindow* parent) {
    // Through the interface, so that the release of the last pointer deletes the dialog itself.
    std::shared_ptr<RecognizeDialog> dialog(new RecognizeDialog(parent));
    // Shares the first pointer's count while pointing at the interface.
    return std::shared_ptr<IRecognizeDialog>(dialog, dialog.get());
}
