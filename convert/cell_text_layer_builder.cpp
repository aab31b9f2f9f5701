#include "convert/cell_text_layer_builder.h"

namespace Converter {

CellTextLayerBuilder::CellTextLayerBuilder(const std::vector<Core::TextBlock*>& items,
                                           std::vector<Core::TextBlock*>& kept)
    : LayersBuilder(items), kept_(kept) {
    boxes_.reserve(items.size());
    for (const Core::TextBlock* block : items)
        boxes_.emplace(block, block->GetBoundingBox());
}

const Math::Rectangle& CellTextLayerBuilder::BoxOf(const Core::TextBlock* block) {
    const auto found = boxes_.find(block);
    if (found != boxes_.end())
        return found->second;
    return boxes_.emplace(block, block->GetBoundingBox()).first->second;
}

bool CellTextLayerBuilder::IsAbove(Core::TextBlock* upper, Core::TextBlock* lower) {
    return BoxOf(upper).Intersects(BoxOf(lower));
}

void CellTextLayerBuilder::CommitLayer(Frontier& frontier, int side) {
    for (const Vertex v : frontier)
        RemoveFrontierVertex(v, side);
    frontier.clear();
}

void CellTextLayerBuilder::KeepIsolated(Core::TextBlock* block) {
    kept_.push_back(block);
}

double CellTextLayerBuilder::Weight(const Frontier& frontier) {
    float weight = 0.0f;
    for (const Vertex v : frontier) {
        const Math::Rectangle& box = BoxOf(graph_[v]);
        weight += box.Width() * box.Height();
    }
    return weight;
}

void CellTextLayerBuilder::Finish(Frontier& upper, Frontier& lower) {
    for (const Vertex v : upper)
        kept_.push_back(graph_[v]);
    for (const Vertex v : lower)
        kept_.push_back(graph_[v]);
}

}  // namespace Converter
