/*
 * Keys finite boxes by their top edge for TopsIn's range lookups.
 */
#include "engine/analysis/tables/phrase_stores_by_top.h"

#include <cmath>

namespace Core {

void PhraseStoresByTop::Insert(const Math::Rectangle& box) {
    // A NaN top would break the map's ordering.
    if (!std::isfinite(box.left) || !std::isfinite(box.bottom) || !std::isfinite(box.right) ||
        !std::isfinite(box.top)) {
        return;
    }
    boxes_.emplace_hint(boxes_.upper_bound(box.top), box.top, box);
}

}  // namespace Core
