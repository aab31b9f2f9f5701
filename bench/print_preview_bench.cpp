// The print dialog's live preview over a 600-page file (the bash manual repeated by qpdf), on a
// private CUPS scheduler whose default queue is the suite's PDF printer, in the program's own
// main window with the file open in it: the first frame after the Print command (the dialog made
// over the main window, its printers listed, shown, every page laid out, page 1 drawn on its
// sheet; the process's first opening and the later ones also apart) and the first frame after a
// range change ("Pages" a new ten-page range, its first page drawn), with the process's peak
// memory. Beside them `pdftoppm -r 48` draws the same first page (page 1, then the range's),
// timed under `/usr/bin/time -v`; the preview draws its page at about that resolution. The frames
// are drawn on an image screen of the preview's size, as the preview's paint draws them. Beside
// the wall times, processor times: the whole process's (every thread: the dialog's, the printer
// list's and the page's drawing) for an opening, pdftoppm's own for its run, and the pages the
// process faulted in meanwhile. Without a display
// the program runs itself again under the tests' private X server.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cups/cups.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/commands/actions/action_helpers.h"
#include "app/document/controller/document_controller.h"
#include "app/print/print_dialog.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/document_view.h"
#include "bench/bench_programs.h"
#include "bench/gui_bench.h"
#include "bench/gui_bench_main.h"
#include "bench/ratio_reporter.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "tests/support/private_cups.h"
#include "vorla_version.h"

namespace {

using BenchPrograms::Measure;
using std::chrono::steady_clock;

// The first pages of the ranges chosen one after another: each is drawn for the first time.
constexpr int kRangeStarts[] = {101, 201, 301, 401, 501};
constexpr int kRangeChanges = sizeof(kRangeStarts) / sizeof(kRangeStarts[0]);

// The scheduler for the whole run; null when it cannot start (its filters need root).
PrintingTesting::PrivateCups* Scheduler() {
    static Core::Testing::ScratchFolder folder;
    static const std::unique_ptr<PrintingTesting::PrivateCups> cups = [] {
        std::unique_ptr<PrintingTesting::PrivateCups> started;
        if (::geteuid() != 0) {
            return started;
        }
        ::chmod(folder.Path().c_str(), 0755);
        started = std::make_unique<PrintingTesting::PrivateCups>(
            folder / "cups", PrintingTesting::PrivateCups::Queue::kPdf);
        cupsSetServer(nullptr);
        if (!started->Ready()) {
            started.reset();
        }
        return started;
    }();
    return cups.get();
}

// The program's application object without its start-up, as the GUI tests have it: the
// benchmarks make its main window.
class BenchApplication : public Application {
public:
    bool OnInit() override { return true; }
    int OnExit() override { return 0; }
};

Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

// Processor time (user and system) of this process, all its threads, and of its ended
// children, in milliseconds: a busy machine scatters them less than wall time.
double ProcessCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}
// Pages this process has faulted in, every thread: memory it takes anew.
long ProcessPageFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}
double ChildrenCpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A user's pause before a command: the program paints, its workers end and its windows have
// their idle time meanwhile, as the event loop gives it.
void Pause() {
    const auto until = steady_clock::now() + std::chrono::milliseconds(300);
    GuiBench::PumpUntil([until] {
        wxTheApp->ProcessIdle();
        return steady_clock::now() > until;
    });
}

// The program's main window with the file open in it, made once for every benchmark, as a
// user has it before the Print command: the window shown, the document's first page drawn and
// the program idle.
class ProgramWindow {
public:
    explicit ProgramWindow(const std::string& path) {
        Core::PDFCore::Initialize(nullptr, VORLA_VERSION_STRING, u"" VORLA_PRODUCT_NAME);
        TheApp().CreateMainFrame();
        TheApp().GetMainFrame()->RestoreWindowPosition();
        controller_ = TheApp().OpenDocument(path);
        if (!controller_)
            return;
        auto* view = dynamic_cast<DocumentView*>(controller_->GetView());
        shown_ = view != nullptr && GuiBench::PumpUntil([view] {
                     return GetActiveDocumentView() == view && view->IsShownOnScreen();
                 });
        Pause();
    }
    ~ProgramWindow() {
        controller_.reset();
        TheApp().CloseEverythingForTesting();
        Core::PDFCore::Shutdown();
    }
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    bool Shown() const { return shown_; }
    DocumentController& Controller() const { return *controller_; }

private:
    std::shared_ptr<DocumentController> controller_;
    bool shown_ = false;
};

// The first frame after the process's first Print command and the mean of the later ones, in
// milliseconds of wall time and of processor time; 0 until measured. The same for pdftoppm
// drawing page 1.
double theFirstMs = 0.0;
double theLaterMs = 0.0;
double theFirstCpuMs = 0.0;
double theLaterCpuMs = 0.0;
double theFirstFaults = 0.0;
double theLaterFaults = 0.0;
double thePeerCpuMs = 0.0;

// The program of the run, closed before the toolkit ends.
std::unique_ptr<ProgramWindow> theProgram;
std::string theProgramError;

// The sample open in the program's window; null, with the reason given to the state, when
// either cannot be had.
ProgramWindow* Opened(benchmark::State& state) {
    if (Scheduler() == nullptr) {
        state.SkipWithError("the private print scheduler did not start (it needs root)");
        return nullptr;
    }
    if (theProgram == nullptr && theProgramError.empty()) {
        const std::string pdf = BenchPrograms::ManualOf600Pages(theProgramError);
        if (!pdf.empty()) {
            theProgram = std::make_unique<ProgramWindow>(pdf);
            if (!theProgram->Shown()) {
                theProgramError = "the file did not open in the main window";
                theProgram.reset();
            }
        }
    }
    if (theProgram == nullptr) {
        state.SkipWithError(theProgramError.c_str());
        return nullptr;
    }
    return theProgram.get();
}

// The Print command of the open document, `shown` called with its dialog set up and shown
// (where the user's dialog waits for its first paint); the dialog is then cancelled.
void PrintCommand(const ProgramWindow& program, const std::function<void(PrintDialog&)>& shown) {
    PrintDialog::SetAnswerer([&shown](PrintDialog& dialog) {
        shown(dialog);
        return static_cast<int>(wxID_CANCEL);
    });
    program.Controller().Print();
    PrintDialog::SetAnswerer(nullptr);
}

// One frame of the preview, drawn as its paint draws it; false when nothing was drawn.
bool DrawFrame(PrintDialog& dialog) {
    PrintDialogView& preview = *dialog.GetPreview();
    const wxSize size = preview.wxWindow::GetClientSize();
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0) {
        return false;
    }
    Graphics::CairoImage image(static_cast<uint32_t>(size.GetWidth()),
                               static_cast<uint32_t>(size.GetHeight()),
                               Graphics::kImageFormatRgb24);
    Graphics::CairoSurface screen(image);
    preview.Draw(screen);
    return preview.GetSheetRectangle().Width() > 0.0f;
}

void BM_PreviewFirstFrameAfterOpening(benchmark::State& state) {
    ProgramWindow* program = Opened(state);
    if (program == nullptr) {
        return;
    }
    // The process's first dialog also makes the toolkit's first widgets of each kind: it is
    // shown apart from the openings after it.
    double first = -1.0;
    double firstCpu = 0.0;
    double later = 0.0;
    double laterCpu = 0.0;
    long firstFaults = 0;
    long laterFaults = 0;
    int laterCount = 0;
    for (auto _ : state) {
        bool drawn = false;
        const auto start = steady_clock::now();
        const double cpuStart = ProcessCpuMs();
        const long faultsStart = ProcessPageFaults();
        auto end = start;
        double cpuEnd = cpuStart;
        long faultsEnd = faultsStart;
        PrintCommand(*program, [&](PrintDialog& dialog) {
            drawn = DrawFrame(dialog);
            end = steady_clock::now();
            cpuEnd = ProcessCpuMs();
            faultsEnd = ProcessPageFaults();
        });
        // The user's pause before the next command, untimed: the main window paints again.
        state.PauseTiming();
        Pause();
        state.ResumeTiming();
        const double seconds = std::chrono::duration<double>(end - start).count();
        if (!drawn) {
            state.SkipWithError("the preview drew no sheet");
            return;
        }
        state.SetIterationTime(seconds);
        if (first < 0.0) {
            first = seconds;
            firstCpu = cpuEnd - cpuStart;
            firstFaults = faultsEnd - faultsStart;
        } else {
            later += seconds;
            laterCpu += cpuEnd - cpuStart;
            laterFaults += faultsEnd - faultsStart;
            ++laterCount;
        }
    }
    state.counters["peak_MB"] = GuiBench::PeakMegabytes();
    state.counters["first_ms"] = theFirstMs = first * 1000.0;
    state.counters["first_cpu_ms"] = theFirstCpuMs = firstCpu;
    state.counters["first_faults"] = theFirstFaults = static_cast<double>(firstFaults);
    if (laterCount > 0) {
        state.counters["later_ms"] = theLaterMs = later * 1000.0 / laterCount;
        state.counters["later_cpu_ms"] = theLaterCpuMs = laterCpu / laterCount;
        state.counters["later_faults"] = theLaterFaults =
            static_cast<double>(laterFaults) / laterCount;
    }
}

void BM_PreviewFrameAfterRangeChange(benchmark::State& state) {
    ProgramWindow* program = Opened(state);
    if (program == nullptr) {
        return;
    }
    PrintCommand(*program, [&state](PrintDialog& dialog) {
        if (!DrawFrame(dialog)) {
            state.SkipWithError("the preview drew no sheet");
            return;
        }
        int change = 0;
        for (auto _ : state) {
            const int first = kRangeStarts[change++ % kRangeChanges];
            const std::string range = std::to_string(first) + "-" + std::to_string(first + 9);
            const auto start = steady_clock::now();
            dialog.ChoosePages(std::u16string(range.begin(), range.end()));
            const bool drawn = DrawFrame(dialog);
            const double seconds =
                std::chrono::duration<double>(steady_clock::now() - start).count();
            if (!drawn || dialog.GetPreview()->GetPageSubsetCount() != 10) {
                state.SkipWithError("the preview did not show the range");
                return;
            }
            state.SetIterationTime(seconds);
        }
    });
    state.counters["peak_MB"] = GuiBench::PeakMegabytes();
}

// pdftoppm drawing the first page of the range (from 1) at 48 dpi.
void BM_PdftoppmFirstPage(benchmark::State& state) {
    std::string error;
    const std::string pdf = BenchPrograms::ManualOf600Pages(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    int change = 0;
    Measure measure;
    double peak = 0.0;
    double cpu = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const int page = state.range(0) == 1 ? 1 : kRangeStarts[change++ % kRangeChanges];
        const std::vector<std::string> command = {"pdftoppm",
                                                  "-r",
                                                  "48",
                                                  "-f",
                                                  std::to_string(page),
                                                  "-l",
                                                  std::to_string(page),
                                                  pdf,
                                                  (scratch / "page").string()};
        if (!BenchPrograms::RunTimed(command, scratch / "time.txt", measure)) {
            state.SkipWithError("pdftoppm failed");
            return;
        }
        state.SetIterationTime(measure.seconds);
        peak = std::max(peak, measure.peakMegabytes);
        // Its processor time to the microsecond, run again without the timing program (whose
        // report has hundredths of a second).
        state.PauseTiming();
        const double before = ChildrenCpuMs();
        BenchPrograms::Run(command);
        cpu += ChildrenCpuMs() - before;
        ++runs;
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
    if (runs > 0) {
        state.counters["cpu_ms"] = cpu / runs;
        if (state.range(0) == 1)
            thePeerCpuMs = cpu / runs;
    }
}

BENCHMARK(BM_PreviewFirstFrameAfterOpening)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_PreviewFrameAfterRangeChange)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRangeChanges);
// 1: page 1, as after opening; 0: the first pages of the ranges.
BENCHMARK(BM_PdftoppmFirstPage)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRangeChanges);

}  // namespace

int main(int argc, char** argv) {
    BenchPrograms::RatioReporter reporter;
    return GuiBench::RunBenchmarks(
        argc, argv, "print_preview_bench", VORLA_SOURCE_DIR, &reporter,
        [&reporter] {
            theProgram.reset();
            std::printf(
                "\nTime of pdftoppm / time of the preview's frame (above 1: ours is faster):\n");
            reporter.PrintRatio("BM_PreviewFirstFrameAfterOpening/iterations:5/manual_time",
                                "BM_PdftoppmFirstPage/1/iterations:5/manual_time");
            reporter.PrintRatio("BM_PreviewFrameAfterRangeChange/iterations:5/manual_time",
                                "BM_PdftoppmFirstPage/0/iterations:5/manual_time");
            const double peer =
                reporter.Seconds("BM_PdftoppmFirstPage/1/iterations:5/manual_time") * 1000.0;
            if (theFirstMs > 0.0 && peer > 0.0) {
                std::printf(
                    "\nThe preview's first frame after the Print command, beside pdftoppm -r 48 -f "
                    "1 "
                    "-l 1 on the same file (%.1f ms):\n  the process's first opening %.1f ms "
                    "(%.2fx), the later ones %.1f ms (%.2fx)\n",
                    peer, theFirstMs, peer / theFirstMs, theLaterMs,
                    theLaterMs > 0.0 ? peer / theLaterMs : 0.0);
            }
            if (theFirstCpuMs > 0.0 && thePeerCpuMs > 0.0) {
                std::printf(
                    "In processor time (user and system, every thread), beside pdftoppm's %.1f "
                    "ms:\n  the process's first opening %.1f ms (%.2fx), the later ones %.1f ms "
                    "(%.2fx)\n",
                    thePeerCpuMs, theFirstCpuMs, thePeerCpuMs / theFirstCpuMs, theLaterCpuMs,
                    theLaterCpuMs > 0.0 ? thePeerCpuMs / theLaterCpuMs : 0.0);
            }
            if (theFirstMs > 0.0) {
                std::printf(
                    "Pages faulted in (memory taken anew, every thread): the process's first "
                    "opening %.0f, the later ones %.0f\n",
                    theFirstFaults, theLaterFaults);
            }
        },
        [] { return new BenchApplication; });
}
