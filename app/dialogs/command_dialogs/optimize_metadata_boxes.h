#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The boxes of the Save Optimizer's Metadata page and what a click on one does to the others:
// six leaves (one flag of the metadata settings each) and two three-state summaries, "Remove
// Metadata" over all six and "External Objects" over Forms and Images.
class OptimizeMetadataBoxes {
public:
    enum Box : int {
        kRemoveMetadata = 0,
        kDocument,
        kPages,
        kExternalObjects,
        kForms,
        kImages,
        kFonts,
        kIccColorSpaces,
        kBoxCount
    };
    enum State : int { kUnchecked = 0, kChecked = 1, kIndeterminate = 2 };
    // The leaves in the order of the settings' flags.
    static constexpr std::array<Box, 6> kLeaves = {kDocument, kPages, kForms,
                                                   kImages,   kFonts, kIccColorSpaces};

    // Leaves from the flags (in the order of kLeaves), the summaries from the leaves.
    void Initialise(const std::array<bool, 6>& flags);
    // A click on a box; `now` is a leaf's state after the toolkit toggled it (summaries cycle
    // by the page's own rule, whatever the toolkit made of the click).
    void Click(Box box, State now);
    void Click(Box box) { Click(box, State(Get(box) == kChecked ? kUnchecked : kChecked)); }

    State Get(Box box) const { return states_.at(static_cast<size_t>(box)); }
    // The six flags in the order of kLeaves.
    std::array<bool, 6> Flags() const;

private:
    bool AllLeaves() const;
    bool NoLeaf() const;
    State SummaryOfAll() const;
    void Set(Box box, State state) { states_.at(static_cast<size_t>(box)) = state; }

    std::array<State, kBoxCount> states_{};
};
