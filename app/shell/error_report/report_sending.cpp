#include "app/shell/error_report/report_sending.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <atomic>
#include <thread>

#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/progress_dialog/progress_dialog.h"
#include "common/localization/localization.h"

namespace ErrorReport {

namespace {

constexpr uint32_t kThanks = 8701;
constexpr uint32_t kFailed = 8702;
constexpr uint32_t kUploadingTitle = 10050;

}  // namespace

ReportSending::~ReportSending() = default;

bool ReportSending::CallService() {
    // The call may take its whole time-out: the dialog's events go on meanwhile, its input does
    // not.
    wxWindowDisabler disabled;
    std::atomic<bool> sent{false};
    wxGUIEventLoop loop;
    int32_t bugId = -1;
    std::thread call([&] {
        sent = report_.Send(bugId, settings_);
        wxTheApp->CallAfter([&loop] { loop.Exit(); });
    });
    loop.Run();
    call.join();
    bugId_ = bugId;
    return sent;
}

bool ReportSending::Send(const std::function<void()>& attach, wxWindow* messageOwner) {
    if (!report_.Confirm(dialog_))
        return false;
    bool delivered = false;
    {
        wxBusyCursor wait;
        if (attach)
            attach();
        bugId_ = -1;
        delivered = CallService();
        const Info& info = report_.GetInfo();
        if (delivered && info.attachDocuments != 0) {
            auto worker = std::make_unique<UploadWorker>(info.documents, bugId_,
                                                         settings_.uploadAddress, settings_);
            // The earlier worker goes only after its thread has ended.
            worker_ = std::move(worker);
            ObserverGUI::Controls::ProgressDialog progress(worker_.get(), worker_.get(), dialog_);
            progress.SetTitle(Localization::LoadText(kUploadingTitle));
            boost::signals2::scoped_connection start =
                progress.RunJob([this] { worker_->Start(); });
            progress.ShowModal();
            // Documents the user meant to send that did not arrive make the report incomplete.
            delivered = worker_->Succeeded();
        }
    }
    outcome_ = delivered ? kThanks : kFailed;
    Message::Show(u"Vorla PDF", Localization::LoadText(outcome_), Message::kOk, 0, messageOwner);
    return true;
}

}  // namespace ErrorReport
