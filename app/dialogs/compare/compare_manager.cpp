/*
 * Polls the comparison's worker from a GUI timer and passes its progress to a modal window. Start
 * comes first, then Run, or Watch and StopWatching around the caller's modal loop. The outcome
 * comes from the worker's exit code, not from how the window closed.
 */
#include "app/dialogs/compare/compare_manager.h"

#include "app/dialogs/worker_progress/progress_dialog.h"
#include "app/document/model/pdf_document.h"
#include "common/localization/localization.h"

namespace {

constexpr uint32_t kCaption = 5866;

}  // namespace

CompareManager::CompareManager(PDFDocument& report, const Core::FileInfoDefaults& info)
    : comparison_(&report, info), timer_(*this, nullptr) {}

CompareManager::~CompareManager() {
    StopWatching();
    // The worker runs on comparison_, so it must end before that member goes.
    comparison_.Wait();
}

bool CompareManager::Start(Event* startEvent, PDFDocument* first, int32_t firstPage,
                           int32_t lastPage, PDFDocument* second, int32_t secondFirstPage,
                           int32_t secondLastPage) {
    if (first == nullptr || second == nullptr)
        return false;
    comparison_.SetDocumentNames(first->GetTitle(), second->GetTitle());
    started_ = comparison_.Start(startEvent, first, firstPage, lastPage, second, secondFirstPage,
                                 secondLastPage);
    return started_;
}

bool CompareManager::Run(ProgressDialog& dialog) {
    Watch(dialog);
    dialog.ShowModal();
    StopWatching();
    return GetStatus() != -1;
}

void CompareManager::Watch(ProgressDialog& dialog) {
    dialog_ = &dialog;
    timer_.Start(kWatchMilliseconds);
}

void CompareManager::StopWatching() {
    if (timer_.IsActive())
        timer_.Start(0);
    // A tick that still arrives finds null and does nothing.
    dialog_ = nullptr;
}

void CompareManager::OnTimer(Timer&) {
    if (dialog_ == nullptr)
        return;
    dialog_->SetCaption(Localization::LoadText(kCaption));
    const float progress = comparison_.GetProgress();
    dialog_->PostProgress(progress);
    // A stopped or failed worker can end below 100, say at 40; progress alone would then leave the
    // window open.
    if (progress >= 100.0f || !comparison_.IsRunning()) {
        // At 100 the result is decided: the window's close then only collects the worker.
        dialog_->SetCancelAllowed(true);
        dialog_->PostClose();
    }
}

int32_t CompareManager::GetStatus() const {
    if (!started_)
        return -1;
    // The exit code counts only once the worker has ended.
    if (comparison_.IsRunning())
        return 0;
    return comparison_.GetExitCode() == Core::CompareDocuments::kSucceeded ? 1 : -1;
}

void CompareManager::CleanUp() {
    // Discarding while the worker still runs could pull the report from under it.
    comparison_.Wait();
    comparison_.DiscardResult();
}
