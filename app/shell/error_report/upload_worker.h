#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/error_report/report_uploader.h"
#include "common/observer/progress_model.h"

namespace ErrorReport {

// The document upload of a report as a job of the progress dialog: its progress, whether it is
// done, and its cancellation. The transfer runs on a thread of its own.
class UploadWorker : public ObserverGUI::ProgressModel, public ObserverGUI::Future {
public:
    // The paths are the report's own list, which outlives the worker.
    UploadWorker(const std::vector<std::u16string>& documents, int32_t bugId,
                 const std::string& address, const ServiceSettings& settings = {});
    // Waits for the thread: the transfer uses this worker until it ends.
    ~UploadWorker();
    UploadWorker(const UploadWorker&) = delete;
    UploadWorker& operator=(const UploadWorker&) = delete;

    // Starts the transfer on a new thread, after an earlier one has ended.
    void Start();

    int GetProgress() const override { return progress_; }
    bool HasStatusText() const override { return true; }
    std::u16string GetStatusText() const override { return {}; }

    bool IsDone() const override { return done_; }
    bool IsCancelable() const override { return true; }
    // False when cancelled already; else asks the transfer to stop at its next progress call.
    bool Cancel() override;
    bool IsCancelled() const override { return cancelled_; }

    // Whether the last transfer ended without a failure: the files delivered, or the transfer
    // cancelled by the user. Waits for its thread to end.
    bool Succeeded();

private:
    void Run();
    void OnProgress(int32_t percent);
    void OnFinished();

    std::atomic<bool> cancelled_{false};
    std::recursive_mutex cancelLock_;
    std::atomic<bool> done_{false};
    std::atomic<int32_t> progress_{0};
    std::atomic<bool> succeeded_{false};
    ReportUploader uploader_;
    const std::vector<std::u16string>& documents_;
    std::thread thread_;
    std::recursive_mutex progressLock_;
};

}  // namespace ErrorReport
