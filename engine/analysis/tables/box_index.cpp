/*
 * Packs boxes into a tree of bounding boxes, up to sixteen entries to a node, and walks it from
 * the root to find the boxes that touch a query. The constructor sorts box indexes into tiles,
 * makes leaves over runs of that order, then groups each level into the next until one node is
 * left. Nodes refer to their children by position, so a level must have its final order before
 * parents are built over it. The boxes themselves stay in the order given, which keeps the indexes
 * handed to the caller's test valid.
 */
#include "engine/analysis/tables/box_index.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Core {

namespace {

constexpr size_t kFanOut = 16;

// Extents are closed, so boxes that share just an edge or a corner meet. A NaN on either side
// makes a comparison false and with it the answer.
bool Meet(const Math::Rectangle& a, const Math::Rectangle& b) {
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

Math::Rectangle Join(Math::Rectangle a, const Math::Rectangle& b) {
    a.left = std::min(a.left, b.left);
    a.bottom = std::min(a.bottom, b.bottom);
    a.right = std::max(a.right, b.right);
    a.top = std::max(a.top, b.top);
    return a;
}

// Halving before adding keeps the sum of two large finite coordinates from overflowing to
// infinity.
float CentreX(const Math::Rectangle& box) {
    return box.left * 0.5f + box.right * 0.5f;
}

float CentreY(const Math::Rectangle& box) {
    return box.bottom * 0.5f + box.top * 0.5f;
}

// Sorts the run into vertical slices by centre x, each slice by centre y, so that every run of
// kFanOut entries is a compact tile.
template <class Key>
void TileSort(std::vector<uint32_t>& items, const Key& box) {
    const size_t n = items.size();
    const auto byX = [&](uint32_t a, uint32_t b) { return CentreX(box(a)) < CentreX(box(b)); };
    const auto byY = [&](uint32_t a, uint32_t b) { return CentreY(box(a)) < CentreY(box(b)); };
    std::sort(items.begin(), items.end(), byX);
    const size_t tiles = (n + kFanOut - 1) / kFanOut;
    const size_t slices = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(tiles))));
    // A slice is a whole number of tiles, so no tile straddles two slices. For 300 items there are
    // 19 tiles and ceil(sqrt(19)) = 5, so a slice takes 80 items and the runs are 80, 80, 80 and
    // 60 long.
    const size_t perSlice = std::max<size_t>(1, slices) * kFanOut;
    for (size_t start = 0; start < n; start += perSlice) {
        const size_t end = std::min(n, start + perSlice);
        std::sort(items.begin() + static_cast<std::ptrdiff_t>(start),
                  items.begin() + static_cast<std::ptrdiff_t>(end), byY);
    }
}

}  // namespace

BoxIndex::BoxIndex(std::vector<Math::Rectangle> boxes) : boxes_(std::move(boxes)) {
    // Boxes with NaN coordinates would break the sorts; they meet nothing.
    for (uint32_t i = 0; i < boxes_.size(); ++i) {
        const Math::Rectangle& b = boxes_[i];
        if (!std::isnan(b.left) && !std::isnan(b.right) && !std::isnan(b.top) &&
            !std::isnan(b.bottom))
            order_.push_back(i);
    }
    // Without a usable box levels_ stays empty, which AnyMeeting takes as nothing to search.
    if (order_.empty())
        return;
    TileSort(order_, [this](uint32_t i) -> const Math::Rectangle& { return boxes_[i]; });
    std::vector<Node> level;
    for (size_t start = 0; start < order_.size(); start += kFanOut) {
        Node node;
        node.first = static_cast<uint32_t>(start);
        node.count = static_cast<uint32_t>(std::min(kFanOut, order_.size() - start));
        node.bounds = boxes_[order_[start]];
        for (uint32_t k = 1; k < node.count; ++k)
            node.bounds = Join(node.bounds, boxes_[order_[start + k]]);
        level.push_back(node);
    }
    levels_.push_back(std::move(level));
    // Sixteen nodes at most share a parent, so the levels shrink until one root is left: 300 boxes
    // give 19, 2 and 1 nodes, 17 boxes give 2 and 1.
    while (levels_.back().size() > 1) {
        std::vector<Node>& below = levels_.back();
        std::vector<uint32_t> nodes(below.size());
        std::iota(nodes.begin(), nodes.end(), 0u);
        TileSort(nodes, [&below](uint32_t i) -> const Math::Rectangle& { return below[i].bounds; });
        // The level below is reordered to the tile order, so that each parent covers a run.
        std::vector<Node> sorted;
        sorted.reserve(below.size());
        // Nodes are copied whole: their first and count point into the level beneath, whose order
        // is already settled, so they stay right wherever the node lands.
        for (uint32_t i : nodes)
            sorted.push_back(below[i]);
        below = std::move(sorted);
        std::vector<Node> above;
        for (size_t start = 0; start < below.size(); start += kFanOut) {
            Node node;
            node.first = static_cast<uint32_t>(start);
            node.count = static_cast<uint32_t>(std::min(kFanOut, below.size() - start));
            node.bounds = below[start].bounds;
            for (uint32_t k = 1; k < node.count; ++k)
                node.bounds = Join(node.bounds, below[start + k].bounds);
            above.push_back(node);
        }
        // push_back may move the levels and leave `below` dangling, so it comes last in the round.
        levels_.push_back(std::move(above));
    }
}

bool BoxIndex::AnyMeeting(const Math::Rectangle& box,
                          const std::function<bool(size_t index)>& test) const {
    if (levels_.empty())
        return false;
    struct Visit {
        size_t level;
        uint32_t node;
    };
    // The top level has exactly one node, at position 0. Children are taken from the back of the
    // stack, so boxes are not offered in the order of their indexes.
    std::vector<Visit> stack{{levels_.size() - 1, 0}};
    while (!stack.empty()) {
        const Visit visit = stack.back();
        stack.pop_back();
        const Node& node = levels_[visit.level][visit.node];
        // The bounds enclose all the boxes beneath the node, so a miss here drops the whole
        // subtree.
        if (!Meet(node.bounds, box))
            continue;
        if (visit.level == 0) {
            for (uint32_t k = 0; k < node.count; ++k) {
                const uint32_t index = order_[node.first + k];
                // The joined bounds can meet the query where a single box does not, so the box
                // itself is compared before the test is called.
                if (Meet(boxes_[index], box) && test(index))
                    return true;
            }
        } else {
            for (uint32_t k = 0; k < node.count; ++k)
                stack.push_back({visit.level - 1, node.first + k});
        }
    }
    return false;
}

}  // namespace Core
