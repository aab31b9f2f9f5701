#pragma once

#include "engine/render/shadings/shading_gouraud.h"

namespace Core {

// Lattice-form mesh (type 5): rows of "VerticesPerRow" vertices, each row joined to the one
// before it by two triangles per column.
class ShadingLatticeGouraud final : public ShadingGouraud {
public:
    ShadingLatticeGouraud() : ShadingGouraud(kLatticeFormGouraud) {}

    // Code 21 "Error while loading shading ShadingLatticeGouraud" for an object that is no
    // stream; "VerticesPerRow" is required.
    void DoLoad(PDFObject* object, ResourceContext* context) override;

    int32_t GetVerticesPerRow() const noexcept { return verticesPerRow_; }

protected:
    bool ReadNext(ReadingState& state) override;

private:
    int32_t verticesPerRow_ = 0;
    std::vector<Vertex> previousRow_;
};

}  // namespace Core
