#pragma once

#include <cstdint>

#include "engine/edit/undo/rollable_action.h"

class PageActionsView;

// Moves a page to just after the page at the target index (-1: to the front) and back, through
// the document's MovePage. Forward true: Apply makes the move and Revert the inverse move;
// forward false, the other way round.
class CMove_Page_Action final : public Core::RollableAction {
public:
    CMove_Page_Action(bool forward, int32_t pageIndex, int32_t target, PageActionsView* view);

    void Apply(Core::Document& document) override;
    void Revert(Core::Document& document) override;

    int32_t GetTarget() const noexcept { return target_; }
    bool IsMovedUp() const noexcept { return movedUp_; }

private:
    void Move(Core::Document& document, bool inverse);

    int32_t target_;
    // The target lies before the page: the moved page ends at target + 1.
    bool movedUp_;
    PageActionsView* view_;
};
