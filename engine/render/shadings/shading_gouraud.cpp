/*
 * Reads packed triangle meshes and paints them with blended colours. LoadMesh reads the widths,
 * Decode and functions, which settle how many values a vertex carries; ReadData then lets the
 * type's ReadNext build triangles until the data, the triangle limit or the reader ends it. Draw
 * hands the triangles one after another to DrawTriangle, which fills them scan line by scan line,
 * and all of them draw on one shared pixel budget. Colour values are blended first and turned into
 * a colour per pixel afterwards, so functions see the blended parameter.
 */
#include "engine/render/shadings/shading_gouraud.h"

#include <algorithm>
#include <cmath>

#include "engine/base/runtime/core_exception.h"
#include "engine/page/elements/draw_context.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/render/graphics/surface.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// Meshes hold at most this many triangles, whatever the data size.
constexpr size_t kMaxTriangles = size_t{1} << 20;
// How many times over a mesh may colour each pixel of the surface.
constexpr int64_t kCoveragePerPixel = 16;

[[noreturn]] void ThrowMeshError() {
    CORE_THROW(CObjects_Exception, 21, "Error while loading shading");
}

// A missing or non-integer entry already throws inside GetPDFObjectInt, so no width has a default.
int32_t RequiredWidth(PDFObjectStream& stream, std::string_view key, PDFObjectResolver& file) {
    const int32_t bits = PDFObjectLoad::GetPDFObjectInt(stream.GetObject(key), file);
    if (!MeshDataReader::IsValidWidth(bits))
        ThrowMeshError();
    return bits;
}

}  // namespace

void ShadingGouraud::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectStream* stream =
        object != nullptr ? object->AsStream(PdfValues::FileOf(context)) : nullptr;
    if (stream == nullptr)
        CORE_THROW(CObjects_Exception, 21, "Error while loading shading FreeGouraud");
    LoadMesh(*stream, context);
}

void ShadingGouraud::DoUnload() {
    // Swapping with an empty vector gives the memory back, which clear() would not promise.
    std::vector<Triangle>().swap(triangles_);
    functions_.Clear();
}

// The order matters: the base class comes first because the colour space is asked for its
// component count, and the functions come before valueCount_, which depends on them. ReadData
// needs all of these and runs last.
void ShadingGouraud::LoadMesh(PDFObjectStream& stream, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    Shading::DoLoad(&stream, context);
    bitsPerCoordinate_ = RequiredWidth(stream, "BitsPerCoordinate", file);
    bitsPerComponent_ = RequiredWidth(stream, "BitsPerComponent", file);
    bitsPerFlag_ = HasFlags() ? RequiredWidth(stream, "BitsPerFlag", file) : 0;
    decode_ = PDFObjectLoad::GetNumberArray(stream.GetObject("Decode"), file);
    // The first true lets an array of one function supply all components, like a function given
    // alone. The second says that without functions the vertex values are themselves the colour
    // components.
    functions_.Load(stream.GetObject("Function"), file, true, true);
    valueCount_ = functions_.HasFunctions()
                      ? 1
                      : static_cast<size_t>(std::max(0, GetColorSpace()->GetComponentCount()));
    ReadData(stream, file);
}

// Data that cannot be loaded leaves an empty mesh and no error, whereas a Decode array that is too
// short throws.
void ShadingGouraud::ReadData(PDFObjectStream& stream, PDFObjectResolver& file) {
    triangles_.clear();
    if (!file.LoadStreamData(stream) || stream.GetData() == nullptr) {
        stream.FreeData();
        return;
    }
    // Frees the stream's data on every way out below, including an exception thrown from ReadNext.
    struct FreeOnExit {
        PDFObjectStream& stream;
        ~FreeOnExit() { stream.FreeData(); }
    } freeData{stream};
    ReadingState state{MeshDataReader(stream.GetData(), stream.GetDataSize()),
                       valueCount_,
                       MeshDataReader::MaximumOf(bitsPerCoordinate_),
                       MeshDataReader::MaximumOf(bitsPerComponent_),
                       {}};
    // Decode needs a pair for x, a pair for y and one for each colour value: 6 numbers with
    // functions, 10 for three components. ReadVertex indexes the array without a check of its own
    // and relies on this one.
    if (state.reader.HasMore() && decode_.size() < 4 + 2 * valueCount_)
        ThrowMeshError();
    while (state.reader.HasMore() && triangles_.size() < kMaxTriangles) {
        // A cut-off or unusable unit ends the reading, but the triangles gathered before it are
        // kept and drawn.
        if (!ReadNext(state))
            break;
    }
}

bool ShadingGouraud::ReadField(ReadingState& state, int32_t bits, uint32_t& value) const {
    return state.reader.Read(bits, value);
}

// On false the vertex may be partly filled, so callers have to discard it.
bool ShadingGouraud::ReadVertex(ReadingState& state, Vertex& vertex) {
    uint32_t x = 0;
    uint32_t y = 0;
    if (!state.reader.Read(bitsPerCoordinate_, x) || !state.reader.Read(bitsPerCoordinate_, y))
        return false;
    vertex.x = DecodeValue(x, state.coordinateMaximum, decode_[0], decode_[1]);
    vertex.y = DecodeValue(y, state.coordinateMaximum, decode_[2], decode_[3]);
    vertex.values.resize(state.n);
    for (size_t i = 0; i < state.n; ++i) {
        uint32_t value = 0;
        if (!state.reader.Read(bitsPerComponent_, value))
            return false;
        vertex.values[i] =
            DecodeValue(value, state.componentMaximum, decode_[4 + 2 * i], decode_[5 + 2 * i]);
    }
    // Padding follows the whole vertex, not its fields. Two 16-bit coordinates and three 4-bit
    // components take 44 bits, so 4 bits are skipped; without this the next vertex would be read
    // from the wrong bit.
    state.reader.Align();
    return true;
}

void ShadingGouraud::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    triangles_.push_back(Triangle{{a, b, c}});
}

// The values must be of the kind loaded: the one parameter when there are functions, otherwise the
// colour components.
std::shared_ptr<Color> ShadingGouraud::GetColorAt(const std::vector<float>& values) const {
    return functions_.GetColorAt(GetColorSpace(), values);
}

void ShadingGouraud::Draw(DrawContext* context, float /*smoothness*/,
                          const std::atomic<bool>& stop) {
    if (context == nullptr || context->surface == nullptr)
        return;
    if (HasBoundingBox() && GetDeclaredBoundingBox().IsEmpty())
        return;
    ShadingDraw::PrepareSurface(*this, *context, stop);
    if (stop.load(std::memory_order_relaxed))
        return;
    const Math::Rectangle area = ShadingDraw::DrawableArea(*this, *context);
    if (area.IsEmpty())
        return;
    const Math::Size pixels = context->surface->GetPixelSize();
    // A surface of 800 by 600 gives 16 * 800 * 600 = 7,680,000 pixels for the whole mesh. Sides
    // below one pixel count as one, so the budget never starts at zero.
    int64_t budget = kCoveragePerPixel * static_cast<int64_t>(std::max(1.0f, pixels.width)) *
                     static_cast<int64_t>(std::max(1.0f, pixels.height));
    for (const Triangle& triangle : triangles_) {
        if (stop.load(std::memory_order_relaxed) || budget <= 0)
            return;
        // DrawTriangle indexes three vertices without checking.
        if (triangle.vertices.size() == 3)
            DrawTriangle(*context->surface, triangle, area, stop, budget);
    }
}

// Walks scan lines up from the lowest vertex. On a line it finds two crossed edges, blends the
// colour values along both edges to the crossings, then blends between the crossings pixel by
// pixel. Vertices of one triangle must hold equally many values, since the count is taken from the
// first.
void ShadingGouraud::DrawTriangle(Graphics::Surface& surface, const Triangle& triangle,
                                  const Math::Rectangle& area, const std::atomic<bool>& stop,
                                  int64_t& budget) const {
    const Math::Matrix toDevice = surface.GetTransform();
    // One device pixel along each axis of the shading's space.
    const double pixelsX = ShadingDraw::DeviceLength(toDevice, 1.0f, 0.0f);
    const double pixelsY = ShadingDraw::DeviceLength(toDevice, 0.0f, 1.0f);
    if (!(pixelsX > 0.0) || !(pixelsY > 0.0) || !std::isfinite(pixelsX) || !std::isfinite(pixelsY))
        return;
    const Vertex* v[3] = {&triangle.vertices[0], &triangle.vertices[1], &triangle.vertices[2]};
    // Edges in their order: 0 from vertex 0 to 1, 1 from 0 to 2, 2 from 1 to 2.
    static constexpr int kEdges[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    double ymin = v[0]->y;
    double ymax = v[0]->y;
    double xmin = v[0]->x;
    double xmax = v[0]->x;
    for (const Vertex* vertex : v) {
        ymin = std::min(ymin, static_cast<double>(vertex->y));
        ymax = std::max(ymax, static_cast<double>(vertex->y));
        xmin = std::min(xmin, static_cast<double>(vertex->x));
        xmax = std::max(xmax, static_cast<double>(vertex->x));
    }
    if (!std::isfinite(ymin) || !std::isfinite(ymax) || !std::isfinite(xmin) ||
        !std::isfinite(xmax))
        return;
    const double top = std::min(ymax, static_cast<double>(area.top));
    const double bottom = std::max(ymin, static_cast<double>(area.bottom));
    const double left = std::max(xmin, static_cast<double>(area.left));
    const double right = std::min(xmax, static_cast<double>(area.right));
    if (!(bottom < top) || !(left <= right))
        return;
    // A row is one device pixel high, or higher where the visible part would otherwise need more
    // rows than the limit.
    const double dy = std::max(1.0 / pixelsY, (top - bottom) / ShadingDraw::kMaxStepsPerAxis);
    const double dx = std::max(1.0 / pixelsX, (right - left) / ShadingDraw::kMaxStepsPerAxis);
    const size_t n = v[0]->values.size();
    std::vector<float> ca(n);
    std::vector<float> cb(n);
    std::vector<float> c(n);
    const Math::Matrix identity;

    // Rows start on the triangle's own grid from its lowest y, so that neighbouring triangles
    // meet without gaps.
    const int64_t firstRow = static_cast<int64_t>(std::floor((bottom - ymin) / dy));
    for (int64_t row = firstRow;; ++row) {
        const double y = ymin + static_cast<double>(row) * dy;
        if (y >= top)
            break;
        if (stop.load(std::memory_order_relaxed))
            return;
        // The crossings of the scan line with the edges, in edge order.
        int crossingEdge[3];
        double crossingX[3];
        int crossings = 0;
        // The search stops at two crossings, because a line through a vertex can touch all three
        // edges.
        for (int e = 0; e < 3 && crossings < 2; ++e) {
            const Vertex& a = *v[kEdges[e][0]];
            const Vertex& b = *v[kEdges[e][1]];
            // Skipping these edges also keeps the division below from having a zero divisor.
            if (a.y == b.y)
                continue;  // horizontal, or no line at all
            if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y))
                continue;
            crossingEdge[crossings] = e;
            crossingX[crossings] = a.x + (y - a.y) * (static_cast<double>(b.x) - a.x) /
                                             (static_cast<double>(b.y) - a.y);
            ++crossings;
        }
        if (crossings < 2)
            continue;
        // The vertex the two edges share, and their other ends.
        const int ea = crossingEdge[0];
        const int eb = crossingEdge[1];
        // The starting values fit edges 0 and 1, which meet in vertex 0. A must stay the far end
        // of the first crossed edge and B that of the second, because ca is paired with
        // crossingX[0] and cb with crossingX[1].
        int f = 0;
        int ia = 1;
        int ib = 2;
        if (ea == 0 && eb == 2) {
            f = 1;
            ia = 0;
            ib = 2;
        } else if (ea == 1 && eb == 2) {
            f = 2;
            ia = 0;
            ib = 1;
        }
        const Vertex& F = *v[f];
        const Vertex& A = *v[ia];
        const Vertex& B = *v[ib];
        // The share of the way from F to A at this height. With F at y 10, A at y 0 and the line
        // at 7.5 it is 0.25, so a value of 1 at F and 0 at A gives 0.75.
        const double ha =
            F.y != A.y ? std::fabs((F.y - y) / (static_cast<double>(F.y) - A.y)) : 0.0;
        const double hb =
            F.y != B.y ? std::fabs((F.y - y) / (static_cast<double>(F.y) - B.y)) : 0.0;
        for (size_t k = 0; k < n; ++k) {
            ca[k] = static_cast<float>(F.values[k] - (F.values[k] - A.values[k]) * ha);
            cb[k] = static_cast<float>(F.values[k] - (F.values[k] - B.values[k]) * hb);
        }
        const double xa = crossingX[0];
        const double xb = crossingX[1];
        const double spanLeft = std::max(std::min(xa, xb), static_cast<double>(area.left));
        const double spanRight = std::min(std::max(xa, xb), static_cast<double>(area.right));
        // This also drops lines whose crossings coincide, so xb - xa below is never zero.
        if (!(spanLeft < spanRight))
            continue;
        // Columns are counted from the unclipped left crossing, so clipping decides where painting
        // starts without shifting the sample points.
        const double lowest = std::min(xa, xb);
        const int64_t firstColumn = static_cast<int64_t>(std::floor((spanLeft - lowest) / dx));
        // Pixels of one colour next to each other on the line are filled together.
        double runStart = 0.0;
        double runEnd = 0.0;
        uint32_t runColor = 0;
        bool inRun = false;
        auto flush = [&] {
            if (!inRun)
                return;
            // runEnd is where the last pixel begins, so one step completes that pixel and the
            // extra half overlaps its neighbour to hide seams. With dx 1, a run from 10 to 12
            // fills 10 to 13.5. The next run and the next row then paint over the surplus.
            surface.FillRectangle(
                ShadingDraw::FillBox(static_cast<float>(runStart), static_cast<float>(y),
                                     static_cast<float>(runEnd + 1.5 * dx),
                                     static_cast<float>(y + 1.5 * dy)),
                surface.CreateBrush(runColor), identity);
            inRun = false;
        };
        for (int64_t column = firstColumn;; ++column) {
            const double x = lowest + static_cast<double>(column) * dx;
            // Pixels are charged to the budget even when they merge into a run. When it is used up
            // the loop ends, but the flush after it still paints the run gathered so far.
            if (x >= spanRight || --budget < 0)
                break;
            // Works whichever crossing lies to the left: with xa 8, xb 4 and x 5 the share is -3 /
            // -4 = 0.75.
            const double share = (x - xa) / (xb - xa);
            for (size_t k = 0; k < n; ++k)
                c[k] = static_cast<float>(ca[k] + (cb[k] - ca[k]) * share);
            const uint32_t rgb = GetColorAt(c)->ToRGB(0);
            if (inRun && rgb == runColor) {
                runEnd = x;
                continue;
            }
            flush();
            runStart = x;
            runEnd = x;
            runColor = rgb;
            inRun = true;
        }
        flush();
    }
}

// The flag is read to move past it and then dropped; the decision was made from the value ReadNext
// peeked at. The flags before the second and third vertices of a new triangle therefore have no
// effect.
bool ShadingFreeGouraud::ReadVertex(ReadingState& state, Vertex& vertex) {
    uint32_t flag = 0;
    if (!state.reader.Read(bitsPerFlag_, flag))
        return false;
    return ShadingGouraud::ReadVertex(state, vertex);
}

bool ShadingFreeGouraud::ReadNext(ReadingState& state) {
    uint32_t flag = 0;
    // Peeking leaves the flag in place, since ReadVertex reads it again as part of the vertex.
    if (!state.reader.Peek(bitsPerFlag_, flag))
        return false;
    Vertex a;
    Vertex b;
    Vertex c;
    if (flag == 0) {
        if (!ReadVertex(state, a) || !ReadVertex(state, b) || !ReadVertex(state, c))
            return false;
    } else if (flag == 1 || flag == 2) {
        // Continuing needs a triangle to continue from, so such a flag at the start of the mesh is
        // an error. An unknown flag merely stops the reading.
        if (triangles_.empty())
            ThrowMeshError();
        const Triangle& previous = triangles_.back();
        // After a triangle A B C, a new vertex D gives B C D for flag 1 and A C D for flag 2. The
        // vertices are copied, so they stay valid when AddTriangle makes the vector grow and
        // previous no longer refers to anything.
        a = previous.vertices[flag == 1 ? 1 : 0];
        b = previous.vertices[2];
        if (!ReadVertex(state, c))
            return false;
    } else {
        return false;
    }
    AddTriangle(a, b, c);
    return true;
}

}  // namespace Core
