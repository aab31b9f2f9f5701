/*
 * Keeps two mirrored records, a listener's map of sources and a source's set of listeners, and
 * lets whichever side goes first take itself out of the other's.
 */
#include "common/observer/event_source.h"

namespace ObserverGUI::Events {

void EventListener::SourceRemoved(EventSource* source) {
    if (!beingDestroyed_) {
        // Erasing the entry destroys its scoped connections, which disconnects them from the
        // signal.
        connections_.erase(source);
    }
}

void EventListener::AddConnection(EventSource* source,
                                  const boost::signals2::connection& connection) {
    connections_[source].emplace_back(connection);
}

size_t EventListener::CountConnections(const EventSource* source) const {
    auto entry = connections_.find(const_cast<EventSource*>(source));
    return entry == connections_.end() ? 0 : entry->second.size();
}

EventListener::~EventListener() {
    // RemoveListener calls back into SourceRemoved; the flag keeps that call from erasing entries
    // of the map this loop is walking.
    beingDestroyed_ = true;
    for (auto& [source, connections] : connections_) {
        source->RemoveListener(*this);
    }
    connections_.clear();
}

void EventSource::RemoveListener(EventListener& listener) {
    listener.SourceRemoved(this);
    listeners_.erase(&listener);
}

bool EventSource::HasListener(const EventListener& listener) const {
    return listeners_.count(const_cast<EventListener*>(&listener)) != 0;
}

EventSource::~EventSource() {
    for (EventListener* listener : listeners_) {
        listener->SourceRemoved(this);
    }
    listeners_.clear();
}

}  // namespace ObserverGUI::Events
