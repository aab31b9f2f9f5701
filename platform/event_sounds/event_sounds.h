#pragma once

#include <memory>
#include <string_view>

struct ca_context;

namespace Platform {

// Plays the desktop's event sounds by their freedesktop names ("bell", "dialog-error",
// "dialog-warning", "dialog-question", "dialog-information"), in place of MessageBeep. A
// machine without a sound server plays nothing, silently. GUI thread.
class EventSounds {
public:
    EventSounds();
    ~EventSounds();
    EventSounds(const EventSounds&) = delete;
    EventSounds& operator=(const EventSounds&) = delete;

    // False when the sound could not be started (no sound server, an unknown name).
    bool Play(std::string_view eventName);

private:
    ca_context* context_ = nullptr;
};

}  // namespace Platform
