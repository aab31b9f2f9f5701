#include "app/dialogs/worker_progress/progress_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/utils.h>

#include <cmath>

#include "app/dialogs/progress_dialog/text_progress_ctrl.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"
#include "common/sync/event.h"
#include "engine/base/runtime/thread.h"

namespace {

constexpr uint32_t kStopText = 224;

long StyleFor(bool cancelAllowed) {
    // Without cancel there is nothing to close the window with.
    return cancelAllowed ? (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) : wxCAPTION;
}

}  // namespace

ProgressDialog::ProgressDialog(Thread* worker, Event* startEvent, bool cancelAllowed,
                               wxWindow* parent)
    : SkinDialog(parent, kTemplateId, "-", StyleFor(cancelAllowed)),
      worker_(worker),
      startEvent_(startEvent),
      cancelAllowed_(cancelAllowed),
      requests_(nullptr),
      timer_(this) {
    // The template in dialog units: 279 x 27, the bar at 7,7 (203 x 13), the button at 219,7
    // (53 x 13).
    bar_ = new CTextProgressCtrl(this, kBarId, ConvertDialogToPixels(wxPoint(7, 7)),
                                 ConvertDialogToPixels(wxSize(203, 13)));
    stop_ = new wxButton(this, kStopId, "-", ConvertDialogToPixels(wxPoint(219, 7)),
                         ConvertDialogToPixels(wxSize(53, 13)));
    stop_->SetDefault();
    SetClientSize(ConvertDialogToPixels(wxSize(279, 27)));
    stop_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { StopAndEnd(); });
    Bind(wxEVT_CLOSE_WINDOW, &ProgressDialog::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &ProgressDialog::OnCharHook, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Deliver(); });
}

ProgressDialog::~ProgressDialog() {
    timer_.Stop();
}

bool ProgressDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    stop_->SetLabel(ToWxString(Localization::LoadText(kStopText)));
    // From here on the worker may drive the window.
    if (startEvent_ != nullptr)
        startEvent_->Set();
    UpdateDialogFont();
    if (!cancelAllowed_) {
        stop_->Hide();
        const wxSize size = bar_->GetSize();
        bar_->SetSize(size.GetWidth() + kWidening, size.GetHeight());
    }
    // The worker's requests are taken at a steady pace: a worker that posts without pause
    // must not keep the window from painting and from its user.
    timer_.Start(kDeliveryMilliseconds);
    return true;
}

int ProgressDialog::PositionOf(float percent) {
    if (!(percent > 0.0f))
        return 0;
    if (percent >= 100.0f)
        return 100;
    return static_cast<int>(std::trunc(percent));
}

void ProgressDialog::PostProgress(float percent) {
    requests_.PostPosition(PositionOf(percent));
}

void ProgressDialog::SetCaption(const std::u16string& text) {
    requests_.PostCaption(text);
}

void ProgressDialog::SetButtonText(const std::u16string& text) {
    requests_.PostButtonText(text);
}

void ProgressDialog::SetProgressText(const std::u16string& text) {
    requests_.PostBarText(text);
}

void ProgressDialog::PostClose() {
    requests_.PostClose();
}

void ProgressDialog::Deliver() {
    ProgressRequests::Pending pending = requests_.Take();
    if (pending.position)
        bar_->SetPos(*pending.position);
    if (pending.caption)
        SetTitle(ToWxString(*pending.caption));
    if (pending.buttonText)
        stop_->SetLabel(ToWxString(*pending.buttonText));
    if (pending.barText)
        bar_->SetText(ToWxString(*pending.barText));
    if (pending.close && cancelAllowed_)
        StopAndEnd();
}

void ProgressDialog::StopAndEnd() {
    if (stopping_)
        return;
    stopping_ = true;
    timer_.Stop();
    stop_->Disable();
    // Sets the worker's stop request and waits for it to end, however long it takes. The
    // calls the worker left for this thread (its questions) go on being handled meanwhile, so
    // that a worker waiting on one of them sees the stop and ends.
    if (worker_ != nullptr)
        worker_->Wait();
    if (IsModal())
        EndModal(1);
    else
        Hide();
}

void ProgressDialog::OnClose(wxCloseEvent& event) {
    if (cancelAllowed_)
        StopAndEnd();
    if (event.CanVeto())
        event.Veto();
}

void ProgressDialog::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        if (cancelAllowed_)
            StopAndEnd();
        return;
    }
    event.Skip();
}
