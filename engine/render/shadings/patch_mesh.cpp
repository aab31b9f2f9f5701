/*
 * Reads the patches of a mesh shading from a PDF stream and paints them through a GradientBrush.
 * LoadLayout takes the field widths and the Decode array, Read or ReadStream turns the packed data
 * into points and colour values, and GridOf arranges a patch's points as a 4 by 4 grid. Draw cuts
 * these grids into pieces where needed, collects them in one brush and fills their common box
 * once. Work is bounded by a patch limit, a piece budget and a pixel budget, and a stop flag can
 * end the drawing early.
 */
#include "engine/render/shadings/patch_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/base/runtime/core_exception.h"
#include "engine/render/graphics/surface.h"
#include "engine/render/shadings/mesh_data_reader.h"
#include "engine/render/shadings/shading_helper.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core::PatchMesh {

namespace {

[[noreturn]] void ThrowMeshError() {
    CORE_THROW(CObjects_Exception, 21, "Error while loading shading");
}

// A width outside 1 to 32 throws here, so later code can shift and divide by the field's maximum
// without checking again.
int32_t RequiredWidth(PDFObjectStream& stream, std::string_view key, PDFObjectResolver& file) {
    const int32_t bits = PDFObjectLoad::GetPDFObjectInt(stream.GetObject(key), file);
    if (!MeshDataReader::IsValidWidth(bits))
        ThrowMeshError();
    return bits;
}

// Which points and colours a continuing patch takes from the previous one, by flag.
constexpr int kSharedPoints[3][4] = {{3, 4, 5, 6}, {6, 7, 8, 9}, {9, 10, 11, 0}};
// Both tables are indexed by flag - 1. Flag 1 takes over the side of points 3 to 6 with the
// colours 1 and 2 at its ends; flag 3 wraps round, with points 9, 10, 11, 0 and colours 3 and 0.
constexpr int kSharedColors[3][2] = {{1, 2}, {2, 3}, {3, 0}};

// Stream index of each tensor grid position p[i][j].
constexpr int kGridIndex[4][4] = {{0, 1, 2, 3}, {11, 12, 13, 4}, {10, 15, 14, 5}, {9, 8, 7, 6}};

// Joins the bit reader with the layout and the two field maxima, worked out once for all fields.
// The layout is held by reference and must outlive the reader.
struct Reader {
    MeshDataReader data;
    const PatchMeshLayout& layout;
    double coordinateMaximum;
    double componentMaximum;

    // Reads x, then y. The point is written only when both fields were there.
    bool Point(Math::Point& point) {
        uint32_t x = 0;
        uint32_t y = 0;
        if (!data.Read(layout.bitsPerCoordinate, x) || !data.Read(layout.bitsPerCoordinate, y))
            return false;
        point.x = DecodeValue(x, coordinateMaximum, layout.decode[0], layout.decode[1]);
        point.y = DecodeValue(y, coordinateMaximum, layout.decode[2], layout.decode[3]);
        return true;
    }
    bool Color(std::vector<float>& values) {
        values.resize(layout.valueCount);
        for (size_t k = 0; k < layout.valueCount; ++k) {
            uint32_t value = 0;
            if (!data.Read(layout.bitsPerComponent, value))
                return false;
            // The first four Decode entries are the ranges of x and y, so component k has its
            // range at 4 + 2k and 5 + 2k. Read checks that the array is long enough.
            values[k] = DecodeValue(value, componentMaximum, layout.decode[4 + 2 * k],
                                    layout.decode[5 + 2 * k]);
        }
        return true;
    }
};

// The part [a, b] of the cubic with the control points q, as a cubic of its own.
std::array<Math::Point, 4> Segment(const std::array<Math::Point, 4>& q, double a, double b) {
    // De Casteljau's scheme with its own parameter at each level. Three equal parameters give the
    // point on the curve; mixing a and b gives the inner control points of the part. For x values
    // 0, 3, 6, 9 the part [0, 0.5] gets 0, 1.5, 3, 4.5.
    auto blossom = [&q](double t1, double t2, double t3) {
        double x[4];
        double y[4];
        for (int k = 0; k < 4; ++k) {
            x[k] = q[k].x;
            y[k] = q[k].y;
        }
        const double ts[3] = {t1, t2, t3};
        for (int level = 0; level < 3; ++level) {
            // Works in place, so k has to go upwards: x[k + 1] must still hold the value of the
            // previous level.
            for (int k = 0; k < 3 - level; ++k) {
                x[k] = (1.0 - ts[level]) * x[k] + ts[level] * x[k + 1];
                y[k] = (1.0 - ts[level]) * y[k] + ts[level] * y[k + 1];
            }
        }
        return Math::Point(static_cast<float>(x[0]), static_cast<float>(y[0]));
    };
    return {blossom(a, a, a), blossom(a, a, b), blossom(a, b, b), blossom(b, b, b)};
}

// The part [u0, u1] x [v0, v1] of the patch's parameter square as a patch of its own.
GradientBrush::Grid SubGrid(const GradientBrush::Grid& grid, double u0, double u1, double v0,
                            double v1) {
    // Each row is cut along v first, then the columns of the result along u.
    GradientBrush::Grid rows;
    for (int i = 0; i < 4; ++i)
        rows[i] = Segment(grid[i], v0, v1);
    GradientBrush::Grid result;
    for (int j = 0; j < 4; ++j) {
        const std::array<Math::Point, 4> column =
            Segment({rows[0][j], rows[1][j], rows[2][j], rows[3][j]}, u0, u1);
        for (int i = 0; i < 4; ++i)
            result[i][j] = column[i];
    }
    return result;
}

// The colour values at (u, v), bilinear between the corners p00, p03, p33 and p30.
std::vector<float> ValuesAt(const PatchData& patch, double u, double v) {
    const size_t n = patch.colors[0].size();
    std::vector<float> values(n);
    for (size_t k = 0; k < n; ++k) {
        // Interpolates along v on the two sides u = 0 and u = 1, then along u between them. Corner
        // values 0, 1, 1, 0 therefore give v itself, whatever u is. The other corners need at
        // least as many values as the first.
        const double along0 = patch.colors[0][k] + (patch.colors[1][k] - patch.colors[0][k]) * v;
        const double along1 = patch.colors[3][k] + (patch.colors[2][k] - patch.colors[3][k]) * v;
        values[k] = static_cast<float>(along0 + (along1 - along0) * u);
    }
    return values;
}

// Draw leaves out a patch with an infinite or NaN coordinate as a whole, because its box could not
// be compared with the area.
bool IsFinite(const GradientBrush::Grid& grid) {
    for (const auto& row : grid)
        for (const Math::Point& p : row)
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
    return true;
}

}  // namespace

// Fills in the widths and Decode only. Read also needs pointCount and valueCount, which the caller
// has to set.
void LoadLayout(PDFObjectStream& stream, PDFObjectResolver& file, PatchMeshLayout& layout) {
    layout.bitsPerCoordinate = RequiredWidth(stream, "BitsPerCoordinate", file);
    layout.bitsPerComponent = RequiredWidth(stream, "BitsPerComponent", file);
    layout.bitsPerFlag = RequiredWidth(stream, "BitsPerFlag", file);
    layout.decode = PDFObjectLoad::GetNumberArray(stream.GetObject("Decode"), file);
}

std::vector<PatchData> Read(const uint8_t* data, size_t size, const PatchMeshLayout& layout) {
    std::vector<PatchData> patches;
    Reader reader{MeshDataReader(data, size), layout,
                  MeshDataReader::MaximumOf(layout.bitsPerCoordinate),
                  MeshDataReader::MaximumOf(layout.bitsPerComponent)};
    // Empty data is accepted with no patches, even when the Decode array is too short; with data
    // present that throws.
    if (!reader.data.HasMore())
        return patches;
    if (layout.decode.size() < 4 + 2 * layout.valueCount)
        ThrowMeshError();
    while (reader.data.HasMore() && patches.size() < kMaxPatches) {
        uint32_t flag = 0;
        // A flag above 3 ends the reading quietly, and the patches read so far are kept.
        if (!reader.data.Read(layout.bitsPerFlag, flag) || flag > 3)
            break;
        PatchData patch;
        patch.points.resize(static_cast<size_t>(layout.pointCount));
        int firstPoint = 0;
        int firstColor = 0;
        if (flag != 0) {
            // A continuing patch needs a predecessor, so a first patch with a flag other than 0 is
            // an error.
            if (patches.empty())
                ThrowMeshError();
            // This reference is used only before the push_back below, which may move the vector's
            // elements.
            const PatchData& previous = patches.back();
            for (int k = 0; k < 4; ++k)
                patch.points[k] = previous.points[kSharedPoints[flag - 1][k]];
            for (int k = 0; k < 2; ++k)
                patch.colors[k] = previous.colors[kSharedColors[flag - 1][k]];
            // The shared side supplies four points and two colours, so with 12 points only 8 more
            // points and 2 colours are read.
            firstPoint = 4;
            firstColor = 2;
        }
        bool complete = true;
        for (int k = firstPoint; k < layout.pointCount && complete; ++k)
            complete = reader.Point(patch.points[k]);
        for (int k = firstColor; k < 4 && complete; ++k)
            complete = reader.Color(patch.colors[k]);
        if (!complete)
            break;  // the data ends inside the patch: it is dropped
        // Skips the padding bits, since the next patch's flag starts on a byte boundary.
        reader.data.Align();
        patches.push_back(std::move(patch));
    }
    return patches;
}

std::vector<PatchData> ReadStream(PDFObjectStream& stream, PDFObjectResolver& file,
                                  const PatchMeshLayout& layout) {
    // Frees the stream's data on every way out, also when loading fails or Read throws. The
    // patches hold decoded copies, so nothing returned points into that data.
    struct FreeOnExit {
        PDFObjectStream& stream;
        ~FreeOnExit() { stream.FreeData(); }
    } freeData{stream};
    if (!file.LoadStreamData(stream) || stream.GetData() == nullptr)
        return {};
    return Read(stream.GetData(), stream.GetDataSize(), layout);
}

GradientBrush::Grid GridOf(const PatchData& patch) {
    GradientBrush::Grid p;
    // The stream indices 12 to 15 are the inner points, which only a patch of 16 points brings
    // along; with 12 they are computed below.
    const bool tensor = patch.points.size() >= 16;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const int index = kGridIndex[i][j];
            if (index < 12 || tensor)
                p[i][j] = patch.points[static_cast<size_t>(index)];
        }
    }
    if (tensor)
        return p;
    // The inner points of the tensor patch that has the Coons patch's surface.
    auto combine = [&p](int ci, int cj, int e1i, int e1j, int e2i, int e2j, int o1i, int o1j,
                        int o2i, int o2j, int f1i, int f1j, int f2i, int f2j, int xi, int xj) {
        // The weights -4, 6 + 6, -2 - 2, 3 + 3 and -1 add up to 9, so after the division the
        // result moves along with the patch. For evenly spaced points p[i][j] = (i, j), p[1][1].x
        // is (6 - 6 + 12 - 3) / 9 = 1.
        const double x = (-4.0 * p[ci][cj].x + 6.0 * (p[e1i][e1j].x + p[e2i][e2j].x) -
                          2.0 * (p[o1i][o1j].x + p[o2i][o2j].x) +
                          3.0 * (p[f1i][f1j].x + p[f2i][f2j].x) - p[xi][xj].x) /
                         9.0;
        const double y = (-4.0 * p[ci][cj].y + 6.0 * (p[e1i][e1j].y + p[e2i][e2j].y) -
                          2.0 * (p[o1i][o1j].y + p[o2i][o2j].y) +
                          3.0 * (p[f1i][f1j].y + p[f2i][f2j].y) - p[xi][xj].y) /
                         9.0;
        return Math::Point(static_cast<float>(x), static_cast<float>(y));
    };
    // Arguments are index pairs: the nearest corner, its two neighbours on the sides, the two
    // adjacent corners, the two points on the far sides, and the opposite corner. The other three
    // lines are mirror images of this one.
    p[1][1] = combine(0, 0, 0, 1, 1, 0, 0, 3, 3, 0, 3, 1, 1, 3, 3, 3);
    p[1][2] = combine(0, 3, 0, 2, 1, 3, 0, 0, 3, 3, 3, 2, 1, 0, 3, 0);
    p[2][1] = combine(3, 0, 3, 1, 2, 0, 3, 3, 0, 0, 0, 1, 2, 3, 0, 3);
    p[2][2] = combine(3, 3, 3, 2, 2, 3, 3, 0, 0, 3, 0, 2, 2, 0, 0, 0);
    return p;
}

void Draw(Graphics::Surface& surface, const std::vector<PatchData>& patches, const ColorOf& colorOf,
          bool parametric, const Math::Rectangle& area, const std::atomic<bool>& stop) {
    const Math::Matrix toDevice = surface.GetTransform();
    auto brush = std::make_shared<GradientBrush>();
    Math::Rectangle painted;
    bool paintedAny = false;
    // Pieces over the whole drawing, and the device pixels they may cover (16 times the
    // surface), so that no file makes it endless.
    size_t budget = size_t{1} << 20;
    // The sizes are raised to at least 1 below, so a surface without extent still has some pixel
    // budget.
    const Math::Size surfacePixels = surface.GetPixelSize();
    double coverage =
        16.0 * std::max(1.0f, surfacePixels.width) * std::max(1.0f, surfacePixels.height);

    // The control points' box in the shading's space and its larger side in device pixels.
    auto boundsOf = [&toDevice](const GradientBrush::Grid& grid, Math::Rectangle& box) {
        float l = grid[0][0].x;
        float r = l;
        float b = grid[0][0].y;
        float t = b;
        for (const auto& row : grid) {
            for (const Math::Point& p : row) {
                l = std::min(l, p.x);
                r = std::max(r, p.x);
                b = std::min(b, p.y);
                t = std::max(t, p.y);
            }
        }
        // In this space y grows upwards: top is the larger y, and the tests against the area rely
        // on it.
        box = Math::Rectangle(l, t, r, b);
        return std::max(ShadingDraw::DeviceLength(toDevice, r - l, 0.0f),
                        ShadingDraw::DeviceLength(toDevice, 0.0f, t - b));
    };
    // A piece of the patch over [u0, u1] x [v0, v1]: cut in four while it is far larger than
    // what can be seen (the pieces that miss the area go), then into a grid of smaller pieces
    // when its colours come from a function.
    auto emit = [&](auto& self, const PatchData& patch, const GradientBrush::Grid& grid, double u0,
                    double u1, double v0, double v1, int depth) -> void {
        // Once a budget is used up or a stop is asked for, the remaining pieces return at once and
        // the recursion unwinds. The lambda receives itself as self because it cannot name itself.
        if (budget == 0 || coverage <= 0.0 || stop.load(std::memory_order_relaxed))
            return;
        // The comparisons below are strict, so a piece that just touches the area is kept.
        Math::Rectangle box;
        const double pixels = boundsOf(grid, box);
        // The patch lies inside the hull of its control points.
        if (box.right < area.left || box.left > area.right || box.top < area.bottom ||
            box.bottom > area.top || !std::isfinite(pixels))
            return;
        // Halving in both directions brings evenly spaced 10000 pixels to 5000 and then 2500,
        // where it ends; the depth limit ends it for shapes that do not shrink.
        if (pixels > 4096.0 && depth < 24) {
            const double um = (u0 + u1) / 2;
            const double vm = (v0 + v1) / 2;
            // The grid is already this piece's own, so it is cut at 0.5 of itself, while u0 to v1
            // keep counting in the whole patch, where the colours are looked up.
            self(self, patch, SubGrid(grid, 0.0, 0.5, 0.0, 0.5), u0, um, v0, vm, depth + 1);
            self(self, patch, SubGrid(grid, 0.0, 0.5, 0.5, 1.0), u0, um, vm, v1, depth + 1);
            self(self, patch, SubGrid(grid, 0.5, 1.0, 0.0, 0.5), um, u1, v0, vm, depth + 1);
            self(self, patch, SubGrid(grid, 0.5, 1.0, 0.5, 1.0), um, u1, vm, v1, depth + 1);
            return;
        }
        // What the piece can cover of the surface.
        coverage -= std::min(pixels, static_cast<double>(surfacePixels.width) + 1.0) *
                    std::min(pixels, static_cast<double>(surfacePixels.height) + 1.0);
        int cuts = 1;
        const bool oneValue = patch.colors[0] == patch.colors[1] &&
                              patch.colors[0] == patch.colors[2] &&
                              patch.colors[0] == patch.colors[3];
        // The brush blends colours evenly between corners, which a function need not follow, so
        // pieces of about 8 pixels sample it more finely. 100 pixels give 13 cuts, or 169 pieces;
        // above 120 it is 16 cuts, or 256. A patch with equal corner values needs none.
        if (parametric && !oneValue)
            cuts = static_cast<int>(std::clamp(std::ceil(pixels / 8.0), 1.0, 16.0));
        // When the budget cannot pay for the grid, the piece is painted whole. At least 1 is left
        // at this point, so the subtraction cannot wrap below 0.
        if (static_cast<size_t>(cuts * cuts) > budget)
            cuts = 1;
        budget -= static_cast<size_t>(cuts * cuts);
        for (int iu = 0; iu < cuts; ++iu) {
            for (int iv = 0; iv < cuts; ++iv) {
                const double a0 = static_cast<double>(iu) / cuts;
                // The same division gives the next piece's a0, so neighbours are cut at exactly
                // the same parameter.
                const double a1 = static_cast<double>(iu + 1) / cuts;
                const double b0 = static_cast<double>(iv) / cuts;
                const double b1 = static_cast<double>(iv + 1) / cuts;
                const GradientBrush::Grid piece = cuts == 1 ? grid : SubGrid(grid, a0, a1, b0, b1);
                // The piece's corners in the whole patch's parameters.
                const double pu0 = u0 + (u1 - u0) * a0;
                const double pu1 = u0 + (u1 - u0) * a1;
                const double pv0 = v0 + (v1 - v0) * b0;
                const double pv1 = v0 + (v1 - v0) * b1;
                // The colours go in the order AddPatch expects: p00, p03, p33, p30.
                brush->AddPatch(
                    piece,
                    {colorOf(ValuesAt(patch, pu0, pv0)), colorOf(ValuesAt(patch, pu0, pv1)),
                     colorOf(ValuesAt(patch, pu1, pv1)), colorOf(ValuesAt(patch, pu1, pv0))});
            }
        }
        // The first box is taken as it is; joining it with the empty starting rectangle could pull
        // in the origin.
        if (!paintedAny) {
            painted = box;
            paintedAny = true;
        } else {
            painted.left = std::min(painted.left, box.left);
            painted.right = std::max(painted.right, box.right);
            painted.bottom = std::min(painted.bottom, box.bottom);
            painted.top = std::max(painted.top, box.top);
        }
    };
    for (const PatchData& patch : patches) {
        // A stop noticed between patches leaves before the fill, so nothing collected so far is
        // painted.
        if (stop.load(std::memory_order_relaxed))
            return;
        const GradientBrush::Grid grid = GridOf(patch);
        if (IsFinite(grid))
            emit(emit, patch, grid, 0.0, 1.0, 0.0, 1.0, 0);
    }
    if (brush->GetPatchCount() == 0 || !paintedAny)
        return;
    const float left = std::max(painted.left, area.left);
    const float right = std::min(painted.right, area.right);
    const float bottom = std::max(painted.bottom, area.bottom);
    const float top = std::min(painted.top, area.top);
    // Written as negated comparisons so that NaN edges are turned away as well as an empty
    // overlap.
    if (!(left < right) || !(bottom < top))
        return;
    // Filling the whole box is enough, as the brush leaves the places outside its patches
    // unpainted.
    surface.FillRectangle(ShadingDraw::FillBox(left, bottom, right, top), brush, Math::Matrix());
}

}  // namespace Core::PatchMesh
