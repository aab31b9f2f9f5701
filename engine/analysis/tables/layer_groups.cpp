/*
 * Starts with one group per element, holding its grown bounding box, and merges groups whose boxes
 * intersect until a full pass changes nothing. The later group is always folded into the earlier
 * one, which keeps the list in the order of each group's earliest element.
 */
#include "engine/analysis/tables/layer_groups.h"

#include <cmath>
#include <list>

#include "engine/page/elements/vector_image.h"

namespace Core {

namespace {

struct ElementGroupBox {
    ElementLayer elements;
    Math::Rectangle box;
    bool finite = true;
};

bool IsFinite(const Math::Rectangle& r) {
    return std::isfinite(r.left) && std::isfinite(r.bottom) && std::isfinite(r.right) &&
           std::isfinite(r.top);
}

}  // namespace

void SplitLayerIntoGroups(const ElementLayer& layer, std::vector<ElementLayer>& groups) {
    std::list<ElementGroupBox> list;
    for (const auto& element : layer) {
        const Math::Rectangle box = element->element->GetBoundingBox();
        ElementGroupBox& group = list.emplace_back();
        group.elements.insert(element);
        group.box.Assign(Math::Rectangle(box.left - kGroupMargin, box.top + kGroupMargin,
                                         box.right + kGroupMargin, box.bottom - kGroupMargin));
        // Rectangle tests answer anything on NaN, and a box of infinities would draw every
        // other graphic of the page into its group.
        group.finite = IsFinite(group.box);
    }
    bool merged = true;
    // One pass is not enough, because a box that grows may reach a group already passed over. With
    // x ranges 0 to 10, 30 to 40 and 8 to 32, the first group skips the second, absorbs the third,
    // and meets the second in the next pass.
    while (merged) {
        merged = false;
        for (auto d = list.begin(); d != list.end(); ++d) {
            if (!d->finite) {
                continue;
            }
            for (auto e = std::next(d); e != list.end();) {
                if (e->finite && d->box.Intersects(e->box)) {
                    d->box.Unite(e->box);
                    d->elements.insert(e->elements.begin(), e->elements.end());
                    e = list.erase(e);
                    merged = true;
                } else {
                    ++e;
                }
            }
        }
    }
    for (ElementGroupBox& group : list) {
        groups.push_back(std::move(group.elements));
    }
}

}  // namespace Core
