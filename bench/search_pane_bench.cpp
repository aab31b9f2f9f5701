// The search pane's New Search over the 600-page bash manual: the caret's search thread reporting
// through the pane's relay, whose posted calls the benchmark's thread runs as the GUI thread
// would (page texts formatted, every batch of hits taken), timed from the start to the one
// summary; beside it `pdftotext | grep -o -i` and `mutool draw -F txt | grep -o -i` of the same
// word. A frequent and a rare word; the hits found, the worst GUI frame (the longest the GUI
// thread spent on one turn of the posted calls while hits stream in) and the process's peak
// memory are reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/panes/search_pane/search_report_relay.h"
#include "bench/bench_programs.h"
#include "bench/measure_counters.h"
#include "bench/text_search_peers.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/structure/file_info.h"

namespace {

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
    // Returns the longest turn in seconds: one turn runs every call posted since the last, as
    // the GUI thread does between two paints.
    double RunUntil(const bool& done) {
        double worst = 0;
        while (!done) {
            std::deque<std::function<void()>> calls;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !calls_.empty(); });
                calls.swap(calls_);
            }
            const auto start = std::chrono::steady_clock::now();
            for (auto& call : calls)
                call();
            worst = std::max(
                worst,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return worst;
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
    double worstFrame = 0;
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
        worstFrame = std::max(worstFrame, queue.RunUntil(done));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        // The thread may still be leaving after its last report.
        while (caret.IsSearching())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        caret.ClearSearchResults();
    }
    const Measure ours{seconds, PeakMegabytes()};
    Measures()[word + "pane"] = ours;
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["progress_texts"] = static_cast<double>(shown.size());
    state.counters["worst_gui_frame_ms"] = worstFrame * 1000.0;
    state.counters["peak_MB"] = ours.peakMegabytes;
    for (const char* other : {"pdftotext", "mutool"})
        BenchPrograms::CompareWith(state, ours, other, word + other);
}

void SearchWith(benchmark::State& state, const std::string& tool, const std::string& word) {
    Measure measure;
    BenchPrograms::SearchManualWith(state, tool, word, measure);
}

// The references first, so that the pane's run can report the ratios.
BENCHMARK_CAPTURE(SearchWith, FrequentPdftotext, "pdftotext", kFrequent)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(SearchWith, FrequentMutool, "mutool", kFrequent)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(NewSearch, Frequent, kFrequent)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(SearchWith, RarePdftotext, "pdftotext", kRare)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(SearchWith, RareMutool, "mutool", kRare)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(NewSearch, Rare, kRare)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
