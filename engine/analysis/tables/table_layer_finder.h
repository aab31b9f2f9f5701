#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/analysis/tables/element_layer.h"
#include "engine/analysis/tables/element_wrapper.h"
#include "engine/analysis/tables/layers_builder.h"

namespace Core {

// The layers of a page's table geometry: only vector images form layers, an object lies above
// another when it comes later and they intersect, and a frontier weighs the points of its
// vector images. Vector images on both frontiers at once, and those left at the end, come out
// together as the last layer.
class TableLayerFinder final : public LayersBuilder<std::shared_ptr<ElementWrapper>> {
public:
    // Appends to `layers`, keeping what it holds.
    TableLayerFinder(const ElementWrapperList& objects, std::vector<ElementLayer>& layers);

protected:
    bool IsAbove(std::shared_ptr<ElementWrapper> upper,
                 std::shared_ptr<ElementWrapper> lower) override;
    bool IsLayerElement(std::shared_ptr<ElementWrapper> element) override;
    void DropVertex(Vertex v, int side) override;
    void CommitLayer(Frontier& frontier, int side) override;
    void KeepIsolated(std::shared_ptr<ElementWrapper> element) override;
    double Weight(const Frontier& frontier) override;
    void Finish(Frontier& upper, Frontier& lower) override;

private:
    // Each wrapper's box grown by a unit, taken once: the pairs whose boxes lie apart cannot
    // intersect, and the wrappers measure their boxes anew each time they are asked.
    std::unordered_map<const ElementWrapper*, Math::Rectangle> reach_;
    // The graph is built asking for one lower element after another: its box is kept.
    const ElementWrapper* lastLower_ = nullptr;
    const Math::Rectangle* lastLowerReach_ = nullptr;
    ElementLayer isolatedLayer_;
    std::vector<ElementLayer>& layers_;
};

}  // namespace Core
