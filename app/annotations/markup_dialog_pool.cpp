/*
 * Hands out note windows and takes them back: a released slot keeps its window, which Acquire
 * gives to the next annotation instead of making another.
 */
#include "app/annotations/markup_dialog_pool.h"

std::shared_ptr<MarkupDialogSlot> MarkupDialogPool::Acquire() {
    for (const std::shared_ptr<MarkupDialogSlot>& slot : slots_) {
        if (slot->isFree)
            return slot;
    }
    auto slot = std::make_shared<MarkupDialogSlot>();
    // An empty factory leaves the slot without a window, which Release and PlaceAll allow for.
    slot->dialog = makeDialog_ ? makeDialog_() : nullptr;
    slots_.push_back(slot);
    return slot;
}

void MarkupDialogPool::Release(MarkupDialogSlot& slot) {
    slot.isFree = true;
    if (slot.dialog != nullptr)
        slot.dialog->Attach(nullptr);
}

void MarkupDialogPool::PlaceAll() {
    // A copy: a placement may hand its window back.
    const std::vector<std::shared_ptr<MarkupDialogSlot>> slots = slots_;
    for (const std::shared_ptr<MarkupDialogSlot>& slot : slots) {
        if (!slot->isFree && slot->dialog != nullptr)
            slot->dialog->Place();
    }
}
