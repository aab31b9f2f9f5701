// The refresh of every command (ActionRegistry::UpdateAll) in the main window over a
// 1,000-page file whose pages use 40 fonts, in the Edit mode, where the font box is refilled
// from the document's font families at each refresh; and the font group's refresh alone
// ("font group ms"), since the whole refresh also asks the desktop for the default PDF program.
// Ghostscript makes the file once from the system's fonts. Without a display the program runs
// itself again under the tests' private X server.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/log.h>
#include <wx/weakref.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/actions/action_registry.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/child_frame.h"
#include "app/view/document_views/document_view.h"
#include "bench/bench_programs.h"
#include "bench/gui_bench_main.h"
#include "engine/document/structure/file_info.h"
#include "engine/page/resources/repository.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

bool PumpUntil(const std::function<bool()>& condition,
               std::chrono::seconds timeout = std::chrono::seconds(60)) {
    const auto deadline = steady_clock::now() + timeout;
    while (!condition()) {
        if (steady_clock::now() > deadline)
            return false;
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// 1,000 pages, each with a line in one of the first 40 PostScript fonts Ghostscript knows.
std::string ManyFontsFile(std::string& error) {
    const fs::path pdf = BenchPrograms::DataFolder() / "forty-fonts-1000.pdf";
    if (fs::exists(pdf))
        return pdf.string();
    const fs::path ps = BenchPrograms::DataFolder() / "forty-fonts.ps";
    {
        std::ofstream out(ps);
        out << "%!PS\n/names [] def\n"
               "(*) { dup length string copy names aload length 1 add array astore /names exch "
               "def } 256 string /Font resourceforall\n"
               "/names [ names 0 40 names length min getinterval aload pop ] def\n"
               "0 1 999 { /i exch def << /PageSize [612 792] >> setpagedevice\n"
               " names i names length mod get cvn findfont 18 scalefont setfont\n"
               " 72 700 moveto (The quick brown fox jumps over the lazy dog ) show\n"
               " i 4 string cvs show showpage } for\n";
    }
    try {
        BenchPrograms::RunChecked({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dNOSAFER",
                                   "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf.string(),
                                   ps.string()});
    } catch (const std::exception& failure) {
        error = failure.what();
        return {};
    }
    return pdf.string();
}

void BM_UpdateAllInEditMode(benchmark::State& state) {
    std::string error;
    const std::string path = ManyFontsFile(error);
    if (path.empty()) {
        state.SkipWithError(("no sample: " + error).c_str());
        return;
    }
    ActionRegistry::ResetForTesting(nullptr);
    wxWeakRef<MainFrame> frame = new MainFrame();
    frame->SetSize(wxRect(0, 0, 1200, 800));
    frame->Show();
    auto document = std::make_unique<PDFDocument>();
    if (!document->Load(path, Core::FileInfoDefaults{})) {
        state.SkipWithError("the sample does not load");
        return;
    }
    auto controller = std::make_shared<DocumentController>(document.get());
    wxAuiNotebook* tabs = frame->GetTabWorkspace();
    auto* child = new CChildFrame(tabs);
    auto* view = new DocumentView();
    view->Create(child, document.get(), controller);
    child->SetView(view);
    tabs->AddPage(child, wxS("forty fonts"), true);
    view->OnInitialUpdate();
    child->OnChildActivate();
    frame->Layout();
    PumpUntil([&] { return !view->GetPageManager().IsEmpty(); });
    view->SetEditMode(DocumentView::kEdit);
    ActionRegistry::Instance().UpdateAll();
    // The pages in view are drawn first, on their workers, so that the refresh is timed alone.
    const auto settle = steady_clock::now() + std::chrono::seconds(3);
    PumpUntil([&] { return steady_clock::now() > settle; });
    size_t families = document->GetRepository()->GetFontFamilies().size();
    for (auto _ : state)
        ActionRegistry::Instance().UpdateAll();
    // The font group's own share: its commands refreshed, the font box refilled with them.
    const int rounds = 20;
    const auto start = steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        ActionRegistry::Instance().UpdateActions(2218);
    state.counters["font group ms"] =
        std::chrono::duration<double, std::milli>(steady_clock::now() - start).count() / rounds;
    state.counters["families"] = static_cast<double>(families);
    state.counters["pages"] = document->GetPageCount();
    view->DetachDocument();
    frame->Destroy();
    PumpUntil([&] { return frame.get() == nullptr; }, std::chrono::seconds(10));
    controller.reset();
    document->StopPageWorkers();
    ActionRegistry::ResetForTesting(nullptr);
}
BENCHMARK(BM_UpdateAllInEditMode)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    return GuiBench::RunBenchmarks(argc, argv, "font_commands_bench", VORLA_SOURCE_DIR);
}
