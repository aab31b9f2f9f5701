// An image's resolution changed by area average: a 2000 x 2000 RGB photograph and a 1-bit
// stencil of the same size halved, as the resolution change does it once per action.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/document/model/change_resolution_action.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/image1.h"

namespace {

constexpr int32_t kSide = 2000;

// Makes the source image: bits == 1 gives the stencil, any other value the 8-bit RGB picture.
std::shared_ptr<Core::Image1> Picture(int32_t bits) {
    auto image = bits == 1
                     ? std::make_shared<Core::Image1>(kSide, kSide, 1, nullptr,
                                                      std::vector<Math::Point>{}, 1, false, true)
                     : std::make_shared<Core::Image1>(kSide, kSide, 8,
                                                      Core::ColorSpaceDeviceRgb::GetShared());
    // At 300 dpi, a request for 150 x 150 halves each side: 2000 * 150 / 300 = 1000.
    image->SetResolution(300, 300);
    std::vector<uint8_t> samples(static_cast<size_t>(image->GetDataSize()));
    // The samples depend on the index alone, so every run resamples the same data. The cast keeps
    // the low eight bits after the shift: i = 1 gives 2654435761 >> 13 = 324027, stored as 187.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    image->FillSamples(samples);
    return image;
}

void BM_HalveAPhotograph(benchmark::State& state) {
    // The source is built before the loop, so filling it is not timed; each iteration resamples
    // the same image.
    const std::shared_ptr<Core::Image1> source = Picture(8);
    for (auto _ : state)
        benchmark::DoNotOptimize(Core::ChangeResolutionAction::Resample(source, 150, 150));
}

void BM_HalveAStencil(benchmark::State& state) {
    const std::shared_ptr<Core::Image1> source = Picture(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(Core::ChangeResolutionAction::Resample(source, 150, 150));
}

BENCHMARK(BM_HalveAPhotograph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalveAStencil)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
