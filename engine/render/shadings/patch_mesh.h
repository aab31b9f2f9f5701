#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/render/shadings/gradient_brush.h"

namespace Graphics {
class Surface;
}

namespace Core {

class PDFObjectResolver;
class PDFObjectStream;

// One patch of a patch mesh as read: its control points in stream order (12 for a Coons
// patch, 16 for a tensor-product patch) and the colour values of its corners P0, P3, P6, P9.
struct PatchData {
    std::vector<Math::Point> points;
    std::array<std::vector<float>, 4> colors;
};

// The packed layout of a patch mesh's data.
struct PatchMeshLayout {
    int32_t bitsPerCoordinate = 0;
    int32_t bitsPerComponent = 0;
    int32_t bitsPerFlag = 0;
    std::vector<float> decode;
    size_t valueCount = 0;   // colour values per corner
    int32_t pointCount = 0;  // 12 or 16
};

namespace PatchMesh {

// Patch meshes hold at most this many patches, whatever the data size.
inline constexpr size_t kMaxPatches = size_t{1} << 18;

// The three bit widths (each required, 1 to 32, code 21 otherwise) and "Decode" of the
// stream's dictionary into the layout.
void LoadLayout(PDFObjectStream& stream, PDFObjectResolver& file, PatchMeshLayout& layout);
// The patches of the data, read while data is left: flag 0 starts a patch afresh, flags 1 to 3
// continue the previous one along a shared side; another flag ends reading, and a patch cut
// short by the end of the data is dropped. Code 21 for a Decode too short for the layout or a
// continuing flag without a previous patch.
std::vector<PatchData> Read(const uint8_t* data, size_t size, const PatchMeshLayout& layout);
// The stream's data through the file, read as above; no patches when it cannot be loaded.
std::vector<PatchData> ReadStream(PDFObjectStream& stream, PDFObjectResolver& file,
                                  const PatchMeshLayout& layout);

// The tensor-product control grid of a patch; a Coons patch gets the inner points that make
// the tensor surface equal to its Coons surface.
GradientBrush::Grid GridOf(const PatchData& patch);

// The RGB colour of the colour values of a point.
using ColorOf = std::function<uint32_t(const std::vector<float>&)>;

// Paints the patches in order through one gradient brush, skipping those outside the area.
// With functions the colour values are parametric and the function need not be linear, so
// each patch is cut into smaller ones (a number bounded by its device size) whose corners take
// their colours from the function.
void Draw(Graphics::Surface& surface, const std::vector<PatchData>& patches, const ColorOf& colorOf,
          bool parametric, const Math::Rectangle& area, const std::atomic<bool>& stop);

}  // namespace PatchMesh
}  // namespace Core
