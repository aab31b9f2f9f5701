#pragma once

#include <list>
#include <memory>
#include <vector>

#include "convert/word/extracted_object.h"
#include "engine/analysis/tables/layers_builder.h"
#include "engine/base/geometry/rectangle.h"

namespace Converter::WordConverter {

class MainContentTable;

using ObjectGroup = std::vector<std::shared_ptr<ExtractedObject>>;

// Sorts a page's objects into the text that flows and the objects behind and in front of it.
// Objects whose boxes overlap are related, the later over the earlier. Objects that do not
// flow leave from the ends first, those nothing covers to the front of the in-front list,
// following the objects they uncover; then flowing text is peeled layer by layer from the end
// of the smaller total area (the top on a tie), a top layer going in front, a bottom layer
// behind; what is left alone, and the last two layers, flows.
class TextLayersBuilder final : public Core::LayersBuilder<std::shared_ptr<ExtractedObject>> {
public:
    TextLayersBuilder(const ObjectGroup& objects, ObjectGroup& flow, ObjectGroup& behindText,
                      ObjectGroup& inFront);

    // Boxes meeting in at least 0.0001 both ways; touching is not overlapping.
    static bool Overlap(const Math::Rectangle& a, const Math::Rectangle& b);

protected:
    bool IsAbove(std::shared_ptr<ExtractedObject> upper,
                 std::shared_ptr<ExtractedObject> lower) override;
    bool IsLayerElement(std::shared_ptr<ExtractedObject> object) override {
        return object->IsFlowingText();
    }
    void DropVertex(Vertex v, int side) override;
    void CommitLayer(Frontier& frontier, int side) override;
    void KeepIsolated(std::shared_ptr<ExtractedObject> object) override;
    double Weight(const Frontier& frontier) override;
    void Finish(Frontier& upper, Frontier& lower) override;

private:
    ObjectGroup& flow_;
    ObjectGroup& behindText_;
    ObjectGroup& inFront_;
};

// An interval on one axis and the objects that span it.
struct ObjectBand {
    float low = 0.0f;
    float high = 0.0f;
    ObjectGroup objects;
};

// The band merged with every band it meets (touching counts), each merge restarting the walk;
// a band that met none goes to the end, the merged band's own objects before those it took.
void InsertBand(std::list<ObjectBand>& bands, ObjectBand band);
std::vector<ObjectGroup> BandsToGroups(const std::list<ObjectBand>& bands);

// One page's layout: text that cannot flow (outside the page, narrower than 1.27 cm) is made a
// floating object, the layers decide what flows, the flowing objects are cut into rows by their
// vertical extent and each row into columns by its horizontal one, and in a column an object
// overlapping an earlier one vertically goes behind the text. The rows go to the table.
class PageLayoutAnalyser {
public:
    PageLayoutAnalyser(const ObjectGroup* pageObjects, ObjectGroup* behindText,
                       ObjectGroup* inFront, MainContentTable* table, const Math::Rectangle& page);

    void Analyse();

    // What lies wholly outside the page is not shown on it (content a slide keeps far off its
    // edges): it is not written, as the word processor would place it at the edge of its
    // reach, where its layout of the document never settles.
    void DropObjectsOffThePage();
    void DisableUnflowableText();
    void BuildTextLayers();
    void SplitIntoRows();
    void SplitRowsIntoColumns();
    void MoveColumnOverlaps(ObjectGroup& group);

    const ObjectGroup& Flow() const noexcept { return flow_; }
    const std::vector<ObjectGroup>& Rows() const noexcept { return rows_; }

private:
    MainContentTable* table_;
    const ObjectGroup* pageObjects_;
    // The page's objects that lie on it.
    ObjectGroup shown_;
    ObjectGroup flow_;
    ObjectGroup* behindText_;
    ObjectGroup* inFront_;
    std::vector<ObjectGroup> rows_;
    Math::Rectangle page_;
};

}  // namespace Converter::WordConverter
