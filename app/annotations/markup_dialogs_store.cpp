/*
 * Lends pool entries without clearing `free`, so repeated calls return the same entry until the
 * caller clears that flag.
 */
#include "app/annotations/markup_dialogs_store.h"

std::shared_ptr<MarkupDialogStoreItem> MarkupDialogsStore::Acquire() {
    for (const std::shared_ptr<MarkupDialogStoreItem>& item : items_) {
        if (item->free)
            return item;
    }
    auto item = std::make_shared<MarkupDialogStoreItem>();
    item->dialog = makeDialog_ ? makeDialog_() : nullptr;
    items_.push_back(item);
    return item;
}
