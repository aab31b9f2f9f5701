// The program's window on large documents beside mupdf's viewer: from the start of each
// program to its first page drawn (black text inside the middle of its window, read back with
// ImageMagick's import), and the resident memory then, over a 615-page manual with 9,384 links
// and the same merged sixteen times by qpdf (9,840 pages, 150,144 links whose named
// destinations the merge dropped), the memory after a hundred Page Downs through the manual,
// and after a hundred Finds of a word on one late page of it ("inoperative", page 541), each
// followed by Home, in one window. Runs are interleaved pairs; the table gives their medians.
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
#include <functional>
#include <memory>
#include <set>
#include <sstream>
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

// The window's width and height, as xdotool reads them.
std::pair<int, int> WindowSize(const std::string& window) {
    const std::string geometry = Output({"xdotool", "getwindowgeometry", "--shell", window});
    const auto value = [&geometry](const std::string& key) {
        const size_t at = geometry.find(key + "=");
        return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + key.size() + 1);
    };
    return {value("WIDTH"), value("HEIGHT")};
}

// Whether the middle of the window holds black (the page's text).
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

// The program's resident memory now, or at most so far with "VmHWM:"; 0 once it has ended.
double ResidentMiB(pid_t pid, const std::string& field = "VmRSS:") {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(field.size())) / 1024.0;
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
    // The first window of a size to hold a page: the program may map a small one of its own
    // for a moment before its frame.
    while (window.empty() && Clock::now() < deadline) {
        std::istringstream found(Output(find));
        for (std::string line; window.empty() && std::getline(found, line);) {
            const auto [width, height] = WindowSize(line);
            if (width >= 100 && height >= 100)
                window = line;
        }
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
    // Bounded: import waits on and on for a window whose program was ended from outside.
    return Output({"timeout", "20", "import", "-window", window, "-gravity", "center", "-crop",
                   "50%x50%+0+0", "+repage", "-format", "%#", "info:"});
}

// Resident memory of interleaved runs, ours and mupdf's, after the first step of a use and after
// the last.
struct GrowthRuns {
    std::vector<double> ourFirst, ourAfter, theirFirst, theirAfter;
};

// Their medians and how much each program grew, as the row's counters.
void ReportGrowth(benchmark::State& state, const GrowthRuns& runs) {
    state.counters["ours_first_MiB"] = Median(runs.ourFirst);
    state.counters["ours_after100_MiB"] = Median(runs.ourAfter);
    state.counters["ours_growth"] = Median(runs.ourAfter) / Median(runs.ourFirst);
    state.counters["mupdf_first_MiB"] = Median(runs.theirFirst);
    state.counters["mupdf_after100_MiB"] = Median(runs.theirAfter);
    state.counters["mupdf_growth"] = Median(runs.theirAfter) / Median(runs.theirFirst);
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
        GrowthRuns runs;
        // Page Downs after which the window showed something else, over all runs.
        int ourChanges = 0, theirChanges = 0;
        for (int pair = 0; pair < kPagingPairs; ++pair) {
            double a = 0, b = 0, c = 0, d = 0;
            if (!PageThrough(ours, {"--pid", "{pid}"}, kPages, a, b, ourChanges) ||
                !PageThrough(theirs, {"--class", "MuPDF"}, kPages, c, d, theirChanges)) {
                state.SkipWithError("a program drew no page");
                return;
            }
            runs.ourFirst.push_back(a);
            runs.ourAfter.push_back(b);
            runs.theirFirst.push_back(c);
            runs.theirAfter.push_back(d);
        }
        state.SetIterationTime(1.0);
        ReportGrowth(state, runs);
        state.counters["ours_pages_changed"] = ourChanges / kPagingPairs;
        state.counters["mupdf_pages_changed"] = theirChanges / kPagingPairs;
    }
}
BENCHMARK(BM_MemoryAfter100PagesOfManual)->UseManualTime()->Iterations(1);

// The pixels of one row of the window, as red, green and blue bytes.
std::string RowPixels(const std::string& window, int width, int y) {
    const fs::path out = Scratch() / "row.rgb";
    BenchPrograms::Run({"timeout", "20", "import", "-window", window, "-crop",
                        std::to_string(width) + "x1+0+" + std::to_string(y), "+repage", "-depth",
                        "8", "rgb:" + out.string()});
    std::ifstream in(out, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

// The middle of the first run of at least `length` pixels from `from` on, walking by `step`,
// that `wanted` accepts (red, green, blue); -1 when there is none.
int FindRun(const std::string& row, int from, int step, int length,
            const std::function<bool(int, int, int)>& wanted) {
    const int pixels = static_cast<int>(row.size() / 3);
    int start = -1;
    for (int x = from; x >= 0 && x < pixels; x += step) {
        const auto channel = [&](int c) { return static_cast<unsigned char>(row[x * 3 + c]); };
        if (!wanted(channel(0), channel(1), channel(2))) {
            start = -1;
            continue;
        }
        if (start < 0)
            start = x;
        if ((x - start) * step + 1 >= length)
            return (start + x) / 2;
    }
    return -1;
}

// One program's steps for the Find cycles: `find` searches the window for a word and shows its
// hit, `home` goes back to the first page. Both only press keys and click: the caller waits for
// the window to show the result.
struct FindSteps {
    std::function<bool(const Started&, const std::string&)> find;
    std::function<bool(const Started&)> home;
};

// Our window: the word typed into the status bar's find box (its first white box from the left,
// at the bottom of the window) and Return; Home with the view focused by a click on its
// background beside the page, where no link lies.
FindSteps OurFindSteps() {
    auto box = std::make_shared<std::pair<int, int>>(-1, -1);
    auto background = std::make_shared<std::pair<int, int>>(-1, -1);
    FindSteps steps;
    steps.find = [box](const Started& started, const std::string& word) {
        if (box->first < 0) {
            const auto [width, height] = WindowSize(started.window);
            for (int y = height - 6; y > height - 40 && box->first < 0; y -= 2) {
                box->first = FindRun(RowPixels(started.window, width, y), 0, 1, 40,
                                     [](int r, int g, int b) { return r + g + b == 3 * 255; });
                box->second = y;
            }
            if (box->first < 0)
                return false;
        }
        BenchPrograms::Run(
            {"xdotool", "mousemove", "--window", started.window, std::to_string(box->first),
             std::to_string(box->second), "click", "1", "key", "ctrl+a", "type", word},
            Scratch() / "type.txt");
        BenchPrograms::Run({"xdotool", "key", "Return"}, Scratch() / "key.txt");
        return true;
    };
    steps.home = [background](const Started& started) {
        if (background->first < 0) {
            // Left of the middle of the page, the view's light blue background.
            const auto [width, height] = WindowSize(started.window);
            background->second = height / 2;
            background->first =
                FindRun(RowPixels(started.window, width, background->second), width / 2, -1, 20,
                        [](int r, int, int b) { return b > 200 && b - r > 20; });
            if (background->first < 0)
                return false;
        }
        BenchPrograms::Run(
            {"xdotool", "mousemove", "--window", started.window, std::to_string(background->first),
             std::to_string(background->second), "click", "1", "key", "Home"},
            Scratch() / "key.txt");
        return true;
    };
    return steps;
}

// mupdf's viewer: "/" asks for the word, Return searches it; "g" goes to the first page.
FindSteps MupdfFindSteps() {
    FindSteps steps;
    steps.find = [](const Started&, const std::string& word) {
        BenchPrograms::Run({"xdotool", "key", "slash", "type", word}, Scratch() / "type.txt");
        BenchPrograms::Run({"xdotool", "key", "Return"}, Scratch() / "key.txt");
        return true;
    };
    steps.home = [](const Started&) {
        BenchPrograms::Run({"xdotool", "key", "g"}, Scratch() / "key.txt");
        return true;
    };
    return steps;
}

// What a window shows at one step: a blinking caret makes it two pictures or more.
using Pictures = std::set<std::string>;

// Waits until the window shows one of `wanted`; when none is known yet (the first cycle), until
// it shows something not in `before` and then nothing new for two seconds (a page first shown
// may be drawn again once its raster is ready): what it showed from that change on becomes
// `wanted`.
bool ShowsWithin(const std::string& window, const Pictures& before, Pictures& wanted) {
    const Clock::time_point deadline =
        Clock::now() + std::chrono::seconds(wanted.empty() ? 30 : 10);
    if (!wanted.empty()) {
        while (Clock::now() < deadline) {
            if (wanted.count(Shown(window)) > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    Pictures seen;
    Clock::time_point since = Clock::now();
    while (Clock::now() < deadline) {
        const std::string now = Shown(window);
        if ((!seen.empty() || before.count(now) == 0) && seen.insert(now).second)
            since = Clock::now();
        if (!seen.empty() && Clock::now() - since > std::chrono::seconds(2)) {
            wanted = std::move(seen);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

struct FindCycles {
    double first = 0.0;  // MiB after the first Find and Home
    double after = 0.0;  // MiB after the last
    double peak = 0.0;   // MiB at most, a search under way included
    int shown = 0;       // cycles whose hit and first page the window showed as in the first
};

// The program's resident memory after one Find of `word` and Home, and after `cycles` of them in
// all, in one window. Gives what went wrong, empty when nothing did.
std::string FindAndHome(const std::vector<std::string>& command,
                        const std::vector<std::string>& search, const FindSteps& steps,
                        const std::string& word, int cycles, FindCycles& result) {
    Sample sample;
    const Started started = StartAndDraw(command, search, sample);
    std::string problem = started.drawn ? "" : "drew no page";
    if (problem.empty()) {
        BenchPrograms::Run({"xdotool", "windowactivate", "--sync", started.window},
                           Scratch() / "activate.txt");
    }
    const Pictures opened = {Shown(started.window)};
    Pictures hit, home;
    for (int cycle = 0; problem.empty() && cycle < cycles; ++cycle) {
        if (!steps.find(started, word)) {
            problem = "shows no find box";
            break;
        }
        const bool found = ShowsWithin(started.window, cycle == 0 ? opened : home, hit);
        if (!steps.home(started)) {
            problem = "shows no background beside the page";
            break;
        }
        const bool back = ShowsWithin(started.window, hit, home);
        // The first cycle sets what the others must show.
        if (cycle == 0 && !found)
            problem = "showed no hit";
        else if (cycle == 0 && !back)
            problem = "did not show its first page again";
        result.shown += found && back ? 1 : 0;
        if (cycle == 0)
            result.first = ResidentMiB(started.pid);
        // A program that ended on the way (not yet waited for) has no memory left to read.
        if (ResidentMiB(started.pid) <= 0.0)
            problem = "ended in cycle " + std::to_string(cycle + 1);
    }
    result.after = ResidentMiB(started.pid);
    result.peak = ResidentMiB(started.pid, "VmHWM:");
    Stop(started);
    return problem;
}

// Memory after the first Find of a rare word of the manual and Home, and after a hundred of
// them, ours beside mupdf's viewer, medians of interleaved pairs.
void BM_MemoryAfter100FindsInManual(benchmark::State& state) {
    constexpr int kCycles = 100;
    constexpr int kFindPairs = 3;
    const std::string word = "inoperative";
    const std::vector<std::string> ours = {std::string(VORLA_BINARY_DIR) + "/app/vorla-pdf",
                                           kManual.string()};
    const std::vector<std::string> theirs = {"mupdf", kManual.string()};
    for (auto _ : state) {
        GrowthRuns runs;
        int ourShown = 0, theirShown = 0;
        std::vector<double> ourPeaks, theirPeaks;
        for (int pair = 0, attempts = 0; pair < kFindPairs; ++pair) {
            FindCycles a, b;
            std::string problem =
                FindAndHome(ours, {"--pid", "{pid}"}, OurFindSteps(), word, kCycles, a);
            if (!problem.empty()) {
                problem = "ours " + problem;
            } else if (problem = FindAndHome(theirs, {"--class", "MuPDF"}, MupdfFindSteps(), word,
                                             kCycles, b);
                       !problem.empty()) {
                problem = "mupdf " + problem;
            }
            // Another user's clean-up on a shared machine may end a program by its name: the
            // pair runs again, a few times at most.
            if (problem.find(" ended in cycle ") != std::string::npos && ++attempts < 4) {
                std::fprintf(stderr, "window_open_bench: %s, the pair runs again\n",
                             problem.c_str());
                --pair;
                continue;
            }
            if (!problem.empty()) {
                // What the screen showed, kept beyond the scratch folder, for the reason.
                const fs::path shot = fs::temp_directory_path() / "window_open_bench-failed.png";
                BenchPrograms::Run({"import", "-window", "root", shot.string()});
                std::fprintf(stderr, "window_open_bench: the screen then: %s\n", shot.c_str());
                state.SkipWithError(problem.c_str());
                return;
            }
            // Each pair as it ends: a long row.
            std::fprintf(stderr,
                         "window_open_bench: Find cycles, pair %d: ours %.1f -> %.1f MiB (peak "
                         "%.1f, %d of %d shown), mupdf %.1f -> %.1f MiB (peak %.1f, %d shown)\n",
                         pair + 1, a.first, a.after, a.peak, a.shown, kCycles, b.first, b.after,
                         b.peak, b.shown);
            runs.ourFirst.push_back(a.first);
            runs.ourAfter.push_back(a.after);
            runs.theirFirst.push_back(b.first);
            runs.theirAfter.push_back(b.after);
            ourPeaks.push_back(a.peak);
            theirPeaks.push_back(b.peak);
            ourShown += a.shown;
            theirShown += b.shown;
        }
        state.SetIterationTime(1.0);
        ReportGrowth(state, runs);
        state.counters["ours_peak_MiB"] = Median(ourPeaks);
        state.counters["mupdf_peak_MiB"] = Median(theirPeaks);
        state.counters["ours_cycles_shown"] = ourShown / kFindPairs;
        state.counters["mupdf_cycles_shown"] = theirShown / kFindPairs;
    }
    state.SetLabel("aim: ours_growth <= 1.3");
}
BENCHMARK(BM_MemoryAfter100FindsInManual)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!fs::exists(kManual)) {
        std::fprintf(stderr, "window_open_bench: %s is not installed\n", kManual.c_str());
        return 0;
    }
    return GuiBench::RunBenchmarks(argc, argv, "window_open_bench", VORLA_SOURCE_DIR);
}
