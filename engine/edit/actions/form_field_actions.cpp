/*
 * Applies and takes back three kinds of form edits: a field's value, the order of a page's
 * annotations and the order of calculation. Each action keeps the complete state before and after,
 * so either direction writes one of them whole and reads nothing back first. A null field, a page
 * that is not found or a document without a form makes the action do nothing.
 */
#include "engine/edit/actions/form_field_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/annotation.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/form_field.h"

namespace Core {

FormFieldChangeAction::FormFieldChangeAction(std::shared_ptr<FormField> field,
                                             std::u16string newValue, std::u16string oldValue,
                                             int32_t pageIndex)
    : RollableAction(true, pageIndex),
      field_(std::move(field)),
      newValue_(std::move(newValue)),
      oldValue_(std::move(oldValue)) {}

void FormFieldChangeAction::Apply(Document&) {
    if (field_ != nullptr)
        field_->SetValueFromWidget(newValue_, nullptr);
}

void FormFieldChangeAction::Revert(Document&) {
    if (field_ != nullptr)
        field_->SetValueFromWidget(oldValue_, nullptr);
}

WidgetTabOrderAction::WidgetTabOrderAction(std::vector<std::shared_ptr<Annotation>> newOrder,
                                           std::vector<std::shared_ptr<Annotation>> oldOrder,
                                           int32_t pageIndex)
    : RollableAction(false, pageIndex),
      newOrder_(std::move(newOrder)),
      oldOrder_(std::move(oldOrder)) {}

void WidgetTabOrderAction::Put(Document& document,
                               const std::vector<std::shared_ptr<Annotation>>& order) {
    // The page is looked up by index on each call, so the action keeps no Page pointer between an
    // Apply and a later Revert.
    Page* page = document.GetPageRepository().Find(pageIndex_);
    if (page == nullptr)
        return;
    page->GetAnnotationsManager().SetOrder(order);
    page->SetModified(true);
}

ActionLocation WidgetTabOrderAction::GetStartLocation() const {
    // An empty order has no rectangles: its page with no particular point.
    bool any = false;
    // These zeros never count as bounds: the first annotation overwrites them while any is false.
    // Otherwise rectangles lying between 100 and 200 would give a union stretched to the origin.
    float left = 0, bottom = 0, right = 0, top = 0;
    for (const std::shared_ptr<Annotation>& annotation : newOrder_) {
        if (annotation == nullptr)
            continue;
        const Math::Rectangle& r = annotation->GetRect();
        // The sides may come swapped, so each pair is sorted first: left 30 and right 10 count as
        // 10 to 30.
        const float l = std::min(r.left, r.right), rt = std::max(r.left, r.right);
        const float b = std::min(r.bottom, r.top), t = std::max(r.bottom, r.top);
        left = any ? std::min(left, l) : l;
        right = any ? std::max(right, rt) : rt;
        bottom = any ? std::min(bottom, b) : b;
        top = any ? std::max(top, t) : t;
        any = true;
    }
    // Also taken when the order holds nothing but null entries.
    if (!any)
        return {pageIndex_, UndefinedPoint};
    // The centre of the union, not the mean of the centres: x ranges 0 to 10 and 50 to 70 give 35,
    // not 32.5.
    return {pageIndex_, {(left + right) * 0.5f, (bottom + top) * 0.5f}};
}

CalculationOrderAction::CalculationOrderAction(std::vector<std::shared_ptr<FormField>> newOrder,
                                               std::vector<std::shared_ptr<FormField>> oldOrder)
    : RollableAction(false, NoPage),
      newOrder_(std::move(newOrder)),
      oldOrder_(std::move(oldOrder)) {}

void CalculationOrderAction::Put(Document& document,
                                 const std::vector<std::shared_ptr<FormField>>& order) {
    if (const std::shared_ptr<AcroForm> form = document.GetAcroForm())
        form->SetCalculationOrder(order);
}

}  // namespace Core
