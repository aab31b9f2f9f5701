// The search pane's New Search over the 600-page bash manual: the caret's search thread reporting
// through the pane's relay, whose posted calls the benchmark's thread runs as the GUI thread
// would (page texts formatted, every batch of hits taken), timed from the start to the one
// summary; beside it `pdftotext | grep -c -i` of the same word. A frequent and a rare word; the
// hits found, the lines grep counted and the process's peak memory are reported.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/search_pane/search_report_relay.h"
#include "base/test_scratch_folder.h"
#include "bench/bench_programs.h"
#include "document/file_info.h"
#include "pdf_document/caret.h"
#include "pdf_document/document.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using BenchPrograms::Measures;

constexpr const char* kFrequent = "the";
constexpr const char* kRare = "xtrace";

class Document final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
    void SetModified() override {}
};

double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The GUI thread's queue, run by the benchmark's thread until the search's end has been run.
class GuiQueue {
public:
    SearchReportRelay::Post Post() {
        return [this](std::function<void()> call) {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
            changed_.notify_one();
        };
    }
    void RunUntil(const bool& done) {
        while (!done) {
            std::deque<std::function<void()>> calls;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !calls_.empty(); });
                calls.swap(calls_);
            }
            for (auto& call : calls)
                call();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> calls_;
};

void NewSearch(benchmark::State& state, const std::string& word) {
    std::string error;
    const std::string pdf = BenchPrograms::ManualOf600Pages(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Document document;
    if (!document.Load(pdf, Core::FileInfoDefaults{})) {
        state.SkipWithError("cannot open the manual");
        return;
    }
    GuiQueue queue;
    SearchReportRelay* relayOf = nullptr;
    bool done = false;
    size_t hits = 0;
    std::vector<std::string> shown;
    SearchReportRelay::Handlers handlers;
    handlers.page = [&](uint64_t id, int32_t page, int, int pages) {
        if (relayOf->IsRunning(id))
            shown.push_back("Page " + std::to_string(page) + " of " + std::to_string(pages));
    };
    handlers.hits = [&] {
        for (const SearchReportRelay::Hit& hit : relayOf->TakeHits())
            if (relayOf->IsRunning(hit.searchId))
                ++hits;
    };
    handlers.finished = [&](uint64_t id) {
        // Hits found before the end still belong to the search.
        handlers.hits();
        done = relayOf->Finish(id);
    };
    SearchReportRelay relay(queue.Post(), handlers);
    relayOf = &relay;
    const std::u16string text(word.begin(), word.end());
    Core::CCaret& caret = document.GetCaret();
    double seconds = 0;
    for (auto _ : state) {
        done = false;
        hits = 0;
        shown.clear();
        const auto start = std::chrono::steady_clock::now();
        relay.Begin(document.GetPageCount());
        if (!caret.StartSearch(text, false, &relay)) {
            state.SkipWithError("the caret is busy");
            return;
        }
        queue.RunUntil(done);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        // The thread may still be leaving after its last report.
        while (caret.IsSearching())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        caret.ClearSearchResults();
    }
    Measures()[word + "pane"] = Measure{seconds, PeakMegabytes()};
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["progress_texts"] = static_cast<double>(shown.size());
    state.counters["peak_MB"] = PeakMegabytes();
    const auto peer = Measures().find(word + "grep");
    if (peer != Measures().end() && peer->second.seconds > 0)
        state.counters["time_vs_pdftotext_grep"] = seconds / peer->second.seconds;
}

double LineCount(const fs::path& output) {
    std::ifstream in(output);
    std::string line;
    std::getline(in, line);
    return line.empty() ? 0 : std::stod(line);
}

void PdftotextGrep(benchmark::State& state, const std::string& word) {
    std::string error;
    const std::string pdf = BenchPrograms::ManualOf600Pages(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    const fs::path out = scratch / "count.txt";
    Measure measure;
    for (auto _ : state) {
        // grep -c answers 1 when no line matches.
        if (!BenchPrograms::RunTimed(
                {"sh", "-c", R"(pdftotext "$0" - | grep -c -i -e "$1")", pdf, word},
                scratch / "time.txt", measure, out, {0, 1})) {
            state.SkipWithError("pdftotext | grep failed");
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    Measures()[word + "grep"] = measure;
    state.counters["lines"] = LineCount(out);
    state.counters["peak_MB"] = measure.peakMegabytes;
}

// The reference first, so that the pane's run can report the ratio.
BENCHMARK_CAPTURE(PdftotextGrep, Frequent, kFrequent)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(NewSearch, Frequent, kFrequent)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(PdftotextGrep, Rare, kRare)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(NewSearch, Rare, kRare)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
