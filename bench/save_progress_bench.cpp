// The engine document's save of the large sample file, once with a plain save context and once
// as the progress dialog's job with a listener attached to its model and future (every stage
// operation then raises an event that the listener handles). The aim: the listener costs no more
// than a few percent.
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>

#include "app/document/progress_jobs/save_job.h"
#include "bench/large_sample.h"
#include "engine/document/model/document.h"
#include "engine/document/structure/file_info.h"

namespace {

namespace fs = std::filesystem;

class Document final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
    void SetModified() override {}
};

// Reads the model as the progress bar does on every change.
class Listener : public ObserverGUI::Events::ChangeListener<ObserverGUI::ProgressModel>,
                 public ObserverGUI::Events::PropertyChangeListener<ObserverGUI::Future> {
public:
    void StateChanged(ObserverGUI::Events::ChangeEvent<ObserverGUI::ProgressModel>& e) override {
        percent += e.GetSource()->GetProgress();
    }
    void PropertyChange(ObserverGUI::Events::PropertyChangeEvent<ObserverGUI::Future>&) override {
        ++ends;
    }
    std::atomic<long> percent{0};
    int ends = 0;
};

void Save(benchmark::State& state, bool listened) {
    const fs::path source = LargeSample::LargeFile();
    const fs::path target = LargeSample::Folder() / "save-progress-out.pdf";
    for (auto _ : state) {
        state.PauseTiming();
        Document document;
        document.Load(source, Core::FileInfoDefaults{});
        state.ResumeTiming();
        if (listened) {
            ObserverGUI::SaveJob job;
            Listener listener;
            job.AddChangeListener(listener);
            job.AddPropertyChangeListener(listener);
            job.Reset();
            document.SaveAs(target, false, false, job, Core::FileInfoDefaults{});
            job.Finish();
            benchmark::DoNotOptimize(listener.percent.load());
        } else {
            SaveContext context;
            document.SaveAs(target, false, false, context, Core::FileInfoDefaults{});
        }
    }
    fs::remove(target);
}

void BM_SavePlain(benchmark::State& state) {
    Save(state, false);
}
void BM_SaveWithListener(benchmark::State& state) {
    Save(state, true);
}

BENCHMARK(BM_SavePlain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveWithListener)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
