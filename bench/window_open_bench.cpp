// The program's window on large documents beside mupdf's viewer: from the start of each
// program to its first page drawn (black text inside the middle of its window, read back with
// ImageMagick's import), and the resident memory then, over a 615-page manual with 9,384 links
// and the same merged sixteen times by qpdf (9,840 pages, 150,144 links whose named
// destinations the merge dropped), and the memory after a hundred Page Downs through the
// manual. Runs are interleaved pairs; the table gives their medians.
// Both programs get a home of their own. Without a display it runs itself again under the
// tests' private X server.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/gui_bench_main.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kManual = "/usr/share/doc/texlive-doc/latex/memoir/memman.pdf";
constexpr int kPairs = 5;
constexpr int kMerged = 16;

Core::Testing::ScratchFolder& Scratch() {
    static Core::Testing::ScratchFolder scratch;
    return scratch;
}

// The manual merged from distinct copies, so that every page keeps objects of its own.
const fs::path& MergedManual() {
    static const fs::path merged = [] {
        const fs::path out = Scratch() / "manual-x16.pdf";
        std::vector<std::string> command = {"qpdf", "--empty", "--pages"};
        for (int i = 0; i < kMerged; ++i) {
            const fs::path copy = Scratch() / ("copy-" + std::to_string(i) + ".pdf");
            fs::copy_file(kManual, copy, fs::copy_options::overwrite_existing);
            command.push_back(copy.string());
        }
        command.push_back("--");
        command.push_back(out.string());
        BenchPrograms::RunChecked(command);
        return out;
    }();
    return merged;
}

// A home, configuration and runtime folder for the programs: no prompt to become the default
// PDF program, no other instance to hand the file to.
std::vector<std::string> Environment() {
    const fs::path home = Scratch() / "home";
    fs::create_directories(home / "config" / "Vorla");
    fs::create_directories(home / "data");
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(home / "config" / "Vorla" / "user.reg")
        << "Vorla settings 1\n[Software\\Vorla Office Vovodoz\\Settings]\n"
           "\"ShowAssociationDialog\"=4:00000000\n";
    std::vector<std::string> env = {
        "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
        "XDG_DATA_HOME=" + (home / "data").string(), "XDG_RUNTIME_DIR=" + (home / "run").string()};
    for (const char* keep : {"DISPLAY", "PATH", "XAUTHORITY"}) {
        if (const char* value = std::getenv(keep))
            env.push_back(std::string(keep) + "=" + value);
    }
    return env;
}

pid_t Spawn(std::vector<std::string> arguments) {
    std::vector<std::string> environment = Environment();
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return 0;
    return pid;
}

std::string Output(const std::vector<std::string>& command) {
    const fs::path out = Scratch() / "out.txt";
    BenchPrograms::Run(command, out);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Whether the middle of the window holds black (the page's text).
// The window's width and height, as xdotool reads them.
std::pair<int, int> WindowSize(const std::string& window) {
    const std::string geometry = Output({"xdotool", "getwindowgeometry", "--shell", window});
    const auto value = [&geometry](const std::string& key) {
        const size_t at = geometry.find(key + "=");
        return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + key.size() + 1);
    };
    return {value("WIDTH"), value("HEIGHT")};
}

bool PageDrawn(const std::string& window) {
    const auto [width, height] = WindowSize(window);
    if (width < 100 || height < 100)
        return false;
    const std::string crop = std::to_string(width * 2 / 5) + "x" + std::to_string(height / 2) +
                             "+" + std::to_string(width * 3 / 10) + "+" +
                             std::to_string(height / 4);
    const std::string minimum = Output({"import", "-window", window, "-crop", crop, "+repage",
                                        "-colorspace", "gray", "-format", "%[fx:minima]", "info:"});
    return !minimum.empty() && std::atof(minimum.c_str()) < 0.15;
}

double ResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

struct Sample {
    double seconds = 0.0;
    double mebibytes = 0.0;
};

// A program started and its window, once its first page is drawn.
struct Started {
    pid_t pid = 0;
    std::string window;
    bool drawn = false;
};

// One start of a program to its first page drawn; `search` finds its window. The program runs
// on: the caller ends it (Stop).
Started StartAndDraw(const std::vector<std::string>& command,
                     const std::vector<std::string>& search, Sample& sample) {
    Started started;
    const Clock::time_point start = Clock::now();
    started.pid = Spawn(command);
    if (started.pid <= 0)
        return started;
    // Polled here: the search's own --sync waits half a second between its looks.
    std::vector<std::string> find = {"xdotool", "search", "--onlyvisible"};
    for (const std::string& word : search)
        find.push_back(word == "{pid}" ? std::to_string(started.pid) : word);
    const Clock::time_point deadline = start + std::chrono::seconds(60);
    std::string& window = started.window;
    while (window.empty() && Clock::now() < deadline) {
        window = Output(find);
        window = window.substr(0, window.find('\n'));
        if (window.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    while (!window.empty() && Clock::now() < deadline && !(started.drawn = PageDrawn(window)))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    sample.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    sample.mebibytes = ResidentMiB(started.pid);
    return started;
}

void Stop(const Started& started) {
    if (started.pid <= 0)
        return;
    ::kill(started.pid, SIGTERM);
    ::waitpid(started.pid, nullptr, 0);
}

bool Measure(const std::vector<std::string>& command, const std::vector<std::string>& search,
             Sample& sample) {
    const Started started = StartAndDraw(command, search, sample);
    Stop(started);
    return started.drawn;
}

using BenchPrograms::Median;

void OpenBesideMupdf(benchmark::State& state, const fs::path& file) {
    const std::vector<std::string> ours = {std::string(VORLA_BINARY_DIR) + "/app/vorla-pdf",
                                           file.string()};
    const std::vector<std::string> theirs = {"mupdf", file.string()};
    for (auto _ : state) {
        std::vector<double> ourTimes, theirTimes, ourMemory, theirMemory;
        for (int pair = 0; pair < kPairs; ++pair) {
            Sample a, b;
            if (!Measure(ours, {"--pid", "{pid}"}, a) ||
                !Measure(theirs, {"--class", "MuPDF"}, b)) {
                state.SkipWithError("a program drew no page");
                return;
            }
            ourTimes.push_back(a.seconds);
            ourMemory.push_back(a.mebibytes);
            theirTimes.push_back(b.seconds);
            theirMemory.push_back(b.mebibytes);
        }
        state.SetIterationTime(Median(ourTimes));
        state.counters["ours_s"] = Median(ourTimes);
        state.counters["mupdf_s"] = Median(theirTimes);
        state.counters["ratio"] = Median(ourTimes) / Median(theirTimes);
        state.counters["ours_MiB"] = Median(ourMemory);
        state.counters["mupdf_MiB"] = Median(theirMemory);
    }
}

void BM_Open615PageManual(benchmark::State& state) {
    OpenBesideMupdf(state, kManual);
}
BENCHMARK(BM_Open615PageManual)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Open9840PageMerge(benchmark::State& state) {
    OpenBesideMupdf(state, MergedManual());
}
BENCHMARK(BM_Open9840PageMerge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// What the middle of the window shows, as a signature of its pixels.
std::string Shown(const std::string& window) {
    return Output({"import", "-window", window, "-gravity", "center", "-crop", "50%x50%+0+0",
                   "+repage", "-format", "%#", "info:"});
}

// The program's resident memory once its first page is drawn and after `pages` Page Downs, each
// waited for until the window shows something else (or a few seconds pass: a page may look like
// the one before).
bool PageThrough(const std::vector<std::string>& command, const std::vector<std::string>& search,
                 int pages, double& first, double& after, int& changed) {
    Sample sample;
    const Started started = StartAndDraw(command, search, sample);
    if (!started.drawn) {
        Stop(started);
        return false;
    }
    // Keys go to the focused window through the X test extension: sent to a window directly,
    // the toolkit ignores them. A click in the middle of the page gives it the focus.
    BenchPrograms::Run({"xdotool", "windowactivate", "--sync", started.window},
                       Scratch() / "activate.txt");
    const auto [width, height] = WindowSize(started.window);
    BenchPrograms::Run({"xdotool", "mousemove", "--window", started.window,
                        std::to_string(width / 2), std::to_string(height / 2), "click", "1"},
                       Scratch() / "click.txt");
    first = ResidentMiB(started.pid);
    for (int page = 0; page < pages; ++page) {
        const std::string before = Shown(started.window);
        BenchPrograms::Run({"xdotool", "key", "Next"}, Scratch() / "key.txt");
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
        bool same = true;
        while (Clock::now() < deadline && (same = Shown(started.window) == before))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        changed += same ? 0 : 1;
    }
    after = ResidentMiB(started.pid);
    Stop(started);
    return true;
}

// Memory after the first page and after a hundred Page Downs through the manual, ours beside
// mupdf's viewer, medians of interleaved pairs.
void BM_MemoryAfter100PagesOfManual(benchmark::State& state) {
    constexpr int kPages = 100;
    constexpr int kPagingPairs = 3;
    const std::vector<std::string> ours = {std::string(VORLA_BINARY_DIR) + "/app/vorla-pdf",
                                           kManual.string()};
    const std::vector<std::string> theirs = {"mupdf", kManual.string()};
    for (auto _ : state) {
        std::vector<double> ourFirst, ourAfter, theirFirst, theirAfter;
        // Page Downs after which the window showed something else, over all runs.
        int ourChanges = 0, theirChanges = 0;
        for (int pair = 0; pair < kPagingPairs; ++pair) {
            double a = 0, b = 0, c = 0, d = 0;
            if (!PageThrough(ours, {"--pid", "{pid}"}, kPages, a, b, ourChanges) ||
                !PageThrough(theirs, {"--class", "MuPDF"}, kPages, c, d, theirChanges)) {
                state.SkipWithError("a program drew no page");
                return;
            }
            ourFirst.push_back(a);
            ourAfter.push_back(b);
            theirFirst.push_back(c);
            theirAfter.push_back(d);
        }
        state.SetIterationTime(1.0);
        state.counters["ours_first_MiB"] = Median(ourFirst);
        state.counters["ours_after100_MiB"] = Median(ourAfter);
        state.counters["ours_growth"] = Median(ourAfter) / Median(ourFirst);
        state.counters["mupdf_first_MiB"] = Median(theirFirst);
        state.counters["mupdf_after100_MiB"] = Median(theirAfter);
        state.counters["mupdf_growth"] = Median(theirAfter) / Median(theirFirst);
        state.counters["ours_pages_changed"] = ourChanges / kPagingPairs;
        state.counters["mupdf_pages_changed"] = theirChanges / kPagingPairs;
    }
}
BENCHMARK(BM_MemoryAfter100PagesOfManual)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!fs::exists(kManual)) {
        std::fprintf(stderr, "window_open_bench: %s is not installed\n", kManual.c_str());
        return 0;
    }
    return GuiBench::RunBenchmarks(argc, argv, "window_open_bench", VORLA_SOURCE_DIR);
}
