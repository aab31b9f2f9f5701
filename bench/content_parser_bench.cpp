// Content-stream parse throughput, in bytes of decoded content per second, over every page of
// a large real file: the bash manual set by groff and turned into PDF by Ghostscript (about
// 90 pages, 1 MB of content). Beside it, as the reference figure, `mutool draw -F trace` over
// the same file, with the same byte count.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/page/content/content_stream_input.h"
#include "engine/page/content/content_stream_lexer.h"
#include "engine/page/content/recording_content_adaptor.h"
#include "tests/content/qpdf_page_contents.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;

struct Sample {
    std::string pdf;
    std::vector<std::string> pages;
    int64_t bytes = 0;
    std::string error;
};

// Made once per build folder and kept in its bench-data.
const Sample& BashManual() {
    static const Sample sample = [] {
        Sample s;
        const fs::path folder = fs::path(VORLA_BINARY_DIR) / "bench-data";
        fs::create_directories(folder);
        const fs::path pdf = folder / "content-bash-manual.pdf";
        Core::Testing::ScratchFolder scratch;
        if (!fs::exists(pdf)) {
            const auto manual = CodecInterop::RunTool(scratch, {"man", "-Tps", "bash"});
            const auto ps = scratch.Write("bash.ps", manual.out);
            const fs::path made = scratch / "bash.pdf";
            const auto converted =
                CodecInterop::RunTool(scratch, {"ps2pdf", ps.string(), made.string()});
            if (manual.exitCode != 0 || converted.exitCode != 0) {
                s.error = "cannot make the sample: " + manual.err + converted.err;
                return s;
            }
            fs::copy_file(made, pdf, fs::copy_options::overwrite_existing);
        }
        s.pdf = pdf.string();
        s.pages = ContentInterop::PageContents(scratch, s.pdf);
        for (const std::string& page : s.pages) {
            s.bytes += static_cast<int64_t>(page.size());
        }
        if (s.pages.empty()) {
            s.error = "qpdf gave no pages";
        }
        return s;
    }();
    return sample;
}

void BM_ParsePages(benchmark::State& state) {
    const Sample& sample = BashManual();
    if (!sample.error.empty()) {
        state.SkipWithError(sample.error.c_str());
        return;
    }
    uint64_t calls = 0;
    for (auto _ : state) {
        for (const std::string& page : sample.pages) {
            Core::Testing::RecordingContentAdaptor counter(false);
            Core::Testing::ParseContent(page, counter);
            calls += counter.Count();
        }
    }
    benchmark::DoNotOptimize(calls);
    state.SetBytesProcessed(state.iterations() * sample.bytes);
    state.counters["pages"] = static_cast<double>(sample.pages.size());
}
BENCHMARK(BM_ParsePages)->Unit(benchmark::kMillisecond);

// The lexer alone, to see what of the time is tokenising.
void BM_LexPages(benchmark::State& state) {
    const Sample& sample = BashManual();
    if (!sample.error.empty()) {
        state.SkipWithError(sample.error.c_str());
        return;
    }
    uint64_t tokens = 0;
    for (auto _ : state) {
        for (const std::string& page : sample.pages) {
            Core::ContentStreamInput input(page, Core::ContentStreamInput::Storage::InPlace);
            Core::ContentStreamLexer lexer(input, nullptr);
            for (Core::ContentToken token; lexer.NextToken(token), token.type != Core::CT_EOF;) {
                ++tokens;
            }
        }
    }
    benchmark::DoNotOptimize(tokens);
    state.SetBytesProcessed(state.iterations() * sample.bytes);
}
BENCHMARK(BM_LexPages)->Unit(benchmark::kMillisecond);

// The reference: a whole interpretation of every page, started as a process.
void BM_MutoolTraceReference(benchmark::State& state) {
    const Sample& sample = BashManual();
    if (!sample.error.empty()) {
        state.SkipWithError(sample.error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    for (auto _ : state) {
        const auto result = CodecInterop::RunTool(
            scratch, {"mutool", "draw", "-F", "trace", "-o", "/dev/null", sample.pdf});
        if (result.exitCode != 0) {
            state.SkipWithError("mutool failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * sample.bytes);
}
BENCHMARK(BM_MutoolTraceReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
