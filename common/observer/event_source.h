#pragma once

#include <boost/signals2/connection.hpp>
#include <list>
#include <map>
#include <set>

// Connections between event sources and their listeners that undo themselves when either side
// goes first. Delivery runs on the source's signal, on the raising thread; nothing here takes a
// lock: attaching, detaching and destroying happen on one thread while no event of the source
// is raised.
namespace ObserverGUI::Events {

class EventSource;

class EventListener {
public:
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    // The source goes or drops this listener: its connections are disconnected.
    void SourceRemoved(EventSource* source);
    void AddConnection(EventSource* source, const boost::signals2::connection& connection);

    // How many connections this listener has to the source.
    size_t CountConnections(const EventSource* source) const;
    size_t CountSources() const { return connections_.size(); }

protected:
    EventListener() = default;
    // Detaches from every source it is attached to.
    ~EventListener();

private:
    std::map<EventSource*, std::list<boost::signals2::scoped_connection>> connections_;
    bool beingDestroyed_ = false;
};

class EventSource {
public:
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

    // Drops the listener and all its connections to this source.
    void RemoveListener(EventListener& listener);
    bool HasListener(const EventListener& listener) const;
    size_t CountListeners() const { return listeners_.size(); }

protected:
    EventSource() = default;
    // Every listener forgets this source. The derived source's signal is gone already.
    ~EventSource();

    // Connects the listener's handler to the back of the signal (a second add makes a second
    // connection; the set holds the listener once).
    template <class Signal, class Listener, class Event>
    void AddListener(Signal& signal, Listener& listener, void (Listener::*handler)(Event&)) {
        EventListener& part = listener;
        listeners_.insert(&part);
        Listener* target = &listener;
        part.AddConnection(
            this, signal.connect([target, handler](Event& event) { (target->*handler)(event); }));
    }

private:
    std::set<EventListener*> listeners_;
};

}  // namespace ObserverGUI::Events
