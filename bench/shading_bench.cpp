// Drawing shadings onto a page-sized surface (a US Letter page at 72 dpi): axial bands, radial
// circles, a Gouraud triangle mesh and patch meshes through the mesh gradient brush.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/page/elements/draw_context.h"
#include "engine/page/resources/shading.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/shadings/shading_factory.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace {

// The page size also stands as plain numbers in the /Coords and /Decode strings below, so a change
// here has to be made there too.
constexpr int kWidth = 612;
constexpr int kHeight = 792;
// A type 2 function with /N 1 blends linearly from C0 to C1: at 0.5 it gives 0.5 0.25 0.5. The
// axial, radial and tensor pages take their colours from it.
const char* const kFunction =
    "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0.2 0] /C1 [0 0.3 1] /N 1 >>";

// `entries` is dictionary text without the type and the colour space, and `data` holds the
// vertices or patches of a mesh; types up to 3 ignore it.
std::shared_ptr<Core::Shading> Load(int type, const std::string& entries,
                                    const std::string& data = {}) {
    // Static, so the context outlives the shadings that were loaded with it.
    static Core::Testing::TestResourceContext context;
    auto parsed = Core::Testing::ObjectText::Parse("<< /ShadingType " + std::to_string(type) +
                                                   " /ColorSpace /DeviceRGB " + entries + " >>");
    std::shared_ptr<Core::Shading> shading = Core::ShadingResourceFactory::CreateShading(type);
    if (type <= 3) {
        shading->Load(parsed.get(), &context);
        return shading;
    }
    // In PDF the mesh types are streams, while the parsed text is a bare dictionary, so its
    // entries are moved over to a stream around `data`. The cast holds because the text above is
    // built between << and >>.
    Core::PDFObjectStream stream(data);
    for (const auto& [key, value] : static_cast<Core::PDFObjectDictionary&>(*parsed).GetEntries())
        stream.SetObject(key, *value);
    shading->Load(&stream, &context);
    return shading;
}

void DrawPage(benchmark::State& state, const std::shared_ptr<Core::Shading>& shading) {
    Graphics::CairoImage image(kWidth, kHeight, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    // PDF's y runs up and the surface's runs down, so y becomes 792 - y: the origin lands at the
    // bottom left and y = 792 on the top row.
    surface.Transform() = Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, 0, kHeight);
    Core::DrawContext context(&surface, Math::Rectangle(), false);
    // The flag stays false for the whole run, so no draw is asked to stop early.
    const std::atomic<bool> stop(false);
    for (auto _ : state) {
        // Saving and restoring keeps clips or transforms set by one draw from piling up in the
        // next. The image itself is made once, outside the timed loop, and is not cleared between
        // draws.
        surface.SaveState();
        shading->Draw(&context, 0.01f, stop);
        surface.RestoreState();
    }
    // Counts all 484,704 pixels of the page for each draw, whatever part of it the shading covers,
    // so the rates of the benchmarks can be compared.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_AxialPage(benchmark::State& state) {
    // The axis is the page's diagonal, so the bands lie aslant. The corner at 612, 0 falls at 612²
    // / (612² + 792²), about 0.37 of the way along.
    DrawPage(state, Load(2, std::string("/Coords [0 0 612 792] /Extend [true true] ") + kFunction));
}
BENCHMARK(BM_AxialPage)->Unit(benchmark::kMillisecond);

void BM_RadialPage(benchmark::State& state) {
    // The outer circle ends 300 units from the centre, but a page corner is about 500 away, so
    // /Extend has to fill the rest with the end colour.
    DrawPage(state, Load(3, std::string("/Coords [306 396 0 306 396 300] /Extend [true true] ") +
                                kFunction));
}
BENCHMARK(BM_RadialPage)->Unit(benchmark::kMillisecond);

// A lattice of 16 by 16 vertices over the page, colours from the components.
std::string Lattice() {
    std::string data;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            // The last step is 15 * 17 = 255, so the coordinate bytes use their full range and
            // /Decode stretches them to the page's edges. Each vertex takes five bytes: x, y and
            // three components, without a flag.
            data += static_cast<char>(column * 17);
            data += static_cast<char>(row * 17);
            data += static_cast<char>(column * 16);
            data += static_cast<char>(row * 16);
            data += static_cast<char>(255 - column * 8);
        }
    }
    return data;
}

void BM_LatticeMeshPage(benchmark::State& state) {
    // /VerticesPerRow must match the 16 columns of Lattice(). The 16 by 16 vertices make 15 * 15
    // cells, or 450 triangles.
    DrawPage(state, Load(5,
                         "/BitsPerCoordinate 8 /BitsPerComponent 8 /VerticesPerRow 16 "
                         "/Decode [0 612 0 792 0 1 0 1 0 1]",
                         Lattice()));
}
BENCHMARK(BM_LatticeMeshPage)->Unit(benchmark::kMillisecond);

// An 8 by 8 grid of patches over the page, each with flag 0 and straight sides.
std::string PatchGrid(int pointCount, bool parametric) {
    std::string data;
    for (int gy = 0; gy < 8; ++gy) {
        for (int gx = 0; gx < 8; ++gx) {
            auto point = [&](int i, int j) {  // i along u (x), j along v (y), 0 to 3
                // Point 3 of one patch has the same byte as point 0 of the next, so neighbours
                // share an edge. The largest value is 7 * 30 + 3 * 10 = 240, which fits a byte and
                // ends at 576 of the 612 units.
                data += static_cast<char>(gx * 30 + i * 10);
                data += static_cast<char>(gy * 30 + j * 10);
            };
            // Flag 0 starts a patch of its own, so all its points and four corner colours must
            // follow.
            data += '\0';
            // The order is fixed by the PDF format: round the border from one corner, with the
            // corners at places 0, 3, 6 and 9.
            const int border[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                                       {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
            for (const auto& p : border)
                point(p[0], p[1]);
            // A tensor patch adds its four inner points after the border, again in the format's
            // order.
            if (pointCount == 16) {
                point(1, 1);
                point(1, 2);
                point(2, 2);
                point(2, 1);
            }
            for (int corner = 0; corner < 4; ++corner) {
                // With a /Function each corner carries one parameter, otherwise three colour
                // components. The sum is cut to a byte, so 686 is stored as 174.
                const int values = parametric ? 1 : 3;
                for (int k = 0; k < values; ++k)
                    data += static_cast<char>((gx * 32 + gy * 16 + corner * 60 + k * 85) & 0xFF);
            }
        }
    }
    return data;
}

void BM_CoonsMeshPage(benchmark::State& state) {
    // The three colour pairs at the end of /Decode go with the three values per corner that
    // PatchGrid() writes for `parametric` false.
    DrawPage(state, Load(6,
                         "/BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
                         "/Decode [0 612 0 792 0 1 0 1 0 1]",
                         PatchGrid(12, false)));
}
BENCHMARK(BM_CoonsMeshPage)->Unit(benchmark::kMillisecond);

void BM_TensorMeshWithFunctionPage(benchmark::State& state) {
    // A single colour pair in /Decode, since each corner holds just the input of kFunction.
    DrawPage(state, Load(7,
                         std::string("/BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
                                     "/Decode [0 612 0 792 0 1] ") +
                             kFunction,
                         PatchGrid(16, true)));
}
BENCHMARK(BM_TensorMeshWithFunctionPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
