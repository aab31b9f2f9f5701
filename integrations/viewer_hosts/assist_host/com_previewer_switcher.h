#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace sdbus {
class IConnection;
class IObject;
}  // namespace sdbus

// The helper service's one object: it takes a request to switch the hosts' viewers on and off
// and answers S_OK whatever the single switches did. Requests run one at a time, each whole.
class CCOMPreviewerSwitcher {
public:
    using HResult = int32_t;

    CCOMPreviewerSwitcher();
    // Serves the object on the bus, to the connection's own user only.
    explicit CCOMPreviewerSwitcher(sdbus::IConnection& connection);
    ~CCOMPreviewerSwitcher();
    CCOMPreviewerSwitcher(const CCOMPreviewerSwitcher&) = delete;
    CCOMPreviewerSwitcher& operator=(const CCOMPreviewerSwitcher&) = delete;

    // The record's text; a null or unreadable record changes nothing.
    HResult Switch(const std::u16string* switchContext);

    // Called at each admitted call; the plain server's idle time counts from it.
    void SetActivityCallback(std::function<void()> activity) { activity_ = std::move(activity); }

private:
    std::recursive_mutex lock_;
    std::unique_ptr<sdbus::IObject> object_;
    std::function<void()> activity_;
};
