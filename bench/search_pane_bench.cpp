// The search pane's New Search over the 600-page bash manual: the caret's search thread reporting
// through the pane's relay, whose posted calls the benchmark's thread runs as the GUI thread
// would (page texts formatted, every batch of hits taken), timed from the start to the one
// summary; beside it `pdftotext | grep -o -i` and `mutool draw -F txt | grep -o -i` of the same
// word. A frequent and a rare word; the hits found, the worst GUI frame (the longest the GUI
// thread spent on one turn of the posted calls while hits stream in) and the process's peak
// memory are reported.
//
// Memory: the same search of the frequent word on the 600-page manual and on four times as many
// pages, with the memory the process holds once the document is open (its first page shown, as
// the window shows it), the most it held while the search ran and what it holds once the search
// is over with its hits kept as the pane keeps them (the pane's state after a search); the ratio of
// the last to the first should stay below 1.5, whatever the length of the document. pdftotext's
// peak on the same file stands beside them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/panes/search_pane/search_hit_store.h"
#include "app/panes/search_pane/search_report_relay.h"
#include "bench/bench_programs.h"
#include "bench/measure_counters.h"
#include "bench/text_search_peers.h"
#include "common/system/system_helpers.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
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

// A figure of /proc/self/status in megabytes: "VmHWM" (the peak) or "VmRSS" (now).
double StatusMegabytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0)
            return std::stod(line.substr(key.size() + 1)) / 1024.0;
    return 0;
}

double PeakMegabytes() {
    return StatusMegabytes("VmHWM");
}

// The peak starts again from what the process holds now.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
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

// The bash manual repeated to 2,400 pages: four of the 600-page sample.
std::string ManualOf2400Pages(std::string& error) {
    const std::string six = BenchPrograms::ManualOf600Pages(error);
    if (six.empty())
        return {};
    return BenchPrograms::ManualSample(
        "text-bash-manual-2400.pdf", error,
        [&six](const std::string&, const std::filesystem::path& made,
               const std::filesystem::path&) {
            std::vector<std::string> join = {"qpdf", "--empty", "--pages"};
            for (int copy = 0; copy < 4; ++copy) {
                join.push_back(six);
                join.push_back("1-z");
            }
            join.push_back("--");
            join.push_back(made.string());
            BenchPrograms::RunChecked(join);
        });
}

// Makes the manual of that many pages (600 or 2,400) and opens it; false, with the benchmark
// skipped, when it cannot.
bool OpenManual(benchmark::State& state, int pages, std::string& pdf, Document& document) {
    std::string error;
    pdf = pages > 600 ? ManualOf2400Pages(error) : BenchPrograms::ManualOf600Pages(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return false;
    }
    if (!document.Load(pdf, Core::FileInfoDefaults{})) {
        state.SkipWithError("cannot open the manual");
        return false;
    }
    return true;
}

void NewSearch(benchmark::State& state, const std::string& word) {
    std::string pdf;
    Document document;
    if (!OpenManual(state, 600, pdf, document))
        return;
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

// Set in the process that measures one size of the memory benchmark alone: the file its
// figures are written to.
constexpr const char* kMemoryReport = "VORLA_SEARCH_MEMORY_REPORT";

// The memory of one size, measured in this process (a fresh one, started by SearchMemory): what
// the process holds once the document is open depends on what ran in it before, so that each
// size is measured the same whether it runs alone or after the others. The figures go to the
// report file as "name value" lines.
void MeasureSearchMemory(benchmark::State& state, int pages, const std::string& report) {
    std::string pdf;
    Document document;
    if (!OpenManual(state, pages, pdf, document))
        return;
    // The first page as the window shows it, with its text ready to select.
    if (Core::Page* first = document.GetPageRepository().GetLoadedPage(0))
        first->BuildTextBlocks();
    SystemHelpers::ReturnFreedMemory();
    const double open = StatusMegabytes("VmRSS");
    GuiQueue queue;
    SearchReportRelay* relayOf = nullptr;
    bool done = false;
    // The hits as the pane keeps them: their places, and their labels while the search runs.
    auto store = std::make_unique<SearchHitStore>();
    SearchReportRelay::Handlers handlers;
    handlers.page = [](uint64_t, int32_t, int, int) {};
    handlers.hits = [&] {
        for (const SearchReportRelay::Hit& hit : relayOf->TakeHits())
            store->Add(*hit.result);
    };
    handlers.finished = [&](uint64_t id) {
        handlers.hits();
        done = relayOf->Finish(id);
    };
    SearchReportRelay relay(queue.Post(), handlers);
    relayOf = &relay;
    Core::CCaret& caret = document.GetCaret();
    double during = 0;
    double after = 0;
    for (auto _ : state) {
        caret.ClearSearchResults();
        store = std::make_unique<SearchHitStore>();
        SystemHelpers::ReturnFreedMemory();
        done = false;
        ResetPeak();
        const auto start = std::chrono::steady_clock::now();
        relay.Begin(document.GetPageCount());
        if (!caret.StartSearch(u"the", false, &relay)) {
            state.SkipWithError("the caret is busy");
            return;
        }
        queue.RunUntil(done);
        while (caret.IsSearching())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        during = PeakMegabytes();
        // The pane's end of a search: the hits stay, their labels go and the room of what went
        // is given back.
        store->DropLabels();
        SystemHelpers::ReturnFreedMemory();
        after = StatusMegabytes("VmRSS");
    }
    std::ofstream out(report);
    out << "pages " << document.GetPageCount() << "\n"
        << "hits " << store->GetCount() << "\n"
        << "store_MB " << static_cast<double>(store->GetHeldBytes()) / (1024.0 * 1024.0) << "\n"
        << "open_MB " << open << "\n"
        << "during_peak_MB " << during << "\n"
        << "after_MB " << after << "\n"
        << "after_per_open " << (open > 0 ? after / open : 0) << "\n"
        << "pdf " << pdf << "\n";
}

void SearchMemory(benchmark::State& state, int pages) {
    if (const char* report = std::getenv(kMemoryReport)) {
        MeasureSearchMemory(state, pages, report);
        return;
    }
    Core::Testing::ScratchFolder reports;
    const std::filesystem::path report = reports / "memory.txt";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::map<std::string, std::string> figures;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = BenchPrograms::Run(
            {"env", std::string(kMemoryReport) + "=" + report.string(), self,
             "--benchmark_filter=^SearchMemory/Pages" + std::to_string(pages) + "/"});
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::ifstream in(report);
        figures.clear();
        // A value runs to the end of its line (the path of the file may hold spaces).
        for (std::string name, value; in >> name && std::getline(in >> std::ws, value);)
            figures[name] = value;
        if (status != 0 || !figures.contains("after_per_open")) {
            state.SkipWithError("the measuring process failed");
            return;
        }
    }
    for (const auto& [name, value] : figures)
        if (name != "pdf")
            state.counters[name] = std::stod(value);
    const std::string pdf = figures["pdf"];
    BenchPrograms::Measure pdftotext;
    Core::Testing::ScratchFolder scratch;
    if (BenchPrograms::RunTimed({"pdftotext", pdf, (scratch / "text.txt").string()},
                                scratch / "time.txt", pdftotext))
        state.counters["pdftotext_peak_MB"] = pdftotext.peakMegabytes;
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

// Each size runs in a process of its own, which searches twice; this process starts it once.
BENCHMARK_CAPTURE(SearchMemory, Pages600, 600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(std::getenv(kMemoryReport) != nullptr ? 2 : 1);
BENCHMARK_CAPTURE(SearchMemory, Pages2400, 2400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(std::getenv(kMemoryReport) != nullptr ? 2 : 1);

}  // namespace

BENCHMARK_MAIN();
