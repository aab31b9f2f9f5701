#pragma once

#include <unordered_map>
#include <vector>

#include "engine/analysis/tables/layers_builder.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/text/blocks/text_block.h"

namespace Converter {

// Decides which of a cell's overlapping text blocks stay in the cell: blocks that overlap no
// other stay; of overlapping ones the lighter outer layer (smaller total area of the blocks'
// page boxes, the upper one on a tie) leaves, pass by pass, until every block left is on top or
// at the bottom. The blocks that stay are appended to `kept`.
class CellTextLayerBuilder final : public Core::LayersBuilder<Core::TextBlock*> {
public:
    // The blocks in drawing order; both lists belong to the caller and must outlive the
    // builder.
    CellTextLayerBuilder(const std::vector<Core::TextBlock*>& items,
                         std::vector<Core::TextBlock*>& kept);

protected:
    bool IsAbove(Core::TextBlock* upper, Core::TextBlock* lower) override;
    bool IsLayerElement(Core::TextBlock*) override { return true; }
    // Every block takes part: nothing is ever foreign.
    void DropForeignFrontier(int) override {}
    void DropVertex(Vertex, int) override {}
    void CommitLayer(Frontier& frontier, int side) override;
    void KeepIsolated(Core::TextBlock* block) override;
    double Weight(const Frontier& frontier) override;
    void Finish(Frontier& upper, Frontier& lower) override;

private:
    // Each block's page box, taken once: the graph asks for every pair.
    const Math::Rectangle& BoxOf(const Core::TextBlock* block);

    std::unordered_map<const Core::TextBlock*, Math::Rectangle> boxes_;
    std::vector<Core::TextBlock*>& kept_;
};

}  // namespace Converter
