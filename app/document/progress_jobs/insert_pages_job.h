#pragma once

#include <string>

#include "common/observer/progress_model.h"
#include "engine/document/model/insert_page_context.h"

namespace ObserverGUI {

// The engine's page insertion as the progress dialog watches it: no status text, and it cannot
// be stopped.
class InsertPagesJob : public Core::InsertPageContext, public ProgressModel, public Future {
public:
    using Core::InsertPageContext::InsertPageContext;

    int GetProgress() const override { return GetRoundedProgress(); }
    bool HasStatusText() const override { return false; }
    std::u16string GetStatusText() const override { return {}; }

    bool IsDone() const override { return Core::InsertPageContext::IsDone(); }
    bool IsCancelable() const override { return false; }
    bool Cancel() override { return false; }
    bool IsCancelled() const override { return false; }

protected:
    void Notify() override {
        Core::InsertPageContext::Notify();
        RaiseStateChanged();
    }
    void NotifyFinished() override { RaisePropertyChanged(kCompleted); }
};

}  // namespace ObserverGUI
