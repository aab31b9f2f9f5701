// Flate decoding against zlib's own one-shot uncompress on the same data (compare the two
// rates: their ratio is the figure), and the predictors per megabyte of decoded rows.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/syntax/codecs/flate_compress.h"
#include "engine/syntax/codecs/flate_filter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Something like a page's content stream: operators, numbers and text, compressing about
// as well as real ones (roughly 4 to 1).
Bytes ContentLikeData(size_t size) {
    std::mt19937 random(42);
    std::string text;
    static const char* kOperators[] = {" Tf\n", " Td\n", " TJ\n", " re f\n",
                                       " l\n",  " m\n",  " cm\n", " rg\n"};
    while (text.size() < size) {
        text += std::to_string(random() % 1000) + "." + std::to_string(random() % 100) + " ";
        text += std::to_string(random() % 800);
        text += kOperators[random() % 8];
        if (random() % 5 == 0) {
            text += "[(Lorem ipsum dolor)-250(sit amet)] TJ\n";
        }
    }
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

// Image-like rows: smooth gradients with noise, as photographs and scans give.
Bytes ImageLikeRows(size_t rows, size_t rowBytes) {
    std::mt19937 random(7);
    Bytes out(rows * rowBytes);
    for (size_t y = 0; y < rows; ++y) {
        for (size_t x = 0; x < rowBytes; ++x) {
            out[y * rowBytes + x] = static_cast<uint8_t>((x + y) / 3 + random() % 4);
        }
    }
    return out;
}

Bytes Compress(const Bytes& data) {
    Core::MallocBuffer out;
    Core::FlateCompress(data, out);
    return Bytes(out.Data(), out.Data() + out.Size());
}

// PNG "Up" prediction of rows, one tag byte before each.
Bytes PngUpRows(const Bytes& rows, size_t rowBytes) {
    Bytes out;
    out.reserve(rows.size() + rows.size() / rowBytes);
    for (size_t y = 0; y * rowBytes < rows.size(); ++y) {
        out.push_back(2);
        for (size_t x = 0; x < rowBytes; ++x) {
            const uint8_t above = y > 0 ? rows[(y - 1) * rowBytes + x] : 0;
            out.push_back(static_cast<uint8_t>(rows[y * rowBytes + x] - above));
        }
    }
    return out;
}

struct FlateData {
    Bytes plain;
    Bytes compressed;
    FlateData() : plain(ContentLikeData(size_t{8} << 20)), compressed(Compress(plain)) {}
};

const FlateData& Data() {
    static const FlateData data;
    return data;
}

void BM_FlateDecodeMemory(benchmark::State& state) {
    const FlateData& d = Data();
    for (auto _ : state) {
        Core::CFlate_Filter filter;
        Core::MallocBuffer out;
        filter.DecodeMemory(d.compressed, out);
        benchmark::DoNotOptimize(out.Data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.plain.size()));
}
BENCHMARK(BM_FlateDecodeMemory)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress(benchmark::State& state) {
    const FlateData& d = Data();
    Bytes out(d.plain.size());
    for (auto _ : state) {
        uLongf length = out.size();
        uncompress(out.data(), &length, d.compressed.data(), d.compressed.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.plain.size()));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

// The byte-at-a-time interface, for comparison with the block path above.
void BM_FlateNextByte(benchmark::State& state) {
    const FlateData& d = Data();
    for (auto _ : state) {
        Core::CFlate_Filter filter;
        filter.SetInput(d.compressed);
        uint64_t sum = 0;
        for (int32_t c; (c = filter.NextByte()) >= 0;) {
            sum += static_cast<uint32_t>(c);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.plain.size()));
}
BENCHMARK(BM_FlateNextByte)->Unit(benchmark::kMillisecond);

void BM_FlateCompress(benchmark::State& state) {
    const FlateData& d = Data();
    for (auto _ : state) {
        Core::MallocBuffer out;
        Core::FlateCompress(d.plain, out);
        benchmark::DoNotOptimize(out.Data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.plain.size()));
}
BENCHMARK(BM_FlateCompress)->Unit(benchmark::kMillisecond);

// Predictor decoding over already inflated bytes: the rows are handed to the filter as a
// stored (uncompressed) zlib stream, so the time is the predictor's and the copy's.
Bytes StoredZlib(const Bytes& data) {
    Bytes out(compressBound(data.size()) + 64);
    uLongf length = out.size();
    compress2(out.data(), &length, data.data(), data.size(), 0);
    out.resize(length);
    return out;
}

void BM_PredictorDecode(benchmark::State& state) {
    const int32_t predictor = static_cast<int32_t>(state.range(0));
    constexpr size_t kColumns = 1000;
    constexpr int32_t kColors = 3;
    constexpr size_t kRowBytes = kColumns * kColors;
    static const Bytes rows = ImageLikeRows(1000, kRowBytes);
    Bytes predicted;
    if (predictor >= 10) {
        predicted = PngUpRows(rows, kRowBytes);
    } else {
        predicted = rows;  // the TIFF predictor's sums over arbitrary bytes cost the same
    }
    const Bytes stored = StoredZlib(predicted);
    const Core::PredictorParams params{predictor, kColors, 8, static_cast<int32_t>(kColumns)};
    for (auto _ : state) {
        Core::CFlate_Filter filter(params);
        Core::MallocBuffer out;
        filter.DecodeMemory(stored, out);
        benchmark::DoNotOptimize(out.Data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rows.size()));
}
BENCHMARK(BM_PredictorDecode)->Arg(1)->Arg(12)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
