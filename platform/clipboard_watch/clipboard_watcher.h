#pragma once

#include <functional>

namespace Platform {

// Calls the handler on the GUI thread each time the desktop's clipboard (the CLIPBOARD
// selection) gets a new owner, for as long as the watcher lives. Needs the toolkit running on a
// display; without one it watches nothing.
class ClipboardWatcher {
public:
    explicit ClipboardWatcher(std::function<void()> changed);
    ~ClipboardWatcher();
    ClipboardWatcher(const ClipboardWatcher&) = delete;
    ClipboardWatcher& operator=(const ClipboardWatcher&) = delete;

    bool IsWatching() const noexcept { return handler_ != 0; }

private:
    static void OnOwnerChange(void* clipboard, void* event, void* self);

    std::function<void()> changed_;
    void* clipboard_ = nullptr;
    unsigned long handler_ = 0;
};

}  // namespace Platform
