// The program's tree control in a real window over a 10,000-node tree (100 items of 9 children
// of 10 children, every node open): the layout and first paint, which measure every row's
// label once, and then one line-down scroll frame, which measures none (the widths are kept),
// with the labels measured per frame and the process's peak memory. No peer tool draws a tree
// of its own, so the times stand alone. Without a display the program runs itself again under
// the tests' private X server.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/weakref.h>

#include <cairo.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/panes/tree_view/default_tree_controller.h"
#include "app/panes/tree_view/tree_font.h"
#include "app/panes/tree_view/tree_view.h"
#include "bench/bench_screen.h"
#include "bench/gui_bench_main.h"
#include "engine/render/graphics/cairo_surface.h"

namespace {

using std::chrono::steady_clock;

// The kernel's high-water mark for the resident memory of the whole process. It does not fall when
// a window is freed, so a benchmark's figure includes the peak of those run before it in the same
// process. The answer is 0 where the line is absent.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // The label "VmHWM:" is six characters long; stod skips the blanks after it and stops
            // before "kB". A value of 20480 kB gives 20.
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

// Every node expands itself on construction, so the whole tree is open before the view first lays
// it out.
class Label : public TreeNodeData {
public:
    explicit Label(std::u16string text) : text_(std::move(text)) { Expand(); }
    const SmartBitmap* GetImage() override { return nullptr; }
    std::u16string GetText() override { return text_; }

private:
    std::u16string text_;
};

class Controller : public DefaultTreeController {
public:
    void ReloadImages() override {}
    void ActivateSelection() override {}
};

// Widens byte by byte without decoding, which is right for ASCII, as all labels here are.
std::u16string U(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Owns the tree and the controller, and a real frame with the view inside. The loops append 100 +
// 900 + 9000 = 10,000 nodes, with labels such as "Paragraph 3.2.7" telling the place of each.
class TreeWindow {
public:
    TreeWindow() {
        using Node = DefaultTreeController::Node;
        for (int i = 1; i <= 100; ++i) {
            Node* top = tree_.AppendChild(
                tree_.GetRoot(), std::make_unique<Node>(
                                     std::make_shared<Label>(U("Bookmark " + std::to_string(i)))));
            for (int j = 1; j <= 9; ++j) {
                Node* child = tree_.AppendChild(
                    top, std::make_unique<Node>(std::make_shared<Label>(
                             U("Section " + std::to_string(i) + "." + std::to_string(j)))));
                for (int k = 1; k <= 10; ++k) {
                    tree_.AppendChild(child, std::make_unique<Node>(std::make_shared<Label>(
                                                 U("Paragraph " + std::to_string(i) + "." +
                                                   std::to_string(j) + "." + std::to_string(k)))));
                }
            }
        }
        // The frame and the view are held by plain pointers because wxWidgets owns its windows:
        // the view goes with its parent frame, and the frame through Destroy.
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("Tree"), wxPoint(0, 0), wxSize(320, 800));
        view_ = new TreeView(frame_, wxID_ANY, wxPoint(0, 0), wxSize(300, 780));
        view_->SetFont(std::make_shared<TreeFont>(u"DejaVu Sans", 12.0f));
        controller_ = std::make_shared<Controller>();
        controller_->Attach(&tree_, view_);
        frame_->Show();
    }
    ~TreeWindow() {
        // Destroy on a frame defers the deletion to the event loop, so events are pumped until the
        // weak reference turns null. The view is thereby gone while the tree and the controller
        // still exist. The deadline keeps a frame that does not go away from hanging the run.
        wxWeakRef<wxFrame> alive(frame_);
        frame_->Destroy();
        const auto deadline = steady_clock::now() + std::chrono::seconds(10);
        while (alive.get() != nullptr && steady_clock::now() < deadline) {
            wxTheApp->Yield(true);
        }
    }
    TreeView& View() { return *view_; }
    Controller& Control() { return *controller_; }

private:
    // Declared before the controller, which is given its address: members are destroyed in reverse
    // order, so the controller's reference is released first.
    DefaultTreeController::Tree tree_{nullptr};
    wxFrame* frame_ = nullptr;
    TreeView* view_ = nullptr;
    std::shared_ptr<Controller> controller_;
};

using GuiBench::Screen;

void BM_TreeLayoutAndFirstPaint(benchmark::State& state) {
    uint64_t measured = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new window for each iteration, since a view keeps the widths it has measured and a
        // second paint would not repeat that work. Building and tearing down the window happen
        // with the clock paused.
        auto window = std::make_unique<TreeWindow>();
        Screen screen(window->View().GetClientSize());
        // Taken after construction, so the difference covers the refresh and the paint alone.
        const uint64_t before = window->View().GetMeasureCount();
        state.ResumeTiming();
        window->View().Refresh();
        window->View().DrawTo(screen.Surface());
        state.PauseTiming();
        measured = window->View().GetMeasureCount() - before;
        window.reset();
        state.ResumeTiming();
    }
    state.counters["labels_measured"] = static_cast<double>(measured);
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_TreeScrollFrame(benchmark::State& state) {
    TreeWindow window;
    TreeView& view = window.View();
    Screen screen(view.GetClientSize());
    // An untimed first paint, so that the frames in the loop find the label widths already
    // measured.
    view.DrawTo(screen.Surface());
    uint64_t measured = 0;
    for (auto _ : state) {
        const uint64_t before = view.GetMeasureCount();
        // An answer of 0 is taken as the end of the tree: the view goes back to the top and its
        // first visible row is set to the first item to match. Otherwise the rows are shifted by
        // one to follow the new scroll position.
        if (view.ApplyScrollCode(wxVERTICAL, TreeView::kLineDown, 0) == 0) {
            view.ApplyScrollCode(wxVERTICAL, TreeView::kTop, 0);
            view.SetFirstVisible(window.Control().GetFirstItem());
        } else {
            view.ScrollRows(-1);
        }
        view.DrawTo(screen.Surface());
        measured = view.GetMeasureCount() - before;
    }
    state.counters["labels_measured"] = static_cast<double>(measured);
    state.counters["peak_MB"] = PeakMegabytes();
}

// The count is fixed because each iteration builds 10,000 nodes off the clock; a count chosen from
// the timed part alone could repeat that setup many times. Scroll frames reuse one window, so
// theirs is left to the library.
BENCHMARK(BM_TreeLayoutAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TreeScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// The windows need a running wxWidgets application, which the destructor above also relies on to
// pump events, so the shared GUI runner takes the place of the plain benchmark main.
int main(int argc, char** argv) {
    return GuiBench::RunBenchmarks(argc, argv, "tree_view_bench", VORLA_SOURCE_DIR);
}
