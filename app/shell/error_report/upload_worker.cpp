#include "app/shell/error_report/upload_worker.h"

namespace ErrorReport {

UploadWorker::UploadWorker(const std::vector<std::u16string>& documents, int32_t bugId,
                           const std::string& address, const ServiceSettings& settings)
    : uploader_(
          address, bugId, [this](int32_t percent) { OnProgress(percent); },
          [this] { OnFinished(); }, [this] { return IsCancelled(); }, settings),
      documents_(documents) {}

UploadWorker::~UploadWorker() {
    if (thread_.joinable())
        thread_.join();
}

void UploadWorker::Start() {
    if (thread_.joinable())
        thread_.join();
    done_ = false;
    thread_ = std::thread([this] { Run(); });
}

bool UploadWorker::Succeeded() {
    if (thread_.joinable())
        thread_.join();
    return succeeded_;
}

void UploadWorker::Run() {
    succeeded_ = uploader_.Upload(documents_);
}

void UploadWorker::OnProgress(int32_t percent) {
    std::lock_guard<std::recursive_mutex> lock(progressLock_);
    progress_ = percent;
    RaiseStateChanged();
}

void UploadWorker::OnFinished() {
    std::lock_guard<std::recursive_mutex> lock(progressLock_);
    done_ = true;
    RaisePropertyChanged(ObserverGUI::kCompleted);
}

bool UploadWorker::Cancel() {
    std::lock_guard<std::recursive_mutex> lock(cancelLock_);
    if (cancelled_)
        return false;
    cancelled_ = true;
    RaisePropertyChanged(ObserverGUI::kCancellationRequested);
    return true;
}

}  // namespace ErrorReport
