// The Comments List pane in a real window over a 2,000-page Ghostscript file with one note per
// page: the whole list rebuilt after one page change (what the pages-changed signal asks),
// beside `qpdf --json --json-key=pages` reading the same pages. Peak memory is reported as
// "peak_MB". Without a display the program runs itself again under the tests' private X server.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "app/document/controller/comments_list_view.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "bench/bench_programs.h"
#include "bench/gui_bench_main.h"
#include "engine/document/structure/file_info.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

// The sample's file name is fixed, so after changing this number the kept PDF must be deleted to
// be made again.
constexpr int kPages = 2000;

// Reads the kernel's high-water mark of resident memory for this process. It covers everything
// since the start, including loading the document, and not just the timed loop. stod skips the
// blanks and stops at the unit, so "VmHWM: 204800 kB" gives 200. Without such a line the answer is
// 0.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Made once per build folder.
fs::path NotedPages() {
    const fs::path pdf = BenchPrograms::DataFolder() / "notes-2000.pdf";
    if (fs::exists(pdf))
        return pdf;
    const fs::path ps = BenchPrograms::DataFolder() / "notes-2000.ps";
    {
        // The stream lives in its own block, so it is flushed and closed before gs opens the file.
        std::ofstream out(ps);
        out << "%!PS\n/Helvetica findfont 48 scalefont setfont\n";
        for (int i = 1; i <= kPages; ++i) {
            // The pdfmark comes before showpage, which puts the note on the page being drawn. Each
            // note has its own number as text.
            out << "[/Rect [72 700 92 720] /Contents (Note " << i
                << ") /Subtype /Text /ANN pdfmark\n"
                << "72 300 moveto (" << i << ") show showpage\n";
        }
    }
    BenchPrograms::RunChecked({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                               "-sOutputFile=" + pdf.string(), ps.string()});
    return pdf;
}

void BM_CommentsListRebuild(benchmark::State& state) {
    PDFDocument document;
    if (!document.Load(NotedPages(), Core::FileInfoDefaults{})) {
        state.SkipWithError("the sample does not load");
        return;
    }
    auto controller = std::make_shared<DocumentController>();
    controller->SetDocument(&document);
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Comments"), wxPoint(0, 0), wxSize(600, 500));
    frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    frame->Show();
    const std::shared_ptr<CommentsListView> view = controller->GetCommentsListView();
    view->CreateWindow(frame);
    // Loading, the window and its first set-up are done by now, so only the rebuild is timed.
    for (auto _ : state)
        view->Refresh();
    // The rows are counted while the pane still has its window.
    state.counters["rows"] = static_cast<double>(view->GetShownRows().size());
    state.counters["peak_MB"] = PeakMegabytes();
    view->DestroyWindow();
    // Destroy() may only queue a top-level window for deletion while events are handled. The weak
    // reference turns null once the frame is really gone, so events are run until then, for at
    // most ten seconds.
    wxWeakRef<wxFrame> alive(frame);
    frame->Destroy();
    const auto deadline = steady_clock::now() + std::chrono::seconds(10);
    while (alive.get() != nullptr && steady_clock::now() < deadline)
        wxTheApp->Yield(true);
    // The controller was given the address of the local document, so this reference to it is
    // dropped first, and the workers are stopped before the document goes out of scope.
    controller.reset();
    document.StopPageWorkers();
}

void BM_QpdfJsonPages(benchmark::State& state) {
    // Fetched before the loop, so that making the sample is never part of qpdf's time.
    const fs::path pdf = NotedPages();
    const fs::path report = BenchPrograms::DataFolder() / "qpdf-notes-pages.time";
    const fs::path output = BenchPrograms::DataFolder() / "qpdf-notes-pages.json";
    BenchPrograms::Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed({"qpdf", "--json", "--json-key=pages", pdf.string()}, report,
                                     measure, output)) {
            state.SkipWithError("qpdf --json failed");
            return;
        }
    }
    state.counters["peak_MB"] = measure.peakMegabytes;
}

// The rebuild runs in this process, so the default CPU time fits it; qpdf runs as a child and
// needs wall-clock time.
BENCHMARK(BM_CommentsListRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QpdfJsonPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return GuiBench::RunBenchmarks(argc, argv, "comments_list_bench", VORLA_SOURCE_DIR);
}
