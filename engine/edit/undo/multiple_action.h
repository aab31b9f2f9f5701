#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/edit/undo/rollable_action.h"

namespace Core {

// Several actions that form one command. Apply runs the children first to last, Revert last to
// first; an exception from a child passes on and the children after it are not run. A compound
// never stays half applied: when a child's Apply throws, the children applied before it are
// reverted first.
class MultipleAction : public RollableAction {
public:
    MultipleAction() noexcept : RollableAction(true, NoPage) {}

    // Appends the child, which the compound owns from then on. Nothing is applied.
    void Add(std::unique_ptr<RollableAction> action);
    bool IsEmpty() const noexcept { return actions_.empty(); }
    size_t GetCount() const noexcept { return actions_.size(); }
    // std::out_of_range outside the children.
    const RollableAction& GetAction(size_t index) const { return *actions_.at(index); }

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    // The first child's start and the last child's end; without children the compound's own
    // page index with the undefined point.
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override;

protected:
    // Reverts the first `count` children, in the compound's order of taking back.
    virtual void RevertFirst(Document& document, size_t count);

    std::vector<std::unique_ptr<RollableAction>> actions_;
};

// A compound whose children are taken back in the order in which they were added.
class FIFOMultipleAction final : public MultipleAction {
public:
    FIFOMultipleAction() noexcept = default;

    void Revert(Document& document) override;
    // The last child's start location.
    ActionLocation GetStartLocation() const override;

protected:
    void RevertFirst(Document& document, size_t count) override;
};

}  // namespace Core
