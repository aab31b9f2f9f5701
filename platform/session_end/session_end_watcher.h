#pragma once

#include <functional>

namespace Platform {

// The session's end as the program gets it here: SIGTERM (what the session manager and the
// system send when the session ends). The signal only writes a byte into a pipe; the handler
// then runs on the thread of the default main loop (the GUI thread), once for the signals
// that came together. One
// watcher at a time; the old SIGTERM disposition comes back when it goes.
class SessionEndWatcher {
public:
    explicit SessionEndWatcher(std::function<void()> ended);
    ~SessionEndWatcher();
    SessionEndWatcher(const SessionEndWatcher&) = delete;
    SessionEndWatcher& operator=(const SessionEndWatcher&) = delete;

    bool IsWatching() const noexcept { return source_ != 0; }

private:
    static int OnReadable(int fd, unsigned condition, void* self);

    std::function<void()> ended_;
    int pipe_[2] = {-1, -1};
    unsigned source_ = 0;
};

}  // namespace Platform
