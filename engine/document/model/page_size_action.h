#pragma once

#include <cstdint>

#include "engine/base/geometry/rectangle.h"
#include "engine/edit/undo/rollable_action.h"

namespace Core {

// Gives a page a media box and a crop box of (0, 0, width, height); each Apply keeps the boxes
// it replaces for the Revert. A page index of no page, or a page without its page object, does
// nothing.
class PageSizeAction final : public RollableAction {
public:
    PageSizeAction(int32_t pageIndex, float width, float height) noexcept
        : RollableAction(true, pageIndex), newBox_(0.0f, height, width, 0.0f) {}

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    // The middle of the old (new) media box, measured from the page origin.
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override;

private:
    Math::Rectangle oldMediaBox_;
    Math::Rectangle newBox_;
    Math::Rectangle oldCropBox_;
};

}  // namespace Core
