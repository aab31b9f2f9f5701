// The window's Find beside `pdfcore find`: a word that stands on one late page only of a
// 615-page manual ("inoperative", page 541 of the memoir manual, as pdftotext reads it), found
// with the find box's command (Find Next) in the main window, from page 1 of a document just
// opened, to the hit selected and drawn; and the program searching the same file for the same
// word from its start to its end. Runs are interleaved pairs; the table gives their medians.
// Without a display the program runs itself again under the tests' private X server.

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

}  // namespace

int main(int argc, char** argv) {
    return GuiBench::RunBenchmarks(argc, argv, "window_find_bench", VORLA_SOURCE_DIR);
}
