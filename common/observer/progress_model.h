#pragma once

#include <string>

#include "common/observer/event_sources.h"

namespace ObserverGUI {

// How far a background job is and what it is doing. The job raises a change event on its worker
// thread whenever either changes; the getters may be called on any thread.
class ProgressModel : public Events::ChangeEventSource<ProgressModel> {
public:
    // Percent, 0 to 100.
    virtual int GetProgress() const = 0;
    virtual bool HasStatusText() const = 0;
    virtual std::u16string GetStatusText() const = 0;

protected:
    ~ProgressModel() = default;
    void RaiseStateChanged() { RaiseChange(this); }
};

// Property codes of a future's events.
inline constexpr int32_t kCancellationRequested = 0;
inline constexpr int32_t kCompleted = 1;

// Whether a background job is done, and the request to cancel it.
class Future : public Events::PropertyChangeSource<Future> {
public:
    virtual bool IsDone() const = 0;
    virtual bool IsCancelable() const = 0;
    // Asks the job to stop at its next check; true when the request is in force. Raises a
    // property change (code 0) on the caller's thread when accepted.
    virtual bool Cancel() = 0;
    virtual bool IsCancelled() const = 0;

protected:
    ~Future() = default;
    void RaisePropertyChanged(int32_t property) { RaisePropertyChange(this, property); }
};

}  // namespace ObserverGUI
