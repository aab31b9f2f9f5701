#pragma once

#include <string>

#include "common/observer/progress_model.h"
#include "engine/syntax/parser/save_context.h"

namespace ObserverGUI {

// The engine's save progress as the progress dialog watches it: its stage texts in the UI
// language, cancellable. The events are raised on the saving thread.
class SaveJob : public SaveContext, public ProgressModel, public Future {
public:
    int GetProgress() const override { return GetRoundedProgress(); }
    bool HasStatusText() const override { return true; }
    std::u16string GetStatusText() const override;

    bool IsDone() const override { return SaveContext::IsDone(); }
    bool IsCancelable() const override { return true; }
    bool Cancel() override { return SaveContext::Cancel(); }
    bool IsCancelled() const override { return SaveContext::IsCancelled(); }

protected:
    void Notify() override;
    void NotifyFuture(bool completed) override;
};

}  // namespace ObserverGUI
