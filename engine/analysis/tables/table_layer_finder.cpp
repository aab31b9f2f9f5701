/*
 * Sorts a page's vector images into layers by answering the LayersBuilder base: what lies above
 * what, what may form a layer, what becomes of a frontier. Finished layers go straight into the
 * caller's vector, which must outlive the finder, while isolated images wait in isolatedLayer_
 * until Finish appends them.
 */
#include "engine/analysis/tables/table_layer_finder.h"

namespace Core {

namespace {

std::shared_ptr<VectorImageWrapper> AsVector(const std::shared_ptr<ElementWrapper>& element) {
    return std::dynamic_pointer_cast<VectorImageWrapper>(element);
}

}  // namespace

TableLayerFinder::TableLayerFinder(const ElementWrapperList& objects,
                                   std::vector<ElementLayer>& layers)
    : LayersBuilder(objects), layers_(layers) {
    reach_.reserve(objects.size());
    for (const auto& object : objects) {
        Math::Rectangle box = object->GetBoundingBox();
        box.Normalize();
        // Growing both boxes lets pairs up to 2 units apart reach the full test: right edge 10
        // against left edge 12 gives 11 and 11, which is not apart, while 12.5 gives 11 and 11.5,
        // which is.
        reach_.emplace(object.get(), Math::Rectangle(box.left - 1.0f, box.top + 1.0f,
                                                     box.right + 1.0f, box.bottom - 1.0f));
    }
}

bool TableLayerFinder::IsAbove(std::shared_ptr<ElementWrapper> upper,
                               std::shared_ptr<ElementWrapper> lower) {
    if (lower.get() != lastLower_) {
        lastLower_ = lower.get();
        const auto found = reach_.find(lastLower_);
        // The address stays good because reach_ gains no entries after the constructor. Null means
        // an unmeasured wrapper, which goes to the full test.
        lastLowerReach_ = found != reach_.end() ? &found->second : nullptr;
    }
    const auto a = reach_.find(upper.get());
    if (a != reach_.end() && lastLowerReach_ != nullptr) {
        const Math::Rectangle& p = a->second;
        const Math::Rectangle& q = *lastLowerReach_;
        // Comparisons with NaN are false, so such boxes always go on to the full test.
        if (p.right < q.left || q.right < p.left || p.top < q.bottom || q.top < p.bottom) {
            return false;
        }
    }
    return upper->Intersects(*lower);
}

bool TableLayerFinder::IsLayerElement(std::shared_ptr<ElementWrapper> element) {
    return dynamic_cast<const VectorImageWrapper*>(element.get()) != nullptr;
}

// On side 0, with edges text 2 to text 1 to image 0, dropping text 2 cuts its edge, leaves text 1
// bare and drops it too; the image loses its edge but stays. Side 1 follows the edges backwards.
void TableLayerFinder::DropVertex(Vertex v, int side) {
    // Depth first with a stack of vertices whose edges are still being gone through; the
    // cascade follows text that only the dropped text covered, as deep as the page stacks it.
    struct Level {
        Vertex vertex;
        std::vector<Vertex> neighbours;  // the far ends of its edges on the side, listed first
        std::size_t next = 0;
    };
    // The ends are copied out because removing an edge invalidates the iterators that walk the
    // edges.
    auto listNeighbours = [&](Vertex u) {
        std::vector<Vertex> neighbours;
        if (side == 0) {
            for (auto [e, end] = boost::out_edges(u, graph_); e != end; ++e) {
                neighbours.push_back(boost::target(*e, graph_));
            }
        } else {
            for (auto [e, end] = boost::in_edges(u, graph_); e != end; ++e) {
                neighbours.push_back(boost::source(*e, graph_));
            }
        }
        return neighbours;
    };
    std::vector<Level> stack;
    stack.push_back({v, listNeighbours(v)});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.neighbours.size()) {
            RemoveFrontierVertex(level.vertex, side);
            stack.pop_back();
            continue;
        }
        const Vertex neighbour = level.neighbours[level.next++];
        if (side == 0) {
            boost::remove_edge(level.vertex, neighbour, graph_);
        } else {
            boost::remove_edge(neighbour, level.vertex, graph_);
        }
        if (!HasEdgeOnSide(neighbour, side) && !IsLayerElement(graph_[neighbour])) {
            // This may reallocate the stack and leave `level` dangling, so nothing may use it
            // afterwards in this pass.
            stack.push_back({neighbour, listNeighbours(neighbour)});
        }
    }
}

void TableLayerFinder::CommitLayer(Frontier& frontier, int side) {
    ElementLayer layer;
    for (Vertex v : frontier) {
        // The image is read before its vertex goes, and the layer then shares its ownership. Other
        // elements only leave the frontier.
        if (auto vector = AsVector(graph_[v])) {
            layer.insert(std::move(vector));
            RemoveFrontierVertex(v, side);
        }
    }
    if (!layer.empty()) {
        layers_.push_back(std::move(layer));
    }
    frontier.clear();
}

void TableLayerFinder::KeepIsolated(std::shared_ptr<ElementWrapper> element) {
    if (auto vector = AsVector(element)) {
        isolatedLayer_.insert(std::move(vector));
    }
}

double TableLayerFinder::Weight(const Frontier& frontier) {
    // A float holds whole counts exactly up to 16777216; beyond that single points can be lost.
    float sum = 0.0f;
    for (Vertex v : frontier) {
        if (const auto* vector = dynamic_cast<const VectorImageWrapper*>(graph_[v].get())) {
            sum += static_cast<float>(vector->GetPointCount());
        }
    }
    return sum;
}

// Unlike CommitLayer, this leaves the graph and frontiers as they are. With no image left over, no
// empty layer is added.
void TableLayerFinder::Finish(Frontier& upper, Frontier& lower) {
    if (!upper.empty() || !lower.empty()) {
        for (const Frontier* list : {&upper, &lower}) {
            for (Vertex v : *list) {
                if (auto vector = AsVector(graph_[v])) {
                    isolatedLayer_.insert(std::move(vector));
                }
            }
        }
    }
    if (!isolatedLayer_.empty()) {
        layers_.push_back(isolatedLayer_);
    }
}

}  // namespace Core
