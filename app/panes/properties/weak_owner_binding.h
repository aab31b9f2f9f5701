#pragma once

#include <boost/signals2/signal.hpp>
#include <memory>
#include <type_traits>
#include <utility>

#include "app/panes/properties/base_property.h"

// Binds a property's functions to an owner held by its manager through a shared pointer. The
// property keeps the owner only weakly: a pane may hold a set after the manager dropped its
// objects, and then every getter answers the type's empty value, setters write nothing, the
// property is read-only and connects nothing.
template <class Owner>
class WeakOwnerBinding {
public:
    explicit WeakOwnerBinding(std::weak_ptr<Owner> owner) : owner_(std::move(owner)) {}

    template <class T, class O>
    typename Property<T>::Getter Getter(T (O::*get)() const) const {
        return [owner = owner_, get]() -> T {
            const std::shared_ptr<Owner> alive = owner.lock();
            return alive ? ((*alive).*get)() : T{};
        };
    }
    // A setter taking the value by value or by const reference.
    template <class T, class O, class Arg>
    typename Property<T>::Setter Setter(void (O::*set)(Arg)) const {
        return [owner = owner_, set](T value) {
            if (const std::shared_ptr<Owner> alive = owner.lock())
                ((*alive).*set)(std::move(value));
        };
    }
    // The owner's own predicate; true (read-only) once the owner has gone.
    template <class O>
    BaseProperty::Predicate ReadOnly(bool (O::*predicate)() const) const {
        return [owner = owner_, predicate]() {
            const std::shared_ptr<Owner> alive = owner.lock();
            return alive ? ((*alive).*predicate)() : true;
        };
    }
    // Connects to the owner's signal, reached through the member; nothing once it has gone.
    template <class O>
    BaseProperty::Connector Signal(boost::signals2::signal<void()> O::*signal) const {
        return [owner = owner_, signal](const BaseProperty::Slot& slot) {
            const std::shared_ptr<Owner> alive = owner.lock();
            return alive ? ((*alive).*signal).connect(slot) : boost::signals2::connection();
        };
    }

private:
    std::weak_ptr<Owner> owner_;
};
