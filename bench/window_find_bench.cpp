// The window's Find beside `pdfcore find` and mupdf's viewer: a word that stands on one late
// page only of a 615-page manual ("inoperative", page 541 of the memoir manual, as pdftotext
// reads it).
// - In the program's own process: the find box's command (Find Next) in the main window, from
//   page 1 of a document just opened, to the hit selected and drawn, beside the program
//   searching the same file for the same word from its start to its end; wall and processor
//   time of interleaved pairs.
// - As a user meets it, in one run of each program started on the manual: fifty Page Downs from
//   page 1 and back Home; the word typed where the program asks for it, and the time from Return
//   to the hit shown (the window settled on it); the resident memory before the Find, at most
//   (a search under way included) and after it; then fifty Page Downs again from the hit. Ours
//   and mupdf's viewer, interleaved pairs, beside pdfcore find.
// The tables give medians. Without a display the program runs itself again under the tests'
// private X server.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/weakref.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_params.h"
#include "app/commands/actions/action_registry.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/child_frame.h"
#include "app/view/document_views/document_view.h"
#include "bench/bench_programs.h"
#include "bench/gui_bench.h"
#include "bench/gui_bench_main.h"
#include "bench/program_windows.h"
#include "engine/document/model/caret.h"
#include "engine/document/structure/file_info.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kManual = "/usr/share/doc/texlive-doc/latex/memoir/memman.pdf";
constexpr const char* kWord = "inoperative";
constexpr int kHitPage = 541;
constexpr int kPairs = 5;
// The find box's Find Next.
constexpr uint32_t kFindNext = 1931;

// The manual in a tab of the main frame, as the program shows a document, until destroyed.
class WindowWithManual {
public:
    explicit WindowWithManual(MainFrame& frame) : frame_(frame) {
        document_ = std::make_unique<PDFDocument>();
        if (!document_->Load(kManual.string(), Core::FileInfoDefaults{}))
            return;
        controller_ = std::make_shared<DocumentController>(document_.get());
        wxAuiNotebook* tabs = frame_.GetTabWorkspace();
        auto* child = new CChildFrame(tabs);
        view_ = new DocumentView();
        view_->Create(child, document_.get(), controller_);
        child->SetView(view_);
        tabs->AddPage(child, wxS("manual"), true);
        view_->OnInitialUpdate();
        child->OnChildActivate();
        frame_.Layout();
        if (!GuiBench::PumpUntil([&] { return !view_->GetPageManager().IsEmpty(); }))
            view_ = nullptr;
    }
    ~WindowWithManual() {
        if (view_ != nullptr) {
            view_->DetachDocument();
            wxAuiNotebook* tabs = frame_.GetTabWorkspace();
            tabs->DeletePage(static_cast<size_t>(tabs->GetSelection()));
        }
        controller_.reset();
        document_->StopPageWorkers();
    }

    DocumentView* View() const { return view_; }
    // The page of the selected text, from 1; 0 without a selection.
    int HitPage() const {
        Core::CCaret& caret = document_->GetCaret();
        return caret.HasSelection() ? caret.GetCaretPageIndex() + 1 : 0;
    }

private:
    MainFrame& frame_;
    std::unique_ptr<PDFDocument> document_;
    std::shared_ptr<DocumentController> controller_;
    DocumentView* view_ = nullptr;
};

// The process's processor time (all its threads) in seconds.
double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Times {
    double seconds = -1;
    double cpuSeconds = -1;
};

// One Find in the window just opened on the manual: the time to the hit drawn.
Times WindowFind(MainFrame& frame) {
    WindowWithManual window(frame);
    DocumentView* view = window.View();
    if (view == nullptr)
        return {};
    // The first page is drawn before the find starts, as a user sees it.
    view->Update();
    wxTheApp->Yield(true);
    const Clock::time_point start = Clock::now();
    const double processor = ProcessorSeconds();
    ActionRegistry::Instance().GetAction(kFindNext)->Run(Params<wxString>(wxString(kWord)));
    if (window.HitPage() != kHitPage || view->GetCentralPage() != kHitPage)
        return {};
    view->Update();
    return {std::chrono::duration<double>(Clock::now() - start).count(),
            ProcessorSeconds() - processor};
}

// One run of `pdfcore find` on the manual, from its start to its end; none when it did not
// report the hit.
Times CommandFind(const Core::Testing::ScratchFolder& scratch) {
    BenchPrograms::Measure measure;
    const fs::path out = scratch / "hits.txt";
    if (!BenchPrograms::RunTimed({std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore", "find",
                                  kManual.string(), kWord},
                                 scratch / "time.txt", measure, out)) {
        return {};
    }
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    if (line.rfind("page " + std::to_string(kHitPage) + " ", 0) != 0)
        return {};
    return {measure.seconds, measure.cpuSeconds};
}

void BM_FindBesidePdfcoreFind(benchmark::State& state) {
    if (!fs::exists(kManual)) {
        state.SkipWithError("no manual: install texlive-doc");
        return;
    }
    Core::Testing::ScratchFolder scratch;
    ActionRegistry::ResetForTesting(nullptr);
    wxWeakRef<MainFrame> frame = new MainFrame();
    frame->SetSize(wxRect(0, 0, 1200, 900));
    frame->Show();
    for (auto _ : state) {
        std::vector<double> ours, command, ourProcessor, commandProcessor;
        for (int pair = 0; pair < kPairs; ++pair) {
            const Times a = WindowFind(*frame);
            const Times b = CommandFind(scratch);
            if (a.seconds < 0 || b.seconds < 0) {
                state.SkipWithError(a.seconds < 0 ? "the window's Find did not show the hit"
                                                  : "pdfcore find did not report the hit");
                break;
            }
            ours.push_back(a.seconds);
            command.push_back(b.seconds);
            ourProcessor.push_back(a.cpuSeconds);
            commandProcessor.push_back(b.cpuSeconds);
        }
        if (ours.size() < kPairs)
            break;
        using BenchPrograms::Median;
        state.SetIterationTime(Median(ours));
        state.counters["window_s"] = Median(ours);
        state.counters["pdfcore_s"] = Median(command);
        state.counters["ratio"] = Median(ours) / Median(command);
        // The processor time, which a busy machine scatters less.
        state.counters["window_cpu_s"] = Median(ourProcessor);
        state.counters["pdfcore_cpu_s"] = Median(commandProcessor);
        state.counters["cpu_ratio"] = Median(ourProcessor) / Median(commandProcessor);
    }
    state.SetLabel("aim: ratio and cpu_ratio <= 1.2");
    frame->Destroy();
    GuiBench::PumpUntil([&] { return frame.get() == nullptr; }, std::chrono::seconds(10));
    ActionRegistry::ResetForTesting(nullptr);
}
BENCHMARK(BM_FindBesidePdfcoreFind)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// What the window shows once it has settled after a step: the time from `start` to the last
// new picture (a page first shown may be drawn again once its raster is ready), when it changed
// from `before` and then showed nothing new for a second (a blinking caret shows two pictures
// by turns); -1 when it did not change within the time.
double SecondsToSettle(const std::string& window, const std::string& before,
                       Clock::time_point start) {
    const Clock::time_point deadline = start + std::chrono::seconds(30);
    ProgramWindows::Pictures seen;
    Clock::time_point changed = start;
    while (Clock::now() < deadline) {
        const std::string now = ProgramWindows::Shown(window);
        if ((!seen.empty() || now != before) && seen.insert(now).second)
            changed = Clock::now();
        if (!seen.empty() && Clock::now() - changed > std::chrono::seconds(1))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return seen.empty() ? -1.0 : std::chrono::duration<double>(changed - start).count();
}

struct UserFind {
    double seconds = -1.0;  // Return to the hit shown
    double beforeMiB = 0.0;
    double peakMiB = 0.0;  // at most until the hit is shown, the start of the program included
    double afterMiB = 0.0;
    double pagingBefore = 0.0;  // fifty Page Downs from page 1
    double pagingAfter = 0.0;   // fifty Page Downs from the hit
};

constexpr int kPageDowns = 50;

double TimedPageDowns(const ProgramWindows::Started& started, int& changed) {
    const Clock::time_point start = Clock::now();
    changed += ProgramWindows::PageDowns(started, kPageDowns);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One run of the program on the manual; what went wrong, empty when nothing did.
std::string FindAsAUser(const std::vector<std::string>& command,
                        const std::vector<std::string>& search,
                        const ProgramWindows::FindSteps& steps, UserFind& run, int& changed) {
    using namespace ProgramWindows;
    Sample sample;
    const Started started = StartAndDraw(command, search, sample);
    if (!started.drawn) {
        Stop(started);
        return "drew no page";
    }
    BenchPrograms::Run({"xdotool", "windowactivate", "--sync", started.window},
                       Scratch() / "activate.txt");
    std::string problem;
    if (!steps.focus(started))
        problem = "shows no background beside the page";
    if (problem.empty()) {
        run.pagingBefore = TimedPageDowns(started, changed);
        const std::string paged = Shown(started.window);
        const Clock::time_point home = Clock::now();
        if (!steps.home(started) || SecondsToSettle(started.window, paged, home) < 0)
            problem = "did not show its first page again";
    }
    if (problem.empty() && !steps.type(started, kWord))
        problem = "shows no find box";
    if (problem.empty()) {
        run.beforeMiB = ResidentMiB(started.pid);
        const std::string typed = Shown(started.window);
        const Clock::time_point start = Clock::now();
        steps.enter();
        run.seconds = SecondsToSettle(started.window, typed, start);
        run.peakMiB = ResidentMiB(started.pid, "VmHWM:");
        run.afterMiB = ResidentMiB(started.pid);
        if (run.seconds < 0)
            problem = "showed no hit";
    }
    if (problem.empty() && steps.focus(started))
        run.pagingAfter = TimedPageDowns(started, changed);
    if (problem.empty() && ResidentMiB(started.pid) <= 0.0)
        problem = "ended on the way";
    Stop(started);
    return problem;
}

void BM_FindAsAUserBesideMupdfAndPdfcore(benchmark::State& state) {
    if (!fs::exists(kManual)) {
        state.SkipWithError("no manual: install texlive-doc");
        return;
    }
    constexpr int kUserPairs = 3;
    const std::vector<std::string> ours = {std::string(VORLA_BINARY_DIR) + "/app/vorla-pdf",
                                           kManual.string()};
    const std::vector<std::string> theirs = {"mupdf", kManual.string()};
    Core::Testing::ScratchFolder scratch;
    for (auto _ : state) {
        std::vector<UserFind> a, b;
        std::vector<double> command;
        int ourChanges = 0, theirChanges = 0;
        for (int pair = 0; pair < kUserPairs; ++pair) {
            UserFind x, y;
            std::string problem = FindAsAUser(ours, {"--pid", "{pid}"},
                                              ProgramWindows::OurFindSteps(), x, ourChanges);
            if (!problem.empty())
                problem = "ours " + problem;
            else if (problem = FindAsAUser(theirs, {"--class", "MuPDF"},
                                           ProgramWindows::MupdfFindSteps(), y, theirChanges);
                     !problem.empty())
                problem = "mupdf " + problem;
            const Times z = CommandFind(scratch);
            if (problem.empty() && z.seconds < 0)
                problem = "pdfcore find did not report the hit";
            if (!problem.empty()) {
                state.SkipWithError(problem.c_str());
                return;
            }
            std::fprintf(stderr,
                         "window_find_bench: pair %d: ours %.2f s, %.1f -> peak %.1f -> %.1f MiB, "
                         "paging %.2f s / %.2f s; mupdf %.2f s, %.1f -> peak %.1f -> %.1f MiB, "
                         "paging %.2f s / %.2f s; pdfcore find %.2f s\n",
                         pair + 1, x.seconds, x.beforeMiB, x.peakMiB, x.afterMiB, x.pagingBefore,
                         x.pagingAfter, y.seconds, y.beforeMiB, y.peakMiB, y.afterMiB,
                         y.pagingBefore, y.pagingAfter, z.seconds);
            a.push_back(x);
            b.push_back(y);
            command.push_back(z.seconds);
        }
        using BenchPrograms::Median;
        const auto median = [](const std::vector<UserFind>& runs, double UserFind::*field) {
            std::vector<double> values;
            for (const UserFind& run : runs)
                values.push_back(run.*field);
            return Median(values);
        };
        state.SetIterationTime(median(a, &UserFind::seconds));
        state.counters["ours_find_s"] = median(a, &UserFind::seconds);
        state.counters["mupdf_find_s"] = median(b, &UserFind::seconds);
        state.counters["pdfcore_find_s"] = Median(command);
        state.counters["ours_vs_pdfcore"] = median(a, &UserFind::seconds) / Median(command);
        state.counters["ours_before_MiB"] = median(a, &UserFind::beforeMiB);
        state.counters["ours_peak_MiB"] = median(a, &UserFind::peakMiB);
        state.counters["ours_after_MiB"] = median(a, &UserFind::afterMiB);
        state.counters["ours_peak_growth"] =
            median(a, &UserFind::peakMiB) / median(a, &UserFind::beforeMiB);
        state.counters["mupdf_before_MiB"] = median(b, &UserFind::beforeMiB);
        state.counters["mupdf_peak_MiB"] = median(b, &UserFind::peakMiB);
        state.counters["mupdf_after_MiB"] = median(b, &UserFind::afterMiB);
        state.counters["ours_paging_before_s"] = median(a, &UserFind::pagingBefore);
        state.counters["ours_paging_after_s"] = median(a, &UserFind::pagingAfter);
        state.counters["mupdf_paging_before_s"] = median(b, &UserFind::pagingBefore);
        state.counters["mupdf_paging_after_s"] = median(b, &UserFind::pagingAfter);
        state.counters["ours_pages_changed"] = ourChanges / kUserPairs;
        state.counters["mupdf_pages_changed"] = theirChanges / kUserPairs;
    }
    state.SetLabel("aim: ours_vs_pdfcore <= 1.5, ours_peak_growth <= 1.5, paging after ~ before");
}
BENCHMARK(BM_FindAsAUserBesideMupdfAndPdfcore)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return GuiBench::RunBenchmarks(argc, argv, "window_find_bench", VORLA_SOURCE_DIR);
}
