/*
 * Gives the engine's save stages localized texts, empty for a stage whose text id is 0, and passes
 * the engine's notifications on to the dialog's listeners.
 */
#include "app/document/progress_jobs/save_job.h"

#include "common/localization/localization.h"

namespace ObserverGUI {

std::u16string SaveJob::GetStatusText() const {
    const uint32_t id = StatusTextId(GetStage());
    return id == 0 ? std::u16string() : Localization::LoadText(id);
}

void SaveJob::Notify() {
    SaveContext::Notify();
    RaiseStateChanged();
}

void SaveJob::NotifyFuture(bool completed) {
    RaisePropertyChanged(completed ? kCompleted : kCancellationRequested);
}

}  // namespace ObserverGUI
