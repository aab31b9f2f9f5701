#include "platform/event_sounds/event_sounds.h"

#include <canberra.h>

#include <string>

namespace Platform {

EventSounds::EventSounds() = default;

EventSounds::~EventSounds() {
    if (context_ != nullptr)
        ca_context_destroy(context_);
}

bool EventSounds::Play(std::string_view eventName) {
    // The sound system is reached at the first sound only.
    if (context_ == nullptr && ca_context_create(&context_) != CA_SUCCESS)
        context_ = nullptr;
    if (context_ == nullptr)
        return false;
    const std::string name(eventName);
    return ca_context_play(context_, 0, CA_PROP_EVENT_ID, name.c_str(), nullptr) == CA_SUCCESS;
}

}  // namespace Platform
