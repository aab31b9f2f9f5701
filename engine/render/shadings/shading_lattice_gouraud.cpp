/*
 * Builds a triangle mesh from a stream of equally long vertex rows. DoLoad fixes the row length
 * and then runs LoadMesh, while ReadNext takes one row per call and keeps it in previousRow_ for
 * the next.
 */
#include "engine/render/shadings/shading_lattice_gouraud.h"

#include "engine/base/runtime/core_exception.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

void ShadingLatticeGouraud::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    PDFObjectStream* stream = object != nullptr ? object->AsStream(file) : nullptr;
    if (stream == nullptr)
        CORE_THROW(CObjects_Exception, 21, "Error while loading shading ShadingLatticeGouraud");
    verticesPerRow_ = PDFObjectLoad::GetPDFObjectInt(stream->GetObject("VerticesPerRow"), file);
    previousRow_.clear();
    // The row length must be set by now, and previousRow_ empty, or the first row would join a row
    // of an earlier load.
    LoadMesh(*stream, context);
    previousRow_.clear();
    previousRow_.shrink_to_fit();
}

bool ShadingLatticeGouraud::ReadNext(ReadingState& state) {
    if (verticesPerRow_ < 2)
        return false;
    std::vector<Vertex> row;
    for (int32_t j = 0; j < verticesPerRow_; ++j) {
        Vertex vertex;
        if (!ReadVertex(state, vertex))
            return false;  // a row cut short by the end of the data is dropped
        row.push_back(std::move(vertex));
    }
    // The first row is only stored; with 3 per row, 6 vertices give 4 triangles.
    if (!previousRow_.empty()) {
        for (int32_t j = 0; j + 1 < verticesPerRow_; ++j) {
            AddTriangle(previousRow_[j], previousRow_[j + 1], row[j]);
            AddTriangle(previousRow_[j + 1], row[j + 1], row[j]);
        }
    }
    previousRow_ = std::move(row);
    return true;
}

}  // namespace Core
