// Document scripts: making and binding 100 document contexts (bare, and each running the form
// script library), 100,000 number and date formats through the event cycle, and the
// calculations of a form of 500 calculated fields. Beside ours, node runs the same work in vm
// contexts with stub app, util and event objects (counters "node_ms" for the same count, and
// the heap each context takes in kilobytes, "kb_per_context" for ours, "node_kb_per_context").

#include <benchmark/benchmark.h>

#include <js/GCAPI.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/scripting/runtime/document_host.h"
#include "app/scripting/runtime/document_script_context.h"
#include "app/scripting/runtime/field_events.h"
#include "app/scripting/runtime/script_engine.h"
#include "bench/bench_programs.h"
#include "common/strings/string_helpers.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"

namespace {

// The node script in NodeContexts spells out the same 100 twice, as its loop bound and as its
// divisor, so change both places together or the two counters no longer describe the same work.
constexpr int kContexts = 100;
// Half of these are number formats and half are date formats. The loop of 50000 in the node script
// makes two calls a turn, which comes to the same 100,000.
constexpr int kFormats = 100000;

// The folder is made on first use and shared by all benchmarks here, so a form made by one call is
// still there for the next.
Core::Testing::ScratchFolder& Scratch() {
    static Core::Testing::ScratchFolder scratch;
    return scratch;
}

class BenchDocument final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

// Only the document and the script actions lead anywhere; the view, print and mail calls do
// nothing, so no window is needed. Both pointers are borrowed and must outlive their use.
class BenchHost final : public JSApi::DocumentHost {
public:
    Core::Document* GetScriptDocument() override { return document; }
    std::u16string GetScriptPathName() override { return {}; }
    bool HasScriptView() override { return false; }
    int32_t GetViewPage() override { return 0; }
    void GoToViewPage(uint32_t) override {}
    float GetViewZoom() override { return 0.0f; }
    void SetViewZoom(float) override {}
    void ShowInsertedPage(int32_t) override {}
    // This dereferences context, so the owner has to set that pointer before a script action is
    // run through the host.
    void RunScriptActions(Core::PDFActionTree& actions) override {
        JSApi::RunJavaScriptActions(*context, actions);
    }
    void CloseAfterScript() override {}
    bool IsPrintAllowed() override { return false; }
    void PrintDocument() override {}
    void MailDocument(const std::u16string&, const std::u16string&, const std::u16string&,
                      const std::u16string&, const std::u16string&) override {}
    std::filesystem::path GetEmptyTemplatePath() override { return {}; }

    Core::Document* document = nullptr;
    JSApi::DocumentScriptContext* context = nullptr;
};

// The name alone decides whether a form is reused: a second call with the same name and another
// spec gets the first form back. Give each spec its own file name.
std::filesystem::path MakeForm(const std::string& name, const std::string& spec) {
    const std::filesystem::path path = Scratch() / name;
    if (!std::filesystem::exists(path))
        BenchPrograms::RunChecked({"/usr/bin/python3",
                                   std::string(VORLA_FIXTURES_DIR) + "/../scripting/script_form.py",
                                   path.string(), spec});
    return path;
}

std::string LibraryText() {
    const std::u16string library = JSApi::LoadFormLibrary();
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(library);
    return std::string(bytes.begin(), bytes.end());
}

// Runs a node script that prints "MS KB"; both 0 when node is missing.
void NodeCounters(benchmark::State& state, const std::string& script) {
    // The files are closed at the end of the statement that writes them, because the stream is a
    // temporary, so node reads a complete script.
    const std::filesystem::path file = Scratch() / "node-bench.js";
    const std::filesystem::path out = Scratch() / "node-bench.out";
    std::ofstream(file) << script;
    double ms = 0;
    double kb = 0;
    if (BenchPrograms::Run({"node", "--expose-gc", file.string()}, out) == 0) {
        std::ifstream in(out);
        in >> ms >> kb;
    }
    state.counters["node_ms"] = ms;
    state.counters["node_kb_per_context"] = kb;
}

// Each call of stubs() builds new objects, so no two contexts share an app, util or event. The
// util functions only turn their value into text, which means node's figures hold the library's
// own work but no real printf or date formatting.
const char* kNodeStubs = R"js(
const vm = require('vm');
function stubs() {
  const util = { printf: (f, v) => String(v), printx: (p, s) => s, printd: (f, d) => String(d) };
  const app = { alert: () => 1, beep: () => undefined,
                getString: (a, k) => ({IDS_AM: 'AM', IDS_PM: 'PM', IDS_MONTH_INFO:
                  'January 1 February 2 March 3 April 4 May 5 June 6 July 7 August 8 September 9 October 10 November 11 December 12'})[k] || '' };
  return { app, util, xfa_installed: true, xfa_version: 7, event: { value: '', rc: true } };
}
)js";

std::string NodeContexts(bool withLibrary) {
    std::string script = kNodeStubs;
    if (withLibrary) {
        // The library becomes one JavaScript string literal: quotes and backslashes get a
        // backslash, carriage returns are dropped and a line feed turns into the two characters
        // \n, since a raw line break would end the literal. It is compiled once, and each context
        // then runs the compiled script.
        script += "const library = new vm.Script(" + [] {
            std::string quoted = "\"";
            for (const char c : LibraryText()) {
                if (c == '"' || c == '\\')
                    quoted += '\\';
                if (c == '\r')
                    continue;
                quoted += c == '\n' ? std::string("\\n") : std::string(1, c);
            }
            return quoted + "\"";
        }() + ");\n";
    }
    // Time is taken before the second collection, so that collection is not counted. Nanoseconds
    // over 1e6 give milliseconds, and heap growth is divided by 1024 and by the 100 contexts:
    // 10,240,000 bytes more would print 100 KB each.
    script +=
        "global.gc(); const before = process.memoryUsage().heapUsed;\n"
        "const start = process.hrtime.bigint(); const kept = [];\n"
        "for (let i = 0; i < 100; ++i) { const c = vm.createContext(stubs()); " +
        std::string(withLibrary ? "library.runInContext(c); " : "") +
        "kept.push(c); }\n"
        "const ms = Number(process.hrtime.bigint() - start) / 1e6; global.gc();\n"
        "console.log(ms, (process.memoryUsage().heapUsed - before) / 1024 / 100);\n";
    return script;
}

void Contexts(benchmark::State& state, bool withLibrary) {
    JSApi::CreateGlobalObjects();
    JSContext* cx = JSApi::GetEngine();
    // Loaded once outside the loop and handed to every context by pointer, so reading the text is
    // not part of the measured time.
    const std::u16string library = JSApi::LoadFormLibrary();
    // Declared before the contexts that are given its address, so it outlives them all.
    BenchHost host;
    double kilobytes = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<JSApi::DocumentScriptContext>> contexts;
        // Collecting first removes garbage of earlier work, so that the starting size counts only
        // what is still in use.
        JS_GC(cx);
        const uint32_t before = JS_GetGCParameter(cx, JSGC_BYTES);
        for (int i = 0; i < kContexts; ++i) {
            auto context = std::make_unique<JSApi::DocumentScriptContext>();
            context->Create(&host);
            if (withLibrary)
                context->RunFormLibrary(&library);
            contexts.push_back(std::move(context));
        }
        // The second collection, the reading of the heap and the destruction of the contexts stay
        // out of the time. The contexts must still be alive when the heap is read, hence the clear
        // comes after it.
        state.PauseTiming();
        JS_GC(cx);
        // The new size is made a double before the subtraction, so a heap that shrank gives a
        // negative figure instead of wrapping around. The value is overwritten in each iteration
        // and the last one is reported.
        kilobytes =
            (static_cast<double>(JS_GetGCParameter(cx, JSGC_BYTES)) - before) / 1024.0 / kContexts;
        contexts.clear();
        state.ResumeTiming();
    }
    state.counters["kb_per_context"] = kilobytes;
    NodeCounters(state, NodeContexts(withLibrary));
}

void BM_DocumentContexts(benchmark::State& state) {
    Contexts(state, false);
}
BENCHMARK(BM_DocumentContexts)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DocumentContextsWithLibrary(benchmark::State& state) {
    Contexts(state, true);
}
BENCHMARK(BM_DocumentContextsWithLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

// One form, its context and its events, for the format and calculation runs.
struct FormRun {
    explicit FormRun(const std::filesystem::path& path) {
        // The engine's globals come first, since the context made below lives in that engine. The
        // host also gets both pointers before Create, so that scripts run by the library already
        // find the document.
        JSApi::CreateGlobalObjects();
        document.Load(path, Core::FileInfoDefaults{});
        // The returned managers are dropped; the calls are made for their effect on each page,
        // before the script context exists.
        for (int32_t page = 0; page < document.GetPageCount(); ++page)
            document.GetPageRepository().Find(page)->GetAnnotationsManager();
        host.document = &document;
        host.context = &context;
        context.Create(&host);
        context.RunFormLibrary();
    }
    // The workers stop before any member is destroyed. The members then go in reverse order,
    // context, host, document, so the pointers held by the host and the context never outlast
    // their targets.
    ~FormRun() { document.StopPageWorkers(); }
    BenchDocument document;
    BenchHost host;
    JSApi::DocumentScriptContext context;
};

void BM_FormatsThroughTheEventCycle(benchmark::State& state) {
    FormRun run(MakeForm("formats.pdf", R"js({"fields": ["number", "date"],
        "format": {"number": "AFNumber_Format(2, 0, 0, 0, \"\", false)",
                   "date": "AFDate_FormatEx(\"mm/dd/yy\")"}})js"));
    // Actions raised by an event go back through the host, which runs them in this form's own
    // context. The lambda holds run by reference, so run has to be declared before events.
    JSApi::FieldEvents events(
        run.context, [&run](Core::PDFActionTree& actions) { run.host.RunScriptActions(actions); });
    const auto form = run.document.GetAcroForm();
    const auto number = form->FindField("number");
    const auto date = form->FindField("date");
    // The fields and their format actions are looked up before the loop, which leaves only the
    // event cycle itself in the measured time.
    auto* numberFormat =
        number->GetAdditionalActions().GetTree(Core::FormFieldActions::kFormat).get();
    auto* dateFormat = date->GetAdditionalActions().GetTree(Core::FormFieldActions::kFormat).get();
    for (auto _ : state) {
        for (int i = 0; i < kFormats / 2; ++i) {
            benchmark::DoNotOptimize(events.Format(number, numberFormat, u"1234.5"));
            benchmark::DoNotOptimize(events.Format(date, dateFormat, u"12/31/05"));
        }
    }
    std::string script = kNodeStubs;
    // The library is passed as a file, argv[2] being the first argument after the script's name.
    // Every call gets a new event object, so each format starts from the same unformatted value.
    // The 0 printed at the end only fills the place of the memory figure.
    script +=
        "const library = require('fs').readFileSync(process.argv[2], 'utf8');\n"
        "const c = vm.createContext(stubs()); vm.runInContext(library, c);\n"
        "const start = process.hrtime.bigint();\n"
        "vm.runInContext('for (var i = 0; i < 50000; ++i) { event = {value: \"1234.5\", "
        "rc: true}; AFNumber_Format(2, 0, 0, 0, \"\", false); event = {value: "
        "\"12/31/05\", rc: true}; AFDate_FormatEx(\"mm/dd/yy\"); }', c);\n"
        "console.log(Number(process.hrtime.bigint() - start) / 1e6, 0);\n";
    const std::filesystem::path file = Scratch() / "node-format.js";
    const std::filesystem::path library = Scratch() / "library.js";
    const std::filesystem::path out = Scratch() / "node-format.out";
    std::ofstream(file) << script;
    std::ofstream(library) << LibraryText();
    // Stays 0 when node cannot be run, so a zero counter means that there is no comparison.
    double ms = 0;
    if (BenchPrograms::Run({"node", file.string(), library.string()}, out) == 0)
        std::ifstream(out) >> ms;
    state.counters["node_ms"] = ms;
}
BENCHMARK(BM_FormatsThroughTheEventCycle)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CalculateFields500(benchmark::State& state) {
    // Builds JSON with fields f0 to f499, a script for each and the calculation order. For i = 3
    // the script is "event.value = 3 * 2". No script reads another field, so the time is mostly
    // that of running 500 events and storing their values.
    std::ostringstream spec;
    spec << "{\"fields\": [";
    for (int i = 0; i < 500; ++i)
        spec << (i > 0 ? ", " : "") << "\"f" << i << "\"";
    spec << "], \"calculate\": {";
    for (int i = 0; i < 500; ++i)
        spec << (i > 0 ? ", " : "") << "\"f" << i << "\": \"event.value = " << i << " * 2\"";
    spec << "}, \"order\": [";
    for (int i = 0; i < 500; ++i)
        spec << (i > 0 ? ", " : "") << "\"f" << i << "\"";
    spec << "]}";
    // Making and loading the form and running the library happen here, before the timed loop.
    FormRun run(MakeForm("calculate-500.pdf", spec.str()));
    JSApi::FieldEvents events(
        run.context, [&run](Core::PDFActionTree& actions) { run.host.RunScriptActions(actions); });
    for (auto _ : state)
        events.CalculateFields(*run.document.GetAcroForm());
}
BENCHMARK(BM_CalculateFields500)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
BENCHMARK_MAIN();
