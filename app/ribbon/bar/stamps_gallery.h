#pragma once

#include <cstdint>
#include <memory>

#include "app/ribbon/bar/ribbon_controls.h"

class GalleryItems;

// The stamps gallery's control, bound to the stamp tool's action (2417): choosing an entry runs
// that action, and a right click remembers the entry under the pointer for the context menu.
class StampsGallery : public RibbonControl {
public:
    explicit StampsGallery(std::shared_ptr<Action> action);

    // The right button came up over the entry of the id (-1: over none). False: the command
    // bar goes on with its own handling, the context menu.
    bool OnRButtonUp(int32_t id);
    bool OnRButtonDown() { return false; }
    int32_t GetContextItemId() const noexcept { return contextItemId_; }
    // The id of the stamp entry at the index of the items; -1 for a label or no item.
    static int32_t IdAt(const GalleryItems& items, int index);

    std::unique_ptr<RibbonControl> Clone() const override;

private:
    int32_t contextItemId_ = -1;
};
