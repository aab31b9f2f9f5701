// Group 4 decoding of a dense text page (1728 x 2200 at 200 dpi), reported as time per megapixel,
// beside libtiff's decoder on the same coded strip.
//
// The fixture was rendered by Ghostscript from text-page.ps beside it:
//   gs -q -dSAFER -dBATCH -dNOPAUSE -r200 -sPAPERSIZE=letter -sDEVICE=tiffg4
//      -sOutputFile=text-page-g4.tif text-page.ps

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/syntax/codecs/ccitt_fax_decoder.h"

namespace {

// The string is static so that the pointer handed out stays valid after the return.
const char* FixturePath() {
    static const std::string path = std::string(VORLA_FIXTURES_DIR) + "/ccitt/text-page-g4.tif";
    return path.c_str();
}

// unique_ptr does not call its deleter for null, so a failed TIFFOpen needs no special care.
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

struct Page {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> coded;
};

// Fetches the strip still in its Group 4 coding. Just one strip is accepted, because the decoder
// is given the page as a single run of coded bytes; false also when the file does not open or the
// read falls short.
bool LoadPage(Page& page) {
    const TiffHandle tiff(TIFFOpen(FixturePath(), "r"));
    if (!tiff || TIFFNumberOfStrips(tiff.get()) != 1) {
        return false;
    }
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &page.width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &page.height);
    // libtiff lends a pointer to its own array here: it must not be freed, and it is valid only
    // while the file is open.
    uint64_t* counts = nullptr;
    if (!TIFFGetField(tiff.get(), TIFFTAG_STRIPBYTECOUNTS, &counts) || counts == nullptr) {
        return false;
    }
    page.coded.resize(counts[0]);
    // An error gives -1, so comparing with the full size rejects both errors and short reads.
    return TIFFReadRawStrip(tiff.get(), 0, page.coded.data(),
                            static_cast<tmsize_t>(page.coded.size())) ==
           static_cast<tmsize_t>(page.coded.size());
}

void SetPageCounters(benchmark::State& state, const Page& page) {
    const double megapixels = static_cast<double>(page.width) * page.height / 1e6;
    // The rate flag multiplies by the iterations and divides by the time, and the invert flag
    // turns that into seconds per megapixel. For 1728 x 2200, 3.8016 megapixels, 10 ms a page
    // reads as about 0.0026.
    state.counters["s_per_Mpixel"] = benchmark::Counter(
        megapixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Counts coded bytes taken in, not pixels or rows given out.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.coded.size()));
}

void BM_CcittG4Page(benchmark::State& state) {
    Page page;
    if (!LoadPage(page)) {
        state.SkipWithError("cannot read the G4 page fixture");
        return;
    }
    for (auto _ : state) {
        // Decoder and row buffer are new in each pass, so their setup is part of the time.
        Core::CCITTFaxDecoder decoder;
        Core::CCITTFaxDecoder::Setup(static_cast<int32_t>(page.width), false, &decoder, -1, false,
                                     static_cast<int32_t>(page.height), true, true);
        Core::MallocBuffer rows;
        if (!Core::CCITTFaxDecoder::DecodeAll(&decoder, page.coded, rows)) {
            state.SkipWithError("decoding failed");
            break;
        }
        benchmark::DoNotOptimize(rows.Data());
    }
    SetPageCounters(state, page);
}
BENCHMARK(BM_CcittG4Page)->Unit(benchmark::kMillisecond);

// libtiff decoding the same strip, for comparison.
void BM_LibtiffG4Page(benchmark::State& state) {
    Page page;
    const TiffHandle tiff(TIFFOpen(FixturePath(), "r"));
    // LoadPage closes the handle it opens, so this one is kept for decoding; the page serves only
    // the counters.
    if (!tiff || !LoadPage(page)) {
        state.SkipWithError("cannot read the G4 page fixture");
        return;
    }
    // TIFFStripSize is the decoded size, so the buffer holds all rows and is reused by each pass.
    std::vector<uint8_t> rows(static_cast<size_t>(TIFFStripSize(tiff.get())));
    for (auto _ : state) {
        if (TIFFReadEncodedStrip(tiff.get(), 0, rows.data(), static_cast<tmsize_t>(rows.size())) <
            0) {
            state.SkipWithError("libtiff decoding failed");
            break;
        }
        benchmark::DoNotOptimize(rows.data());
    }
    SetPageCounters(state, page);
}
BENCHMARK(BM_LibtiffG4Page)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
