// The standard faces: building their table at start-up, finding a face by name, filling a
// font's 256 widths from a face and copying a face's description, which every font that names
// a standard face without embedding a program does once.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/fonts/standard_font_builders.h"
#include "engine/fonts/standard_fonts.h"

namespace {

void BM_BuildStandardTable(benchmark::State& state) {
    for (auto _ : state) {
        for (const Core::StandardFontBuilder build : Core::Standard14DescriptorBuilders) {
            benchmark::DoNotOptimize(build());
        }
    }
}
BENCHMARK(BM_BuildStandardTable)->Unit(benchmark::kMillisecond);

void BM_FindStandardFont(benchmark::State& state) {
    const std::vector<std::string> names = {"Times-Roman", "ZapfDingbats", "Arial,Bold", "ArialMT",
                                            "Helvetica-BoldOblique"};
    for (auto _ : state) {
        for (const std::string& name : names) {
            benchmark::DoNotOptimize(Core::FindStandardFont(name));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_FindStandardFont);

void BM_FillWidthsFromFace(benchmark::State& state) {
    const Core::StandardFontMetrics& face = Core::StandardFont(Core::kHelvetica);
    // Glyph names in the map's order stand for an encoding; the last codes name nothing.
    std::vector<std::string> encoding;
    for (const auto& [name, width] : face.widths) {
        if (encoding.size() < 240) {
            encoding.push_back(name);
        }
    }
    encoding.resize(256, ".notdef");
    std::vector<float> widths(256);
    for (auto _ : state) {
        for (size_t code = 0; code < 256; ++code) {
            widths[code] = face.WidthOrMissing(encoding[code]);
        }
        benchmark::DoNotOptimize(widths.data());
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_FillWidthsFromFace);

void BM_CopyDescription(benchmark::State& state) {
    const Core::FontDescription& description = Core::StandardFont(Core::kCourierBold).description;
    for (auto _ : state) {
        Core::FontDescription copy = description;
        benchmark::DoNotOptimize(copy.program.bytes.data());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(description.program.bytes.size()));
}
BENCHMARK(BM_CopyDescription);

}  // namespace

BENCHMARK_MAIN();
