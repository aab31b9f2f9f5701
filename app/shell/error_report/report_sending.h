#pragma once

#include <functional>
#include <memory>

#include "app/shell/error_report/error_report.h"
#include "app/shell/error_report/upload_worker.h"

class wxWindow;

namespace ErrorReport {

// What a report dialog does with Send, shared by the error and the crash report.
class ReportSending {
public:
    ReportSending(Report report, wxWindow* dialog) : report_(std::move(report)), dialog_(dialog) {}
    ~ReportSending();

    // The addresses; read from the settings until set.
    void SetSettings(const ServiceSettings& settings) { settings_ = settings; }
    const ServiceSettings& GetSettings() const { return settings_; }

    // The confirmation list; when the user answers Yes, the wait cursor, the attachment made by
    // `attach`, the service call on a worker while the dialog's events run with its input
    // disabled, the upload of the documents behind the progress dialog, and the message that
    // tells the outcome (owned by `messageOwner`). False when the user declined.
    bool Send(const std::function<void()>& attach, wxWindow* messageOwner);

    // The bug number of the last call, -1 for none.
    int32_t GetBugId() const { return bugId_; }
    // The text identifier of the last message: 8701 or 8702.
    uint32_t GetOutcomeText() const { return outcome_; }
    // The worker of the last upload; null before one.
    const UploadWorker* GetWorker() const { return worker_.get(); }

private:
    bool CallService();

    Report report_;
    wxWindow* dialog_;
    ServiceSettings settings_ = ServiceSettings::Read();
    std::unique_ptr<UploadWorker> worker_;
    int32_t bugId_ = -1;
    uint32_t outcome_ = 0;
};

}  // namespace ErrorReport
