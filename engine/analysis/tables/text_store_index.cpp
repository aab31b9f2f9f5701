#include "engine/analysis/tables/text_store_index.h"

#include "engine/analysis/tables/dead_end_repair.h"

namespace Core {

PhraseStoresByTop IndexTextStores(const std::vector<TextGroupMap>& text) {
    PhraseStoresByTop index;
    for (const TextGroupMap& group : text) {
        for (const auto& [key, pool] : group) {
            for (const auto& store : pool) {
                index.Insert(store->GetBoundingBox());
            }
        }
    }
    return index;
}

void RepairDeadEnds(RulingGrid& grid, std::vector<ReleasedLine>& released,
                    const std::vector<TextGroupMap>& text) {
    RepairDeadEnds(grid, released, IndexTextStores(text));
}

}  // namespace Core
