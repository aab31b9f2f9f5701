#pragma once

#include <cstdint>

#include "engine/edit/undo/rollable_action.h"

namespace Core {

// Sets a page's Rotate. Each Apply captures the rotation it replaces and each Revert the one it
// takes back, so a redo after other changes restores exactly what it replaced. A page index of
// no page does nothing.
class CRotate_Page_Action final : public RollableAction {
public:
    CRotate_Page_Action(bool forward, int32_t pageIndex, int32_t newRotation);

    void Apply(Document& document) override;
    void Revert(Document& document) override;

private:
    int32_t newRotation_;
    int32_t oldRotation_ = 0;
};

}  // namespace Core
