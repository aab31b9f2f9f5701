#pragma once

#include "engine/base/geometry/point.h"
#include "engine/document/model/caret.h"
#include "engine/edit/undo/rollable_action.h"

namespace Core {

// Marks (forward) or unmarks the caret's selection on Apply and does the opposite on Revert;
// each time it records where the caret stands, the centre of the symbol at the caret on the
// page, as its location. A detached or unplaced caret changes nothing and keeps the location.
class CaretSelectionAction final : public RollableAction {
public:
    CaretSelectionAction(CCaret& caret, bool mark) noexcept
        : RollableAction(mark, NoPage), caret_(caret) {}

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    ActionLocation GetStartLocation() const override { return {pageIndex_, point_}; }
    ActionLocation GetEndLocation() const override { return {pageIndex_, point_}; }

private:
    void RecordCaret();

    CCaret& caret_;
    Math::Point point_ = UndefinedPoint;
};

// Puts the caret's page list, anchor and caret back to the state after the edit (Apply) or
// before it (Revert), without marking symbols or moving the find locations.
class CaretPositionAction final : public RollableAction {
public:
    CaretPositionAction(CCaret& caret, const CaretState& before, const CaretState& after)
        : RollableAction(true, NoPage), caret_(caret), before_(before), after_(after) {}

    void Apply(Document& document) override;
    void Revert(Document& document) override;

private:
    CCaret& caret_;
    CaretState before_;
    CaretState after_;
};

// Detaches the caret of the document both ways, so that no location of an earlier text
// outlives an edit that replaces it.
class ResetCaretAction final : public RollableAction {
public:
    ResetCaretAction() noexcept : RollableAction(false, NoPage) {}

    void Apply(Document& document) override;
    void Revert(Document& document) override;
};

}  // namespace Core
