#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/panes/properties/base_property.h"

// One category of the property grid: a caption and its properties in display order.
class PropertyGroup {
public:
    explicit PropertyGroup(std::u16string name) : name_(std::move(name)) {}

    void AddProperty(std::shared_ptr<BaseProperty> property) {
        properties_.push_back(std::move(property));
    }
    std::u16string GetName() const { return name_; }
    size_t GetPropertyCount() const noexcept { return properties_.size(); }
    // std::out_of_range outside the list.
    std::shared_ptr<BaseProperty> GetProperty(size_t index) const { return properties_.at(index); }
    // Whether the pane hides the category: every property hidden, or none at all.
    bool IsHidden() const;

private:
    std::u16string name_;
    std::vector<std::shared_ptr<BaseProperty>> properties_;
};

// One list of categories; the pane shows list 0 first, then list 1.
class PropertyList {
public:
    explicit PropertyList(int id = 0) : id_(id) {}

    void AddGroup(std::shared_ptr<PropertyGroup> group) { groups_.push_back(std::move(group)); }
    // The first category whose caption equals the text code unit by code unit; null for none.
    std::shared_ptr<PropertyGroup> FindGroup(const std::u16string& name) const;
    size_t GetGroupCount() const noexcept { return groups_.size(); }
    // std::out_of_range outside the list.
    std::shared_ptr<PropertyGroup> GetGroup(size_t index) const { return groups_.at(index); }
    int GetId() const noexcept { return id_; }
    void SetId(int id) noexcept { id_ = id; }

private:
    std::vector<std::shared_ptr<PropertyGroup>> groups_;
    int id_;
};

// A whole published set, built anew by every GetProperties.
class Properties {
public:
    void AddList(std::shared_ptr<PropertyList> list) { lists_.push_back(std::move(list)); }
    // The first list of the id; null for none.
    std::shared_ptr<PropertyList> FindList(int id) const;
    size_t GetListCount() const noexcept { return lists_.size(); }

private:
    std::vector<std::shared_ptr<PropertyList>> lists_;
};

// An object that publishes its editable attributes.
class Propertiable {
public:
    virtual ~Propertiable() = default;
    virtual std::shared_ptr<Properties> GetProperties() = 0;

protected:
    Propertiable() = default;
    Propertiable(const Propertiable&) = default;
    Propertiable& operator=(const Propertiable&) = default;
};
