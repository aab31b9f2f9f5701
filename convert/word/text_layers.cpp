/*
 * Divides a page's objects between the text flow, a list behind the text and a list in front of
 * it, then cuts the flow into rows and columns for the content table. The builder supplies the
 * overlap test, the areas and the output steps to its base class, whose graph holds the overlaps.
 * The analyser's steps run in a fixed order, each reading what an earlier one left in shown_,
 * flow_ or rows_.
 */
#include "convert/word/text_layers.h"

#include <algorithm>
#include <cmath>

#include "convert/word/main_content_table.h"

namespace Converter::WordConverter {

namespace {

constexpr float kSmallestOverlap = 0.0001f;
// Text narrower than this cannot make a column of its own.
constexpr float kNarrowestFlow = 1.27f;

float Top(const Math::Rectangle& box) {
    return std::min(box.top, box.bottom);
}

float Bottom(const Math::Rectangle& box) {
    return std::max(box.top, box.bottom);
}

}  // namespace

TextLayersBuilder::TextLayersBuilder(const ObjectGroup& objects, ObjectGroup& flow,
                                     ObjectGroup& behindText, ObjectGroup& inFront)
    : LayersBuilder(objects), flow_(flow), behindText_(behindText), inFront_(inFront) {}

bool TextLayersBuilder::Overlap(const Math::Rectangle& a, const Math::Rectangle& b) {
    // Boxes that lie apart give a negative extent, which fails the test below just as zero does.
    // Spans 2 to 8 and 3 to 10 share 8 - 3 = 5.
    const float width = std::min(std::max(a.left, a.right), std::max(b.left, b.right)) -
                        std::max(std::min(a.left, a.right), std::min(b.left, b.right));
    const float height = std::min(Bottom(a), Bottom(b)) - std::max(Top(a), Top(b));
    return width >= kSmallestOverlap && height >= kSmallestOverlap;
}

bool TextLayersBuilder::IsAbove(std::shared_ptr<ExtractedObject> upper,
                                std::shared_ptr<ExtractedObject> lower) {
    return Overlap(upper->GetBoundingBox(), lower->GetBoundingBox());
}

void TextLayersBuilder::DropVertex(Vertex v, int side) {
    // Objects this one uncovers follow it at once, deepest last in the walk but first in the
    // list, as long as they do not flow.
    std::vector<Vertex> neighbours;
    // Edges run from the covering object to the covered one, so the front side follows out-edges
    // and the other side in-edges. The neighbours are copied first because remove_edge may
    // invalidate the iterators of the walk.
    if (side == 0) {
        for (auto [e, end] = boost::out_edges(v, graph_); e != end; ++e)
            neighbours.push_back(boost::target(*e, graph_));
        inFront_.insert(inFront_.begin(), graph_[v]);
    } else {
        for (auto [e, end] = boost::in_edges(v, graph_); e != end; ++e)
            neighbours.push_back(boost::source(*e, graph_));
        behindText_.push_back(graph_[v]);
    }
    // The edges of v go one at a time: a neighbour still waiting in this loop keeps its edge to v,
    // which stops the recursion from dropping it early. The recursion removes other vertices while
    // v and the waiting neighbours are held, so descriptors must survive remove_vertex.
    for (Vertex w : neighbours) {
        if (side == 0)
            boost::remove_edge(v, w, graph_);
        else
            boost::remove_edge(w, v, graph_);
        if (!HasEdgeOnSide(w, side) && !IsLayerElement(graph_[w]))
            DropVertex(w, side);
    }
    // Edges on the other side may remain, and Boost requires a vertex to have none when it is
    // removed.
    boost::clear_vertex(v, graph_);
    boost::remove_vertex(v, graph_);
}

void TextLayersBuilder::CommitLayer(Frontier& frontier, int side) {
    // Front layers come off from the top down, so each is put before those already there; bottom
    // layers come off upwards and are appended.
    for (Vertex v : frontier) {
        if (side == 0)
            inFront_.insert(inFront_.begin(), graph_[v]);
        else
            behindText_.push_back(graph_[v]);
        RemoveFrontierVertex(v, side);
    }
    frontier.clear();
}

void TextLayersBuilder::KeepIsolated(std::shared_ptr<ExtractedObject> object) {
    flow_.push_back(std::move(object));
}

double TextLayersBuilder::Weight(const Frontier& frontier) {
    // Boxes are summed one by one, so a region shared by two counts twice, and an empty frontier
    // weighs 0. A 3 by 1 text weighs 3 against 60 for a 10 by 6 one.
    float area = 0.0f;
    for (Vertex v : frontier) {
        const Math::Rectangle box = graph_[v]->GetBoundingBox();
        area += box.Width() * box.Height();
    }
    return area;
}

void TextLayersBuilder::Finish(Frontier& upper, Frontier& lower) {
    for (Vertex v : upper)
        flow_.push_back(graph_[v]);
    for (Vertex v : lower)
        flow_.push_back(graph_[v]);
}

// Keeps the listed bands disjoint, provided low is not above high: a band is added only after a
// full walk in which it met none. Each merge erases one band, so the restarts come to an end.
void InsertBand(std::list<ObjectBand>& bands, ObjectBand band) {
    for (auto q = bands.begin(); q != bands.end();) {
        if (q->low <= band.high && q->high >= band.low) {
            band.low = std::min(band.low, q->low);
            band.high = std::max(band.high, q->high);
            band.objects.insert(band.objects.end(), q->objects.begin(), q->objects.end());
            bands.erase(q);
            q = bands.begin();
            continue;
        }
        ++q;
    }
    bands.push_back(std::move(band));
}

std::vector<ObjectGroup> BandsToGroups(const std::list<ObjectBand>& bands) {
    std::vector<ObjectGroup> groups;
    groups.reserve(bands.size());
    for (const ObjectBand& band : bands)
        groups.push_back(band.objects);
    return groups;
}

PageLayoutAnalyser::PageLayoutAnalyser(const ObjectGroup* pageObjects, ObjectGroup* behindText,
                                       ObjectGroup* inFront, MainContentTable* table,
                                       const Math::Rectangle& page)
    : table_(table),
      pageObjects_(pageObjects),
      behindText_(behindText),
      inFront_(inFront),
      page_(page) {
    // Copies the list, so dropping objects leaves the caller's vector whole. The objects
    // themselves are shared, and ExcludeFromFlow changes them for every holder.
    shown_ = *pageObjects_;
}

void PageLayoutAnalyser::Analyse() {
    DropObjectsOffThePage();
    if (shown_.empty())
        return;
    // Must come before the layers are built, since the builder asks IsFlowingText to tell text
    // from floating objects.
    DisableUnflowableText();
    BuildTextLayers();
    SplitIntoRows();
    SplitRowsIntoColumns();
    table_->SortRows();
}

void PageLayoutAnalyser::DropObjectsOffThePage() {
    std::erase_if(shown_, [this](const std::shared_ptr<ExtractedObject>& object) {
        const Math::Rectangle box = object->GetBoundingBox();
        return box.right < page_.left || box.left > page_.right || box.bottom < page_.top ||
               box.top > page_.bottom;
    });
}

void PageLayoutAnalyser::DisableUnflowableText() {
    for (const auto& object : shown_) {
        if (!object->IsFlowingText())
            continue;
        const Math::Rectangle box = object->GetBoundingBox();
        if (box.left < page_.left || page_.right < box.right || box.top < page_.top ||
            page_.bottom < box.bottom || box.Width() < kNarrowestFlow)
            object->ExcludeFromFlow();
    }
}

void PageLayoutAnalyser::BuildTextLayers() {
    TextLayersBuilder builder(shown_, flow_, *behindText_, *inFront_);
    builder.Build();
}

void PageLayoutAnalyser::SplitIntoRows() {
    std::list<ObjectBand> bands;
    for (const auto& object : flow_) {
        const Math::Rectangle box = object->GetBoundingBox();
        InsertBand(bands, ObjectBand{box.top, box.bottom, {object}});
    }
    flow_.clear();
    rows_ = BandsToGroups(bands);
}

void PageLayoutAnalyser::SplitRowsIntoColumns() {
    for (const ObjectGroup& row : rows_) {
        std::list<ObjectBand> bands;
        for (const auto& object : row) {
            const Math::Rectangle box = object->GetBoundingBox();
            InsertBand(bands, ObjectBand{box.left, box.right, {object}});
        }
        std::vector<ObjectGroup> columns = BandsToGroups(bands);
        // Done before AddRow so that the moved objects do not reach the table. The first object of
        // a column stays, so no column becomes empty.
        for (ObjectGroup& column : columns)
            MoveColumnOverlaps(column);
        table_->AddRow(columns);
    }
    table_->UpdateBounds();
}

void PageLayoutAnalyser::MoveColumnOverlaps(ObjectGroup& group) {
    for (size_t i = 0; i < group.size(); ++i) {
        const Math::Rectangle r = group[i]->GetBoundingBox();
        // Earlier means nearer the front of the group, not higher on the page. An object moved out
        // is no longer compared with later ones, and after the erase j already names the next
        // object.
        for (size_t j = i + 1; j < group.size();) {
            const Math::Rectangle p = group[j]->GetBoundingBox();
            if (p.bottom < r.top || p.top > r.bottom) {
                ++j;
                continue;
            }
            behindText_->push_back(group[j]);
            group.erase(group.begin() + static_cast<std::ptrdiff_t>(j));
        }
    }
}

}  // namespace Converter::WordConverter
