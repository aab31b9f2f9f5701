// Moving and removing elements in the tree of a sequence and its marked-content groups. Only
// pointers move: no element is made, copied or destroyed.

#include "engine/page/elements/page_element_sequence.h"

namespace Core {

namespace {

// A BMC or BDC group, the only elements the moves enter.
PageElementSequence* AsGroup(PageElement& element) {
    const int32_t type = element.GetType();
    if (type != PageElement::kMarkedSequence && type != PageElement::kMarkedSequenceWithProperties)
        return nullptr;
    return static_cast<PageElementSequence*>(&element);
}

}  // namespace

bool PageElementSequence::BringForward(const PageElement* element) {
    if (children_.empty() || children_.back().get() == element)
        return false;
    for (size_t i = 0; i < children_.size();) {
        PageElement& child = *children_[i];
        if (PageElementSequence* group = AsGroup(child)) {
            if (!group->Contains(element)) {
                ++i;
                continue;
            }
            if (group->BringForward(element))
                return true;
            // The element is the group's last child: it leaves the group and goes on to pass
            // the element after it.
            Insert(group->Release(group->size() - 1), i + 1);
            if (i + 1 == children_.size() - 1)
                return false;
            ++i;
            continue;
        }
        if (&child != element) {
            ++i;
            continue;
        }
        PageElementSequence* next = AsGroup(*children_[i + 1]);
        if (next != nullptr && !next->empty()) {
            next->Insert(Release(i), 0);
            if (next->BringForward(element))
                return true;
            // Still at the group's end: the walk meets the group again at this index.
            continue;
        }
        std::swap(children_[i], children_[i + 1]);
        return true;
    }
    return false;
}

bool PageElementSequence::SendBackward(const PageElement* element) {
    if (children_.empty() || children_.front().get() == element)
        return false;
    for (size_t i = 0; i < children_.size();) {
        PageElement& child = *children_[i];
        if (PageElementSequence* group = AsGroup(child)) {
            if (!group->Contains(element)) {
                ++i;
                continue;
            }
            if (group->SendBackward(element))
                return true;
            // The element is the group's first child: it leaves the group, stands at this
            // index and goes on to pass the element before the group.
            Insert(group->Release(0), i);
            if (i == 0)
                return false;
            continue;
        }
        if (&child != element) {
            ++i;
            continue;
        }
        PageElementSequence* previous = AsGroup(*children_[i - 1]);
        if (previous != nullptr && !previous->empty()) {
            previous->Append(Release(i));
            if (previous->SendBackward(element))
                return true;
            continue;
        }
        std::swap(children_[i], children_[i - 1]);
        return true;
    }
    return false;
}

std::unique_ptr<PageElement> PageElementSequence::Remove(const PageElement* element) {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == element)
            return Release(i);
        if (PageElementSequence* group = AsGroup(*children_[i]))
            if (std::unique_ptr<PageElement> removed = group->Remove(element))
                return removed;
    }
    return nullptr;
}

}  // namespace Core
