/*
 * Pairs each event type with an abstract listener and a source that owns the signal for it. An Add
 * method connects the listener's virtual handler through AddListener, and a Raise method builds
 * the event on the stack and passes it by reference to the handlers. Raising is protected, so the
 * derived source decides when a delivery starts. A class that inherits several kinds has a
 * separate EventSource part for each, with its own listeners.
 */
#pragma once

#include <boost/signals2/signal.hpp>

#include "common/observer/event_source.h"
#include "common/observer/events.h"

// The three kinds of sources and listeners, over the class T that raises the events.
namespace ObserverGUI::Events {

template <class T>
class ChangeListener : public EventListener {
public:
    virtual void StateChanged(ChangeEvent<T>& event) = 0;

protected:
    // Protected and not virtual: a listener cannot be deleted through a pointer to this type.
    ~ChangeListener() = default;
};

template <class T>
class PropertyChangeListener : public EventListener {
public:
    virtual void PropertyChange(PropertyChangeEvent<T>& event) = 0;

protected:
    ~PropertyChangeListener() = default;
};

template <class T>
class ActionListener : public EventListener {
public:
    virtual void ActionPerformed(ActionEvent<T>& event) = 0;

protected:
    ~ActionListener() = default;
};

template <class T>
class ChangeEventSource : public EventSource {
public:
    void AddChangeListener(ChangeListener<T>& listener) {
        // The pointer names a virtual method, so the call reaches the override in the listener's
        // own class.
        AddListener(signal_, listener, &ChangeListener<T>::StateChanged);
    }

protected:
    ChangeEventSource() = default;
    // Runs before the base destructor, which makes the listeners drop their connections. By then
    // the signal is gone and those connections are already disconnected, so dropping them does
    // nothing more.
    ~ChangeEventSource() { signal_.disconnect_all_slots(); }
    // Every handler runs before this returns, in connection order, on this thread.
    void RaiseChange(T* source) {
        ChangeEvent<T> event(source);
        signal_(event);
    }

private:
    boost::signals2::signal<void(ChangeEvent<T>&)> signal_;
};

template <class T>
class PropertyChangeSource : public EventSource {
public:
    void AddPropertyChangeListener(PropertyChangeListener<T>& listener) {
        AddListener(signal_, listener, &PropertyChangeListener<T>::PropertyChange);
    }

protected:
    PropertyChangeSource() = default;
    ~PropertyChangeSource() { signal_.disconnect_all_slots(); }
    // The code is passed on unchecked; its meaning is a matter between the source and its
    // listeners.
    void RaisePropertyChange(T* source, int32_t property) {
        PropertyChangeEvent<T> event(source, property);
        signal_(event);
    }

private:
    boost::signals2::signal<void(PropertyChangeEvent<T>&)> signal_;
};

template <class T>
class ActionEventSource : public EventSource {
public:
    void AddActionListener(ActionListener<T>& listener) {
        AddListener(signal_, listener, &ActionListener<T>::ActionPerformed);
    }

protected:
    ActionEventSource() = default;
    ~ActionEventSource() { signal_.disconnect_all_slots(); }
    void RaiseAction(T* source) {
        ActionEvent<T> event(source);
        signal_(event);
    }

private:
    boost::signals2::signal<void(ActionEvent<T>&)> signal_;
};

}  // namespace ObserverGUI::Events
