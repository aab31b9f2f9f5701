#pragma once

#include <cstdint>

#include "engine/edit/undo/rollable_action.h"

namespace Core {

class PageElement;
class PageElementSequence;

// Brings a page element to the front of the drawing order (forward) or sends it to the back,
// just above the page's background artifacts. Revert puts it back into the sequence that held
// it when the action was made (the page's own or a nested marked-content group) at its index
// there.
class PageLayoutAction : public RollableAction {
public:
    PageLayoutAction(bool forward, int32_t pageIndex, PageElement& element,
                     PageElementSequence* container, int32_t elementIndex);

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    // The element's matrix applied to (0.5, 0.5) for a graphics element; else the undefined
    // point.
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override { return GetStartLocation(); }

    virtual void BringToFront(Document& document);
    // std::out_of_range when there is no place above the backgrounds.
    virtual void SendToBack(Document& document);

private:
    PageElement& element_;
    PageElementSequence* container_;
    int32_t elementIndex_;
};

}  // namespace Core
