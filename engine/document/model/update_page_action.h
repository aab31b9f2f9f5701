#pragma once

#include <cstdint>

#include "engine/edit/undo/rollable_action.h"

namespace Core {

class PageRepository;

// Marks a page as changed both ways, so that it is drawn and saved anew; the compounds that
// change text add one for each page they touch. A page index outside the list raises
// std::out_of_range.
class UpdatePageAction final : public RollableAction {
public:
    UpdatePageAction(int32_t pageIndex, PageRepository* pages) noexcept
        : RollableAction(true, pageIndex), pages_(pages) {}

    void Apply(Document& document) override;
    void Revert(Document& document) override { Apply(document); }

private:
    PageRepository* pages_;
};

}  // namespace Core
