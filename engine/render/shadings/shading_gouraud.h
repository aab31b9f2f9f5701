#pragma once

#include <vector>

#include "engine/page/resources/shading.h"
#include "engine/render/shadings/mesh_data_reader.h"
#include "engine/render/shadings/shading_helper.h"

namespace Core {

class PDFObjectResolver;
class PDFObjectStream;

// Base of the Gouraud-shaded triangle meshes (types 4 and 5): vertices packed into the stream
// with the declared bit widths and mapped through "Decode", each carrying n colour values (the
// parametric value t when there are functions, the colour components otherwise), and the
// colours blended linearly over each triangle.
class ShadingGouraud : public Shading {
public:
    struct Vertex {
        float x = 0.0f;
        float y = 0.0f;
        std::vector<float> values;
    };
    struct Triangle {
        std::vector<Vertex> vertices;
    };

    // The bits left over from one vertex and the triangle or row under construction.
    struct ReadingState {
        MeshDataReader reader;
        size_t n = 0;
        double coordinateMaximum = 1.0;
        double componentMaximum = 1.0;
        std::vector<Vertex> pending;
    };

    // Code 21 "Error while loading shading FreeGouraud" for an object that is no stream; the
    // bit widths are required and must lie between 1 and 32.
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    // The mesh and its functions go: a shading no content uses any longer reads them again
    // when it is next used.
    void DoUnload() override;
    // Each triangle in a scan-line fill of device-pixel steps, only where it can be seen; the
    // pixels coloured in all stay below a limit that follows the surface's size (meshes whose
    // triangles lie over one another many times are cut short).
    void Draw(DrawContext* context, float smoothness, const std::atomic<bool>& stop) override;

    std::shared_ptr<Color> GetColorAt(const std::vector<float>& values) const;
    const std::vector<Triangle>& GetTriangles() const noexcept { return triangles_; }
    size_t GetValueCount() const noexcept { return valueCount_; }

protected:
    explicit ShadingGouraud(int32_t shadingType) : Shading(shadingType) {}

    // The loading of the stream's entries and data, after the stream check of the type.
    void LoadMesh(PDFObjectStream& stream, ResourceContext* context);
    // x, y and the colour values of the vertex at the reader, then to the next byte; false when
    // the data ends inside it.
    virtual bool ReadVertex(ReadingState& state, Vertex& vertex);
    // The next unit of the mesh (a triangle for type 4, a row for type 5); false stops reading.
    virtual bool ReadNext(ReadingState& state) = 0;
    virtual bool HasFlags() const noexcept { return false; }
    // Reads a field that the type's own layout holds (a flag); false at the end of the data.
    bool ReadField(ReadingState& state, int32_t bits, uint32_t& value) const;
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c);

    int32_t bitsPerCoordinate_ = 0;
    int32_t bitsPerComponent_ = 0;
    int32_t bitsPerFlag_ = 0;
    std::vector<float> decode_;
    std::vector<Triangle> triangles_;

private:
    void ReadData(PDFObjectStream& stream, PDFObjectResolver& file);
    // `budget` counts down the pixels the mesh may still colour; at 0 drawing ends.
    void DrawTriangle(Graphics::Surface& surface, const Triangle& triangle,
                      const Math::Rectangle& area, const std::atomic<bool>& stop,
                      int64_t& budget) const;

    size_t valueCount_ = 0;
    ShadingColorFunctions functions_;
};

// Free-form mesh (type 4): a flag before each vertex starts a new triangle (0) or continues
// the previous one from its second and third (1) or first and third (2) vertices.
class ShadingFreeGouraud final : public ShadingGouraud {
public:
    ShadingFreeGouraud() : ShadingGouraud(kFreeFormGouraud) {}

protected:
    // Skips the vertex's flag first.
    bool ReadVertex(ReadingState& state, Vertex& vertex) override;
    bool ReadNext(ReadingState& state) override;
    bool HasFlags() const noexcept override { return true; }
};

}  // namespace Core
