#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include <boost/graph/adjacency_list.hpp>

namespace Core {

// Sorts painted objects into layers by their stacking. An edge runs from a later object to
// an earlier one whenever the subclass says the later lies above it; the graph is then peeled
// from both ends, one frontier at a time, the lighter frontier first, and each peeled frontier
// goes to the subclass to make a layer of. Side 0 is the upper frontier (layer elements with
// nothing above them), side 1 the lower (layer elements with nothing below).
template <typename T>
class LayersBuilder {
public:
    // Vertices in a list keep their handles when others are removed.
    using Graph = boost::adjacency_list<boost::vecS, boost::listS, boost::bidirectionalS, T>;
    using Vertex = typename boost::graph_traits<Graph>::vertex_descriptor;
    using Frontier = std::vector<Vertex>;

    // The input must be in painting order and outlive the builder.
    explicit LayersBuilder(const std::vector<T>& input) : input_(&input) {}
    virtual ~LayersBuilder() = default;
    LayersBuilder(const LayersBuilder&) = delete;
    LayersBuilder& operator=(const LayersBuilder&) = delete;

    void Build();

    // Removes the vertex's edges on the side (out-edges for 0, in-edges for 1), then the
    // vertex with its element. Edges left on the other side go with it.
    void RemoveFrontierVertex(Vertex v, int side);
    // The layer-element vertices without an edge on the side, in vertex order.
    Frontier CollectFrontier(int side);
    std::size_t VertexCount() const { return boost::num_vertices(graph_); }

protected:
    virtual bool IsAbove(T upper, T lower) = 0;
    virtual bool IsLayerElement(T element) = 0;
    // Drops, in vertex order, every vertex that is not a layer element and has no edge on
    // the side.
    virtual void DropForeignFrontier(int side);
    virtual void DropVertex(Vertex v, int side) = 0;
    // Makes a layer of the frontier, removes its vertices and empties it.
    virtual void CommitLayer(Frontier& frontier, int side) = 0;
    // The element of a vertex on both frontiers, just before the vertex goes.
    virtual void KeepIsolated(T element) = 0;
    virtual double Weight(const Frontier& frontier) = 0;
    virtual void Finish(Frontier& upper, Frontier& lower) = 0;

    // Whether two input positions hold one object; they get no edge.
    virtual bool SameObject(const T& a, const T& b) const { return a == b; }

    bool HasEdgeOnSide(Vertex v, int side) const {
        return side == 0 ? boost::in_degree(v, graph_) > 0 : boost::out_degree(v, graph_) > 0;
    }

    Graph graph_;

private:
    void BuildGraph();
    void ResolveShared(Frontier& upper, Frontier& lower);
    // Commits the lighter frontier (the upper one on equal or unordered weights).
    int CommitLighter(Frontier& upper, Frontier& lower);

    const std::vector<T>* input_;
};

template <typename T>
void LayersBuilder<T>::Build() {
    BuildGraph();
    DropForeignFrontier(0);
    DropForeignFrontier(1);
    Frontier upper = CollectFrontier(0);
    Frontier lower = CollectFrontier(1);
    int side = CommitLighter(upper, lower);
    std::size_t count = VertexCount();
    while (upper.size() + lower.size() != count) {
        DropForeignFrontier(side);
        Frontier more = CollectFrontier(side);
        Frontier& refilled = side == 0 ? upper : lower;
        refilled.insert(refilled.end(), more.begin(), more.end());
        side = CommitLighter(upper, lower);
        const std::size_t now = VertexCount();
        // A subclass that removes nothing would loop for ever; the graph is acyclic, so this
        // only guards against such a subclass.
        if (now == count && upper.empty() && lower.empty()) {
            break;
        }
        count = now;
    }
    Finish(upper, lower);
}

template <typename T>
void LayersBuilder<T>::BuildGraph() {
    for (auto e = input_->rbegin(); e != input_->rend(); ++e) {
        const Vertex v = boost::add_vertex(*e, graph_);
        for (auto [u, end] = boost::vertices(graph_); u != end; ++u) {
            if (SameObject(graph_[*u], *e)) {
                continue;
            }
            if (IsAbove(graph_[*u], *e)) {
                boost::add_edge(*u, v, graph_);
            }
        }
    }
}

template <typename T>
void LayersBuilder<T>::RemoveFrontierVertex(Vertex v, int side) {
    if (side == 0) {
        boost::clear_out_edges(v, graph_);
    } else {
        boost::clear_in_edges(v, graph_);
    }
    boost::clear_vertex(v, graph_);
    boost::remove_vertex(v, graph_);
}

template <typename T>
typename LayersBuilder<T>::Frontier LayersBuilder<T>::CollectFrontier(int side) {
    Frontier frontier;
    for (auto [v, end] = boost::vertices(graph_); v != end; ++v) {
        if (IsLayerElement(graph_[*v]) && !HasEdgeOnSide(*v, side)) {
            frontier.push_back(*v);
        }
    }
    return frontier;
}

template <typename T>
void LayersBuilder<T>::DropForeignFrontier(int side) {
    Frontier foreign;
    for (auto [v, end] = boost::vertices(graph_); v != end; ++v) {
        if (!IsLayerElement(graph_[*v]) && !HasEdgeOnSide(*v, side)) {
            foreign.push_back(*v);
        }
    }
    for (Vertex v : foreign) {
        DropVertex(v, side);
    }
}

template <typename T>
void LayersBuilder<T>::ResolveShared(Frontier& upper, Frontier& lower) {
    for (std::size_t i = 0; i < upper.size();) {
        const Vertex v = upper[i];
        auto match = std::find(lower.begin(), lower.end(), v);
        if (match == lower.end()) {
            ++i;
            continue;
        }
        KeepIsolated(graph_[v]);
        lower.erase(match);
        upper.erase(upper.begin() + static_cast<std::ptrdiff_t>(i));
        RemoveFrontierVertex(v, 0);
    }
}

template <typename T>
int LayersBuilder<T>::CommitLighter(Frontier& upper, Frontier& lower) {
    ResolveShared(upper, lower);
    // The upper frontier is weighed first.
    const double upperWeight = Weight(upper);
    const double lowerWeight = Weight(lower);
    if (lowerWeight < upperWeight) {
        CommitLayer(lower, 1);
        return 1;
    }
    CommitLayer(upper, 0);
    return 0;
}

}  // namespace Core
