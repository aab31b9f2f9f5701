#include "app/dialogs/command_dialogs/optimize_metadata_boxes.h"

#include <algorithm>

namespace {

// A summary after a change of one of its leaves: checked or unchecked when every leaf agrees
// with the change, indeterminate otherwise.
OptimizeMetadataBoxes::State AfterLeafChange(bool checkedNow, bool all, bool none) {
    if (checkedNow)
        return all ? OptimizeMetadataBoxes::kChecked : OptimizeMetadataBoxes::kIndeterminate;
    return none ? OptimizeMetadataBoxes::kUnchecked : OptimizeMetadataBoxes::kIndeterminate;
}

OptimizeMetadataBoxes::State Summary(bool all, bool none) {
    if (all)
        return OptimizeMetadataBoxes::kChecked;
    return none ? OptimizeMetadataBoxes::kUnchecked : OptimizeMetadataBoxes::kIndeterminate;
}

}  // namespace

void OptimizeMetadataBoxes::Initialise(const std::array<bool, 6>& flags) {
    for (size_t i = 0; i < kLeaves.size(); ++i)
        Set(kLeaves[i], flags[i] ? kChecked : kUnchecked);
    Set(kRemoveMetadata, SummaryOfAll());
    const bool forms = Get(kForms) == kChecked;
    const bool images = Get(kImages) == kChecked;
    Set(kExternalObjects, Summary(forms && images, !forms && !images));
}

void OptimizeMetadataBoxes::Click(Box box, State now) {
    if (box == kRemoveMetadata || box == kExternalObjects) {
        // The box cycles unchecked, checked, indeterminate; one the page left indeterminate
        // becomes checked.
        const State last = Get(box);
        State after = last == kUnchecked ? kChecked
                      : last == kChecked ? kIndeterminate
                                         : kUnchecked;
        if (last == kIndeterminate)
            after = kChecked;
        const State leaves = after == kChecked ? kChecked : kUnchecked;
        Set(box, leaves);
        if (box == kRemoveMetadata) {
            for (Box leaf : kLeaves)
                Set(leaf, leaves);
            Set(kExternalObjects, leaves);
        } else {
            Set(kForms, leaves);
            Set(kImages, leaves);
            Set(kRemoveMetadata, SummaryOfAll());
        }
        return;
    }
    const bool checked = now == kChecked;
    Set(box, checked ? kChecked : kUnchecked);
    Set(kRemoveMetadata, AfterLeafChange(checked, AllLeaves(), NoLeaf()));
    if (box == kForms || box == kImages) {
        const bool forms = Get(kForms) == kChecked;
        const bool images = Get(kImages) == kChecked;
        Set(kExternalObjects, AfterLeafChange(checked, forms && images, !forms && !images));
    }
}

std::array<bool, 6> OptimizeMetadataBoxes::Flags() const {
    std::array<bool, 6> flags{};
    for (size_t i = 0; i < kLeaves.size(); ++i)
        flags[i] = Get(kLeaves[i]) == kChecked;
    return flags;
}

bool OptimizeMetadataBoxes::AllLeaves() const {
    return std::all_of(kLeaves.begin(), kLeaves.end(),
                       [this](Box leaf) { return Get(leaf) == kChecked; });
}

bool OptimizeMetadataBoxes::NoLeaf() const {
    return std::none_of(kLeaves.begin(), kLeaves.end(),
                        [this](Box leaf) { return Get(leaf) == kChecked; });
}

OptimizeMetadataBoxes::State OptimizeMetadataBoxes::SummaryOfAll() const {
    return Summary(AllLeaves(), NoLeaf());
}
