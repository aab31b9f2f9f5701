// pdfcore word-objects beside pdftotext -layout: a page of 5,000 small texts drawn by
// reportlab, and each page of a 50-page LibreOffice Writer document (one run per page for
// both tools); each under /usr/bin/time -v: time and peak memory (ratios below 1 mean pdfcore
// is faster).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using BenchPrograms::Measures;
using BenchPrograms::RunTimed;

// Compares two command-line tools on two generated PDFs, one dense page and one long document.
// Each benchmark fetches the shared samples, builds a list of commands and gives it to RunTools,
// which runs them in turn and stores the total under a name in Measures(). The pdfcore benchmarks
// look up the pdftotext total of the same sample there, so each pdftotext benchmark must run
// before its partner.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
// Sets how many pages PerPage asks for. The 50 in the script of the long document is a separate
// literal, so the two have to be changed together.
constexpr int kPages = 50;

// A grid of 50 columns and 100 rows that fits on one page: the last text, i = 4999, is "w99" at x
// = 10 + 49 * 12 = 598 and y = 20 + 99 * 7.5 = 762.5.
constexpr const char* kSmallTexts = R"(
import sys
from reportlab.pdfgen import canvas
c = canvas.Canvas(sys.argv[1], pagesize=(612, 792))
c.setFont('Helvetica', 4)
for i in range(5000):
    c.drawString(10 + (i % 50) * 12, 20 + (i // 50) * 7.5, 'w%d' % (i % 100))
c.save()
)";

// The list has 14 words and each paragraph uses all of them, rotated by its index: paragraph 1
// starts with "quick" and ends with "the". The size is set on the run, as each paragraph has just
// one.
constexpr const char* kLongDocument = R"(
import sys, docx
from docx.shared import Pt
d = docx.Document()
words = 'the quick brown fox jumps over the lazy dog while the orchard keeps its'.split()
for i in range(50 * 40):
    p = d.add_paragraph(' '.join(words[(i + k) % len(words)] for k in range(14)))
    p.runs[0].font.size = Pt(10)
d.save(sys.argv[1])
)";

// The sample files, made once.
struct Samples {
    // The order counts: soffice converts the long.docx written by the step before it, and names
    // its output long.pdf after it. The scratch member is already constructed when this body runs.
    Samples() {
        BenchPrograms::RunChecked({"/usr/bin/python3",
                                   scratch.Write("small.py", kSmallTexts).string(),
                                   (scratch / "small.pdf").string()});
        BenchPrograms::RunChecked({"/usr/bin/python3",
                                   scratch.Write("long.py", kLongDocument).string(),
                                   (scratch / "long.docx").string()});
        BenchPrograms::RunChecked({"soffice",
                                   "-env:UserInstallation=file://" + (scratch / "profile").string(),
                                   "--headless", "--convert-to", "pdf", "--outdir",
                                   scratch.Path().string(), (scratch / "long.docx").string()});
    }
    Core::Testing::ScratchFolder scratch;
};

// Built at the first call and kept until the program ends. The benchmarks call it before RunTools
// starts its loop, so making the samples is not timed.
Samples& GetSamples() {
    static Samples samples;
    return samples;
}

// The commands of one run, each timed; their times and peaks summed.
void RunTools(benchmark::State& state, const std::string& name,
              const std::vector<std::vector<std::string>>& commands, const std::string& peer) {
    Samples& samples = GetSamples();
    Measure total;
    for (auto _ : state) {
        // Starts from zero in each pass; otherwise a second pass would add to the first one's
        // seconds.
        total = Measure();
        for (const auto& command : commands) {
            Measure measure;
            if (!RunTimed(command, samples.scratch / "time.txt", measure,
                          samples.scratch / "printed.txt")) {
                state.SkipWithError((name + " failed").c_str());
                return;
            }
            // The commands run one after another, so their times add up while the peak is the
            // largest single one: 50 runs of 0.02 s and 8 MB give 1 s and 8 MB.
            total.seconds += measure.seconds;
            total.peakMegabytes = std::max(total.peakMegabytes, measure.peakMegabytes);
        }
        state.SetIterationTime(total.seconds);
    }
    Measures()[name] = total;
    state.counters["peak_MB"] = total.peakMegabytes;
    const auto other = Measures().find(peer);
    // The name check keeps the baseline from reporting a ratio against itself. Without an earlier
    // entry for the peer, the counter is left out.
    if (other != Measures().end() && other->second.seconds > 0 && name != peer)
        state.counters["time_vs_pdftotext"] = total.seconds / other->second.seconds;
}

// Gives both tools one process per page, so each pays its start-up cost equally often.
std::vector<std::vector<std::string>> PerPage(const std::vector<std::string>& head,
                                              const fs::path& file, bool pdftotext) {
    std::vector<std::vector<std::string>> commands;
    for (int page = 1; page <= kPages; ++page) {
        std::vector<std::string> command = head;
        // For page 3 pdftotext gets "-f 3 -l 3 file -", where first and last page are the same and
        // "-" prints to standard output; pdfcore gets "file 3".
        if (pdftotext) {
            command.insert(command.end(), {"-f", std::to_string(page), "-l", std::to_string(page),
                                           file.string(), "-"});
        } else {
            command.insert(command.end(), {file.string(), std::to_string(page)});
        }
        commands.push_back(command);
    }
    return commands;
}

void BM_SmallTextsPdftotext(benchmark::State& state) {
    const fs::path file = GetSamples().scratch / "small.pdf";
    RunTools(state, "small pdftotext", {{"pdftotext", "-layout", file.string(), "-"}},
             "small pdftotext");
}
void BM_SmallTextsWordObjects(benchmark::State& state) {
    const fs::path file = GetSamples().scratch / "small.pdf";
    RunTools(state, "small pdfcore", {{kPdfcore, "word-objects", file.string(), "1"}},
             "small pdftotext");
}
void BM_LongDocumentPdftotext(benchmark::State& state) {
    const fs::path file = GetSamples().scratch / "long.pdf";
    RunTools(state, "long pdftotext", PerPage({"pdftotext", "-layout"}, file, true),
             "long pdftotext");
}
void BM_LongDocumentWordObjects(benchmark::State& state) {
    const fs::path file = GetSamples().scratch / "long.pdf";
    RunTools(state, "long pdfcore", PerPage({kPdfcore, "word-objects"}, file, false),
             "long pdftotext");
}
// Registration order is run order, so each pdftotext baseline is in Measures() before the pdfcore
// benchmark that divides by it.
BENCHMARK(BM_SmallTextsPdftotext)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallTextsWordObjects)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongDocumentPdftotext)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongDocumentWordObjects)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
