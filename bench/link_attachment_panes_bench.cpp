// The links and attachments panes in a real window: the links pane's fill over a 2,000-page
// Ghostscript file with one link per page, beside `qpdf --json --json-key=pages` reading the
// same pages; Save of a 200 MB attachment from the attachments pane, beside
// `qpdf --show-attachment` and `pdfdetach -save`. Peak memory is reported as "peak_MB". Without
// a display the program runs itself again under the tests' private X server.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/message_box/message_box.h"
#include "app/document/controller/attachment_pane_view.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/links_view.h"
#include "app/document/model/pdf_document.h"
#include "bench/bench_programs.h"
#include "bench/gui_bench_main.h"
#include "engine/document/structure/file_info.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

// Times two panes of the program in a real wx window and, for the same files, command line tools
// that do comparable work. LinkedPages and BigAttachment build their sample PDFs once and then
// return the cached path. The pane benchmarks open such a file in a Session, which owns the
// document, its controller and a frame, and drive the pane through the controller's views. The
// tool benchmarks start a child process through RunTimed and skip themselves when it fails. The
// peak for a pane is that of this process, while the peak for a tool is the one RunTimed measured.
constexpr int kPages = 2000;
// Exactly 200,000,000 bytes, in decimal megabytes; the saved copy's size in the "bytes" counter
// can be held against it.
constexpr size_t kAttachmentBytes = 200u * 1000u * 1000u;

// The kernel's high-water mark for resident memory of this process. It covers everything since the
// process started, so a benchmark that ran earlier in the same process can set the figure that a
// later one reports. Gives 0 when the status file or the line is missing.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The line reads like "VmHWM:   204800 kB". Skipping the 6 characters of the label leaves
        // the number for stod, which passes over leading blanks and stops at the unit; 204800 /
        // 1024 gives 200.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Made once per build folder.
fs::path LinkedPages() {
    const fs::path pdf = BenchPrograms::DataFolder() / "links-2000.pdf";
    // An existing file is taken as it is, so a change to kPages or to the PostScript below shows
    // only after the cached PDF is deleted.
    if (fs::exists(pdf))
        return pdf;
    const fs::path ps = BenchPrograms::DataFolder() / "links-2000.ps";
    {
        // The block closes the stream, and so flushes it, before gs opens the file.
        std::ofstream out(ps);
        out << "%!PS\n/Helvetica findfont 48 scalefont setfont\n";
        for (int i = 1; i <= kPages; ++i) {
            // Each page links to the next and the last one back to the first: page 1 gives 1 %
            // 2000 + 1 = 2, page 2000 gives 0 + 1 = 1. Every target therefore exists. The pdfmark
            // comes before showpage so that the link lands on the page being drawn.
            out << "[/Rect [72 600 300 650] /Border [0 0 1] /Page " << (i % kPages + 1)
                << " /View [/XYZ 0 792 null] /Subtype /Link /ANN pdfmark\n"
                << "72 300 moveto (" << i << ") show showpage\n";
        }
    }
    BenchPrograms::RunChecked({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                               "-sOutputFile=" + pdf.string(), ps.string()});
    return pdf;
}

fs::path BigAttachment() {
    const fs::path pdf = BenchPrograms::DataFolder() / "attachment-200MB.pdf";
    if (fs::exists(pdf))
        return pdf;
    const fs::path data = BenchPrograms::DataFolder() / "big.bin";
    {
        // Text of varied lines: it compresses as documents' attachments often do.
        std::ofstream out(data, std::ios::binary);
        std::string line;
        // A fixed seed makes the same attachment on every machine, so its compressed size does not
        // vary between build folders.
        uint32_t seed = 12345;
        size_t written = 0;
        while (written < kAttachmentBytes) {
            // The unsigned arithmetic wraps at 32 bits by design. The first step turns 12345 into
            // 3554416254, so the first line is "row 0 value 3554416254", 23 bytes with its
            // newline, and the second begins "row 23".
            seed = seed * 1103515245u + 12345u;
            line = "row " + std::to_string(written) + " value " + std::to_string(seed) + "\n";
            // Cuts the last line short so that the file ends at kAttachmentBytes and not a few
            // bytes beyond.
            const size_t take = std::min(line.size(), kAttachmentBytes - written);
            out.write(line.data(), static_cast<std::streamsize>(take));
            written += take;
        }
    }
    const fs::path base = BenchPrograms::DataFolder() / "attachment-base.ps";
    {
        std::ofstream out(base);
        out << "%!PS\n/Helvetica findfont 48 scalefont setfont 72 300 moveto (1) show showpage\n";
    }
    const fs::path plain = BenchPrograms::DataFolder() / "attachment-base.pdf";
    BenchPrograms::RunChecked({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                               "-sOutputFile=" + plain.string(), base.string()});
    // The key "big" is what BM_QpdfShowAttachment asks for, while the pane saves under the file
    // name, which qpdf takes from the data path: big.bin. The closing "--" ends the attachment's
    // options.
    BenchPrograms::RunChecked({"qpdf", plain.string(), pdf.string(), "--add-attachment",
                               data.string(), "--key=big", "--"});
    return pdf;
}

// A document loaded with its controller, and a frame for a pane's window.
class Session {
public:
    explicit Session(const fs::path& pdf) {
        // Loading comes before the frame is made: when the constructor throws, the destructor does
        // not run, and no window is left behind.
        if (!document_.Load(pdf, Core::FileInfoDefaults{}))
            throw std::runtime_error("the sample does not load");
        controller_ = std::make_shared<DocumentController>();
        controller_->SetDocument(&document_);
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("Panes"), wxPoint(0, 0), wxSize(600, 500));
        frame_->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame_->Show();
    }
    ~Session() {
        // Destroy only schedules the deletion of a top-level window, which happens while events
        // are processed. The weak reference turns null once the frame is gone, so the loop yields
        // until then, for 10 seconds at most.
        wxWeakRef<wxFrame> alive(frame_);
        frame_->Destroy();
        const auto deadline = steady_clock::now() + std::chrono::seconds(10);
        while (alive.get() != nullptr && steady_clock::now() < deadline)
            wxTheApp->Yield(true);
        // The controller holds a plain pointer to document_, so it is released before the
        // document's workers stop and the document itself goes.
        controller_.reset();
        document_.StopPageWorkers();
    }
    DocumentController& Controller() { return *controller_; }
    wxFrame* Frame() { return frame_; }

private:
    PDFDocument document_;
    std::shared_ptr<DocumentController> controller_;
    wxFrame* frame_ = nullptr;
};

// Only CreateWindow is timed. Loading the file, the sample's making on the first pass, counting
// the rows and closing the frame all happen while the clock is paused. Each pass opens a new
// Session, so no pane finds its rows already filled.
void BM_LinksPaneFill(benchmark::State& state) {
    size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<Session>(LinkedPages());
        const std::shared_ptr<LinksView> view = session->Controller().GetLinksView();
        state.ResumeTiming();
        view->CreateWindow(session->Frame());
        state.PauseTiming();
        rows = view->GetShownRows().size();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["peak_MB"] = PeakMegabytes();
}

// The report of JSON goes to a file, so the time includes writing it. The sample is made before
// the loop and stays out of the figures.
void BM_QpdfJsonPages(benchmark::State& state) {
    const fs::path pdf = LinkedPages();
    const fs::path report = BenchPrograms::DataFolder() / "qpdf-pages.time";
    const fs::path output = BenchPrograms::DataFolder() / "qpdf-pages.json";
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

void BM_AttachmentPaneSave(benchmark::State& state) {
    const fs::path folder = BenchPrograms::DataFolder() / "pane-save";
    fs::create_directories(folder);
    auto session = std::make_unique<Session>(BigAttachment());
    const std::shared_ptr<AttachmentPaneView> view = session->Controller().GetAttachmentPaneView();
    view->CreateWindow(session->Frame());
    // The two callbacks stand in for the dialogs that would otherwise wait for a user.
    // chooseFolder refers to `folder` by reference, which lives until the function ends and so
    // outlasts the loop.
    AttachmentPaneView::Prompts prompts;
    prompts.chooseFolder = [&](fs::path& chosen) {
        chosen = folder;
        return true;
    };
    // The copy of the run before is replaced.
    prompts.ask = [](const std::u16string&, const std::u16string&, int) { return Message::kYes; };
    view->SetPrompts(std::move(prompts));
    // The sample has one attachment, so row 0 is the whole list. The selection is made once and
    // serves each OnSave.
    view->SelectRows({0});
    for (auto _ : state)
        view->OnSave();
    // Read from the disk after the last pass; file_size throws if the pane has written no big.bin.
    state.counters["bytes"] = static_cast<double>(fs::file_size(folder / "big.bin"));
    state.counters["peak_MB"] = PeakMegabytes();
    session.reset();
}

void BM_QpdfShowAttachment(benchmark::State& state) {
    const fs::path pdf = BigAttachment();
    const fs::path report = BenchPrograms::DataFolder() / "qpdf-show.time";
    const fs::path output = BenchPrograms::DataFolder() / "qpdf-show.bin";
    BenchPrograms::Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed({"qpdf", "--show-attachment=big", pdf.string()}, report,
                                     measure, output)) {
            state.SkipWithError("qpdf --show-attachment failed");
            return;
        }
    }
    state.counters["peak_MB"] = measure.peakMegabytes;
}

// pdfdetach counts attachments from 1, where the pane's rows count from 0. It writes its own
// output file, so RunTimed gets no file for standard output here.
void BM_PdfdetachSave(benchmark::State& state) {
    const fs::path pdf = BigAttachment();
    const fs::path report = BenchPrograms::DataFolder() / "pdfdetach.time";
    const fs::path output = BenchPrograms::DataFolder() / "pdfdetach.bin";
    BenchPrograms::Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed(
                {"pdfdetach", "-save", "1", "-o", output.string(), pdf.string()}, report,
                measure)) {
            state.SkipWithError("pdfdetach -save failed");
            return;
        }
    }
    state.counters["peak_MB"] = measure.peakMegabytes;
}

// The iterations are fixed because a single pass is long. The runs that start a child process use
// wall time, since the child's work does not count as CPU time of this process.
BENCHMARK(BM_LinksPaneFill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QpdfJsonPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_AttachmentPaneSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_QpdfShowAttachment)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PdfdetachSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

// Takes the place of BENCHMARK_MAIN because the frames and the Yield in Session need a running wx
// application.
int main(int argc, char** argv) {
    return GuiBench::RunBenchmarks(argc, argv, "link_attachment_panes_bench", VORLA_SOURCE_DIR);
}
