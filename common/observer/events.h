#pragma once

#include <cstdint>

// The events of observable objects: each carries the object that raised it, in the role of T.
// Events live on the raising thread's stack for one delivery; listeners must not keep them.
namespace ObserverGUI::Events {

template <class T>
class EventObject {
public:
    explicit EventObject(T* source) : source_(source) {}
    virtual ~EventObject() = default;
    T* GetSource() const { return source_; }

private:
    T* source_;
};

// The state of the source changed.
template <class T>
class ChangeEvent : public EventObject<T> {
public:
    using EventObject<T>::EventObject;
};

// A property of the source changed; the code is the source's (for jobs: 0 cancellation
// requested, 1 completed).
template <class T>
class PropertyChangeEvent : public EventObject<T> {
public:
    PropertyChangeEvent(T* source, int32_t property)
        : EventObject<T>(source), property_(property) {}
    int32_t GetProperty() const { return property_; }

private:
    int32_t property_;
};

// The user acted on the source (a button was pressed).
template <class T>
class ActionEvent : public EventObject<T> {
public:
    using EventObject<T>::EventObject;
};

}  // namespace ObserverGUI::Events
