/*
 * Turns a page's wrappers into tables in two passes: first layers are split into groups and
 * searched for regions, then each new table and its nested ones get the page element that marks
 * their place. The anchor depends on the order of the wrappers, which must be content order.
 */
#include "engine/analysis/tables/table_detection.h"

#include <utility>

#include "engine/analysis/tables/base_table_regions.h"
#include "engine/analysis/tables/layer_groups.h"
#include "engine/analysis/tables/table_layer_finder.h"
#include "engine/analysis/tables/vector_image_wrapper.h"
#include "engine/page/elements/vector_image.h"

namespace Core {

void DetectTables(const ElementWrapperList& objects, TableList& tables,
                  PageElementSequence& content, const std::vector<TextGroupMap>& text) {
    const std::size_t start = tables.size();
    {
        std::vector<ElementLayer> layers;
        TableLayerFinder finder(objects, layers);
        finder.Build();
        for (const ElementLayer& layer : layers) {
            std::vector<ElementLayer> groups;
            SplitLayerIntoGroups(layer, groups);
            for (const ElementLayer& group : groups) {
                FindBaseTableRegions(group, tables, content, text);
            }
        }
    }
    // Starts at the old size so that tables already in the list keep their sources.
    for (std::size_t i = start; i < tables.size(); ++i) {
        tables[i]->SetSource(FindTableAnchor(tables[i], objects));
        TableList nested;
        // Nested tables hang from cells and are not in the list, so they have to be collected to
        // get anchors of their own.
        CollectNestedTables(*tables[i], nested);
        for (const auto& table : nested) {
            table->SetSource(FindTableAnchor(table, objects));
        }
    }
}

PageElement* FindTableAnchor(const std::shared_ptr<Table>& table,
                             const ElementWrapperList& objects) {
    ElementRefSet pending;
    // Nested tables' elements are left out, so they cannot move the outer table's anchor.
    table->CollectElements(pending, false);
    if (pending.empty()) {
        return nullptr;
    }
    // The table's images passed so far, in the order passed.
    std::vector<std::pair<PageElement*, Math::Rectangle>> seen;
    PageElement* anchor = nullptr;
    for (const auto& object : objects) {
        const auto* vector = dynamic_cast<const VectorImageWrapper*>(object.get());
        PageElement* element = vector != nullptr ? vector->element : nullptr;
        if (element != nullptr && pending.contains(element)) {
            if (anchor == nullptr) {
                anchor = element;
            }
            seen.emplace_back(element, object->GetBoundingBox());
            pending.erase(element);
            // Once the last own image is passed, later objects no longer matter.
            if (pending.empty()) {
                return anchor;
            }
            continue;
        }
        if (anchor == nullptr) {
            continue;
        }
        const Math::Rectangle box = object->GetBoundingBox();
        // With images a and b passed, an object over b alone makes b the anchor; if it overlaps
        // both, a wins as the earlier.
        for (const auto& [passed, rectangle] : seen) {
            if (rectangle.Intersects(box)) {
                return passed;
            }
        }
    }
    return anchor;
}

}  // namespace Core
