// Typing into a form's text field: 200 keys into a 5,000-character multi-line field whose
// Keystroke script runs for every key, through the view's text widget (OnChar to the laid-out
// appearance, a windowless view), beside the engine's own edit of the same keys without the
// widget and its script ("widget_us_per_key", "engine_edit_us_per_key", and "gui_share", the
// widget layer's part of a key) and pdfcore appearances --type of the same keys ("pdfcore_ms", its
// start, load and save included, and "pdfcore_peak_mb"). "peak_mb" is this process's peak memory.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "app/annotations/form_widget_test_session.h"
#include "app/annotations/gui_text_widget_annotation.h"
#include "bench/bench_programs.h"
#include "engine/forms/text_widget_annotation.h"

namespace {

constexpr int kKeys = 200;

double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

std::string Spec() {
    std::string value;
    while (value.size() < 5000)
        value += "lorem ipsum dolor sit amet ";
    value.resize(5000);
    return R"({"fields": ["big"], "flags": {"big": 4096}, "heights": {"big": 400}, "maxlen": {"big": 20000},
               "keystroke": {"big": "event.rc = true;"}, "values": {"big": ")" +
           value + R"("}})";
}

void BM_WidgetTyping(benchmark::State& state) {
    FormWidgetTesting::Session session(Spec());
    auto* widget = dynamic_cast<GUITextWidgetAnnotation*>(session.Widget("big"));
    if (widget == nullptr) {
        state.SkipWithError("no text field");
        return;
    }
    auto* text = dynamic_cast<Core::TextWidgetAnnotation*>(widget->GetWidget().get());
    session.Widgets().SetFocusedWidget(widget);
    state.counters["field_chars"] = static_cast<double>(text->GetLength());
    double editSeconds = 0;
    double widgetSeconds = 0;
    for (auto _ : state) {
        const auto typed = std::chrono::steady_clock::now();
        for (int i = 0; i < kKeys; ++i) {
            session.Widgets().OnChar(i % 10 == 9 ? u' ' : u'x');
            // The appearance as the next paint builds it.
            benchmark::DoNotOptimize(text->GetTextObject());
        }
        widgetSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - typed).count();
        // The engine's own edit of the same keys, for the widget layer's share.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kKeys; ++i) {
            text->InsertText(std::u16string(1, i % 10 == 9 ? u' ' : u'y'));
            benchmark::DoNotOptimize(text->GetTextObject());
        }
        editSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        text->SetText(session.Field("big")->GetValue());
        text->ClearUndo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
    const auto typedKeys = static_cast<double>(state.iterations() * kKeys);
    state.counters["widget_us_per_key"] = widgetSeconds * 1e6 / typedKeys;
    state.counters["engine_edit_us_per_key"] = editSeconds * 1e6 / typedKeys;
    // The widget layer's part of a key: its Keystroke event, checks and refreshes.
    state.counters["gui_share"] =
        widgetSeconds > 0 ? (widgetSeconds - editSeconds) / widgetSeconds : 0;
    state.counters["peak_mb"] = PeakMegabytes();

    // pdfcore typing the same keys into the saved form.
    const std::filesystem::path form = ScriptTesting::MakeForm(Spec());
    const std::filesystem::path out = session.scratch / "typed.pdf";
    std::string keys;
    for (int i = 0; i < kKeys; ++i)
        keys += i % 10 == 9 ? ' ' : 'x';
    BenchPrograms::Measure measure;
    if (BenchPrograms::RunTimed(
            {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore", "appearances", form.string(),
             out.string(), "--type", "1:1=" + keys},
            session.scratch / "time.txt", measure)) {
        state.counters["pdfcore_ms"] = measure.seconds * 1000.0;
        state.counters["pdfcore_peak_mb"] = measure.peakMegabytes;
    }
}
BENCHMARK(BM_WidgetTyping)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
