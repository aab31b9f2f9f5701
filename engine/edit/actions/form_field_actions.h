#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/edit/undo/rollable_action.h"

namespace Core {

class Annotation;
class FormField;

// A field value the GUI changed: Apply sets the value after, Revert the value before, both
// through the field, so that every widget of the field shows it.
class FormFieldChangeAction final : public RollableAction {
public:
    FormFieldChangeAction(std::shared_ptr<FormField> field, std::u16string newValue,
                          std::u16string oldValue, int32_t pageIndex);

    void Apply(Document& document) override;
    void Revert(Document& document) override;

private:
    std::shared_ptr<FormField> field_;
    std::u16string newValue_;
    std::u16string oldValue_;
};

// The order of a page's annotations (the tab order of its widgets): the page's list takes the
// order after on Apply and the order before on Revert, and is written anew at the next save.
class WidgetTabOrderAction final : public RollableAction {
public:
    WidgetTabOrderAction(std::vector<std::shared_ptr<Annotation>> newOrder,
                         std::vector<std::shared_ptr<Annotation>> oldOrder, int32_t pageIndex);

    void Apply(Document& document) override { Put(document, newOrder_); }
    void Revert(Document& document) override { Put(document, oldOrder_); }
    // The centre of the union of the rectangles of the order after; the undefined point when
    // it is empty.
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override { return GetStartLocation(); }

private:
    void Put(Document& document, const std::vector<std::shared_ptr<Annotation>>& order);

    std::vector<std::shared_ptr<Annotation>> newOrder_;
    std::vector<std::shared_ptr<Annotation>> oldOrder_;
};

// The calculation order of the document's form (its /CO); nothing without a form.
class CalculationOrderAction final : public RollableAction {
public:
    CalculationOrderAction(std::vector<std::shared_ptr<FormField>> newOrder,
                           std::vector<std::shared_ptr<FormField>> oldOrder);

    void Apply(Document& document) override { Put(document, newOrder_); }
    void Revert(Document& document) override { Put(document, oldOrder_); }

private:
    static void Put(Document& document, const std::vector<std::shared_ptr<FormField>>& order);

    std::vector<std::shared_ptr<FormField>> newOrder_;
    std::vector<std::shared_ptr<FormField>> oldOrder_;
};

}  // namespace Core
