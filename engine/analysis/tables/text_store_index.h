#pragma once

#include <vector>

#include "engine/analysis/tables/phrase_stores_by_top.h"
#include "engine/analysis/tables/ruling_grid.h"
#include "engine/analysis/tables/text_group_map.h"

namespace Core {

// The boxes of every store of the text groups: the groups in order, each map by key, each
// pool in order.
PhraseStoresByTop IndexTextStores(const std::vector<TextGroupMap>& text);

// Dead-end repair of a region against the page's text stores.
void RepairDeadEnds(RulingGrid& grid, std::vector<ReleasedLine>& released,
                    const std::vector<TextGroupMap>& text);

}  // namespace Core
