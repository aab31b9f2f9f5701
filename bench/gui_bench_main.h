#pragma once

// The main function of a benchmark that draws into real windows: without a display it runs
// itself again under a private one, then starts the toolkit around the benchmarks.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GuiBench {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// `name` is the program's, for its messages; `sourceDir` holds scripts/run-with-display. The
// benchmarks report to `reporter` (the console's when null); `after` then runs before the
// toolkit ends (a summary of the figures, the release of windows and documents). `makeApp`
// gives the application object, a bare one when empty (the program's own where the benchmarks
// run in its main window).
inline int RunBenchmarks(int argc, char** argv, const char* name, const char* sourceDir,
                         benchmark::BenchmarkReporter* reporter = nullptr,
                         const std::function<void()>& after = {},
                         const std::function<wxApp*()>& makeApp = {}) {
    if (std::getenv("DISPLAY") == nullptr) {
        const std::string script = std::string(sourceDir) + "/scripts/run-with-display";
        std::vector<char*> args = {const_cast<char*>(script.c_str())};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        ::execv(script.c_str(), args.data());
        std::fprintf(stderr, "%s: no display and no %s\n", name, script.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    // The toolkit owns its application object and deletes it at clean-up.
    wxApp::SetInstance(makeApp ? makeApp() : std::make_unique<BenchApp>().release());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "%s: the GUI toolkit could not start\n", name);
        return 1;
    }
    // The toolkit's debug notes (a window asked for the pointer before it was mapped) would
    // bury the table.
    wxLog::SetLogLevel(wxLOG_Warning);
    if (reporter != nullptr)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    if (after)
        after();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

}  // namespace GuiBench
