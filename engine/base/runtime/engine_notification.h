#pragma once

#include <cstdint>

namespace Core {

// The application's function for engine notifications; argument: a code (6: the file behind a
// stream could not be opened). What it shows is the application's choice.
using NotificationCallback = void (*)(int32_t code);

// The callback the engine was started with (null: notifications go nowhere). Set at start-up.
void SetNotificationCallback(NotificationCallback callback);
// Calls the callback with the code; nothing without one. Any thread.
void NotifyApplication(int32_t code);

}  // namespace Core
