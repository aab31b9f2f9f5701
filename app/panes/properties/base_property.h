#pragma once

#include <boost/function.hpp>
#include <boost/signals2/connection.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "app/panes/properties/property_values.h"

// One published attribute. It holds no value: its functions read and write the owner, and the
// connector ties a grid item's refresh to the owner's change signal. An empty function throws
// boost::bad_function_call when called.
class BaseProperty {
public:
    using Slot = boost::function<void()>;
    using Connector = boost::function<boost::signals2::connection(const Slot&)>;
    using Predicate = boost::function<bool()>;

    virtual ~BaseProperty() = default;
    virtual int32_t GetType() const = 0;

    std::u16string GetName() const { return name_; }
    boost::signals2::connection ConnectChanged(const Slot& slot) const {
        return connectChanged_(slot);
    }
    bool IsReadOnly() const { return isReadOnly_(); }
    bool IsHidden() const { return isHidden_(); }

protected:
    BaseProperty(std::u16string name, Connector connectChanged, Predicate isReadOnly,
                 Predicate isHidden)
        : name_(std::move(name)),
          connectChanged_(std::move(connectChanged)),
          isReadOnly_(std::move(isReadOnly)),
          isHidden_(std::move(isHidden)) {}

private:
    std::u16string name_;
    Connector connectChanged_;
    Predicate isReadOnly_;
    Predicate isHidden_;
};

template <class T>
class Property : public BaseProperty {
public:
    using Getter = boost::function<T()>;
    using Setter = boost::function<void(T)>;

    Property(std::u16string name, Connector connectChanged, Getter getter, Setter setter,
             Predicate isReadOnly, Predicate isHidden)
        : BaseProperty(std::move(name), std::move(connectChanged), std::move(isReadOnly),
                       std::move(isHidden)),
          getter_(std::move(getter)),
          setter_(std::move(setter)) {}

    int32_t GetType() const override { return PropertyTypeCode<T>::value; }
    T GetValue() const { return getter_(); }
    void SetValue(T value) const { setter_(std::move(value)); }
    bool HasSetter() const { return !setter_.empty(); }

private:
    Getter getter_;
    Setter setter_;
};

namespace PropertyDetail {
inline bool Never() {
    return false;
}
inline bool Always() {
    return true;
}
inline boost::signals2::connection ConnectNothing(const BaseProperty::Slot&) {
    return {};
}
}  // namespace PropertyDetail

// A property that is never read-only or hidden unless the predicates say so.
template <class T>
std::shared_ptr<Property<T>> CreateProperty(
    std::u16string name, BaseProperty::Connector connectChanged,
    typename Property<T>::Getter getter, typename Property<T>::Setter setter,
    BaseProperty::Predicate isReadOnly = PropertyDetail::Never,
    BaseProperty::Predicate isHidden = PropertyDetail::Never) {
    return std::make_shared<Property<T>>(std::move(name), std::move(connectChanged),
                                         std::move(getter), std::move(setter),
                                         std::move(isReadOnly), std::move(isHidden));
}

// An editable property: never read-only; hidden only when the predicate says so.
template <class T>
std::shared_ptr<Property<T>> MakeProperty(
    std::u16string name, BaseProperty::Connector connectChanged,
    typename Property<T>::Getter getter, typename Property<T>::Setter setter,
    BaseProperty::Predicate isHidden = PropertyDetail::Never) {
    return CreateProperty<T>(std::move(name), std::move(connectChanged), std::move(getter),
                             std::move(setter), PropertyDetail::Never, std::move(isHidden));
}

// A property that only shows a value: no setter, no signal, always read-only, never hidden.
template <class T>
std::shared_ptr<Property<T>> MakeReadOnlyProperty(std::u16string name,
                                                  typename Property<T>::Getter getter) {
    return std::make_shared<Property<T>>(std::move(name), PropertyDetail::ConnectNothing,
                                         std::move(getter), typename Property<T>::Setter(),
                                         PropertyDetail::Always, PropertyDetail::Never);
}
