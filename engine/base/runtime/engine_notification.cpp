/*
 * Holds the callback in one atomic pointer, loaded once per notification so that the pointer
 * tested for null is the one called.
 */
#include "engine/base/runtime/engine_notification.h"

#include <atomic>

namespace Core {

namespace {

std::atomic<NotificationCallback>& Callback() {
    static std::atomic<NotificationCallback> callback{nullptr};
    return callback;
}

}  // namespace

void SetNotificationCallback(NotificationCallback callback) {
    Callback().store(callback);
}

void NotifyApplication(int32_t code) {
    if (NotificationCallback callback = Callback().load()) {
        callback(code);
    }
}

}  // namespace Core
