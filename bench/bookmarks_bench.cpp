// The bookmarks pane over a 10,000-item outline made by Ghostscript's pdfmark /OUT (100
// top-level bookmarks of 99 closed children each): the first paint of the pane over the loaded
// document, and opening every bookmark followed by a paint; beside `mutool show FILE outline`
// reading the same outline as a process. Peak memory is reported as "peak_MB". Without a display
// the program runs itself again under the tests' private X server.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include <cairo.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/document/controller/bookmark_controller.h"
#include "app/document/controller/bookmarks_pane_view.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/tree_view/tree_font.h"
#include "app/panes/tree_view/tree_view.h"
#include "bench/bench_programs.h"
#include "bench/bench_screen.h"
#include "bench/gui_bench_main.h"
#include "engine/document/structure/file_info.h"
#include "engine/render/graphics/cairo_surface.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

// 100 chapters and 100 x 99 = 9,900 sections make the 10,000 items. Outline() looks only at the
// file's name, so after changing either count, or the PostScript it writes, delete the old PDF
// from bench-data.
constexpr int kTop = 100;
constexpr int kChildren = 99;

// Reads the peak resident size of this whole process from the kernel. The peak does not fall when
// memory is freed, so it also takes in setup and the benchmarks run earlier in the same process.
// Answers 0 when the line is not there.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // Six characters skip "VmHWM:"; stod passes over the blanks and stops before the unit.
            // "VmHWM:  204800 kB" gives 200.0.
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

// Made once per build folder.
fs::path Outline() {
    const fs::path pdf = BenchPrograms::DataFolder() / "outline-10000.pdf";
    if (fs::exists(pdf)) {
        return pdf;
    }
    const fs::path ps = BenchPrograms::DataFolder() / "outline-10000.ps";
    {
        // The stream has a scope of its own so that it is flushed and closed before gs opens the
        // file.
        std::ofstream out(ps);
        out << "%!PS\n";
        for (int i = 1; i <= kTop; ++i) {
            // A negative /Count makes the entry start closed; its size tells pdfmark how many of
            // the following entries are children, so it must match the inner loop.
            out << "[/Count -" << kChildren << " /Title (Chapter " << i << ") /Page " << (i % 4 + 1)
                << " /OUT pdfmark\n";
            for (int j = 1; j <= kChildren; ++j) {
                // Targets cycle over the four pages and /F over plain, italic, bold and both:
                // section 7 goes to page 4 with /F 3, bold italic.
                out << "[/Title (Section " << i << "." << j << ") /Page " << (j % 4 + 1) << " /F "
                    << (j % 4) << " /OUT pdfmark\n";
            }
        }
        // Four pages, each showing its number, so that every /Page above has a target. The
        // 3-character string is room enough for these one-digit numbers.
        out << "/Helvetica findfont 48 scalefont setfont\n"
               "1 1 4 { 72 300 moveto 3 string cvs show showpage } for\n";
    }
    // -dNOPAUSE and -dBATCH keep gs from waiting between pages and make it exit at the end of the
    // file; Run waits for that exit without a time limit.
    BenchPrograms::RunChecked({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                               "-sOutputFile=" + pdf.string(), ps.string()});
    return pdf;
}

using GuiBench::Screen;

// The document loaded, with its pane in a frame.
class Pane {
public:
    // Gets everything ready except handing over the bookmark controller, which is left to Attach
    // so that a benchmark can time that step or leave it out.
    Pane() {
        if (!document_.Load(Outline(), Core::FileInfoDefaults{})) {
            throw std::runtime_error("the outline sample does not load");
        }
        controller_ = std::make_shared<DocumentController>();
        // Once a shared pointer owns the controller it can make its bookmark controller.
        controller_->SetDocument(&document_);
        // A plain pointer, because wxWidgets deletes the frame itself after Destroy.
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("Bookmarks"), wxPoint(0, 0), wxSize(320, 800));
        auto* pane = new wxPanel(frame_, wxID_ANY, wxPoint(0, 0), wxSize(300, 780));
        frame_->Show();
        controller_->GetBookmarksPaneView()->ShowInPane(pane);
        Tree().SetFont(std::make_shared<TreeFont>(u"DejaVu Sans", 12.0f));
        Tree().SetSize(300, 780);
    }
    // Destroy puts off deleting a frame, so events are run until the weak reference turns null,
    // for at most ten seconds. Only then is this object's hold on the controller dropped.
    ~Pane() {
        wxWeakRef<wxFrame> alive(frame_);
        frame_->Destroy();
        const auto deadline = steady_clock::now() + std::chrono::seconds(10);
        while (alive.get() != nullptr && steady_clock::now() < deadline) {
            wxTheApp->Yield(true);
        }
        // The controller was given the address of document_, so it is released while the document
        // still exists, and the page workers are stopped before the document's own destructor
        // runs.
        controller_.reset();
        document_.StopPageWorkers();
    }
    void Attach() {
        controller_->GetBookmarksPaneView()->SetBookmarkController(
            controller_->GetBookmarkController());
    }
    TreeView& Tree() { return *controller_->GetBookmarksPaneView()->GetTree(); }
    BookmarkController& Bookmarks() { return *controller_->GetBookmarkController(); }

private:
    // Declared before the controller, so it is destroyed after it.
    PDFDocument document_;
    std::shared_ptr<DocumentController> controller_;
    wxFrame* frame_ = nullptr;
};

// Times Attach and one paint into an off-screen picture. Each pass builds a new Pane, so no view
// is painted for the first time twice; loading the document and the teardown, which may wait on
// events, fall in the paused stretches.
void BM_BookmarksFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto pane = std::make_unique<Pane>();
        Screen screen(pane->Tree().GetClientSize());
        state.ResumeTiming();
        pane->Attach();
        pane->Tree().DrawTo(screen.Surface());
        state.PauseTiming();
        pane.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = PeakMegabytes();
}

// The pane is attached and painted once with the clock stopped, so the timed part is the expanding
// and the paint after it.
void BM_BookmarksExpandAll(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pane = std::make_unique<Pane>();
        pane->Attach();
        Screen screen(pane->Tree().GetClientSize());
        pane->Tree().DrawTo(screen.Surface());
        state.ResumeTiming();
        BookmarkController& bookmarks = pane->Bookmarks();
        // Walking the top-level siblings is enough, since the sample's sections have no children
        // of their own: 100 calls open all 9,900 of them.
        for (TreeNode n = bookmarks.GetFirstItem(); n != nullptr; n = bookmarks.GetNextSibling(n)) {
            bookmarks.Expand(n);
        }
        pane->Tree().DrawTo(screen.Surface());
        state.PauseTiming();
        rows = bookmarks.GetVisibleCount();
        pane.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_MutoolShowOutline(benchmark::State& state) {
    // Fetched ahead of the loop, so making the sample on a first run is not timed.
    const fs::path pdf = Outline();
    const fs::path report = BenchPrograms::DataFolder() / "mutool-outline.time";
    const fs::path output = BenchPrograms::DataFolder() / "mutool-outline.txt";
    BenchPrograms::Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed({"mutool", "show", pdf.string(), "outline"}, report, measure,
                                     output)) {
            state.SkipWithError("mutool show failed");
            return;
        }
    }
    // This is the peak of the mutool process in the last pass, taken from the report of time -v,
    // and not that of this program.
    state.counters["peak_MB"] = measure.peakMegabytes;
}

BENCHMARK(BM_BookmarksFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BookmarksExpandAll)->Unit(benchmark::kMillisecond)->Iterations(5);
// The work happens in a child process, whose processor time is not counted as this one's, so wall
// time is used. It includes starting the processes.
BENCHMARK(BM_MutoolShowOutline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return GuiBench::RunBenchmarks(argc, argv, "bookmarks_bench", VORLA_SOURCE_DIR);
}
