#pragma once

// Benchmark support: the program and its peers started as a user starts them, each with a home of
// its own, and what their windows show, read back with xdotool and ImageMagick: when a page is
// drawn, a signature of the window's middle, the resident memory, and the steps of a Find in our
// window and in mupdf's viewer.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
#include "tests/support/test_scratch_folder.h"

namespace ProgramWindows {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The benchmark's scratch folder, one for the process.
inline Core::Testing::ScratchFolder& Scratch() {
    static Core::Testing::ScratchFolder scratch;
    return scratch;
}

// A home, configuration and runtime folder for the programs: no prompt to become the default
// PDF program, no other instance to hand the file to.
inline std::vector<std::string> Environment() {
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

inline pid_t Spawn(std::vector<std::string> arguments) {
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

inline std::string Output(const std::vector<std::string>& command) {
    const fs::path out = Scratch() / "out.txt";
    BenchPrograms::Run(command, out);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The window's width and height, as xdotool reads them.
inline std::pair<int, int> WindowSize(const std::string& window) {
    const std::string geometry = Output({"xdotool", "getwindowgeometry", "--shell", window});
    const auto value = [&geometry](const std::string& key) {
        const size_t at = geometry.find(key + "=");
        return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + key.size() + 1);
    };
    return {value("WIDTH"), value("HEIGHT")};
}

// Whether the middle of the window holds black (the page's text).
inline bool PageDrawn(const std::string& window) {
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
inline double ResidentMiB(pid_t pid, const std::string& field = "VmRSS:") {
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
inline Started StartAndDraw(const std::vector<std::string>& command,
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

inline void Stop(const Started& started) {
    if (started.pid <= 0)
        return;
    ::kill(started.pid, SIGTERM);
    ::waitpid(started.pid, nullptr, 0);
}

inline bool Measure(const std::vector<std::string>& command, const std::vector<std::string>& search,
                    Sample& sample) {
    const Started started = StartAndDraw(command, search, sample);
    Stop(started);
    return started.drawn;
}

// What the middle of the window shows, as a signature of its pixels.
inline std::string Shown(const std::string& window) {
    // Bounded: import waits on and on for a window whose program was ended from outside.
    return Output({"timeout", "20", "import", "-window", window, "-gravity", "center", "-crop",
                   "50%x50%+0+0", "+repage", "-format", "%#", "info:"});
}

// Presses Page Down `pages` times, each waited for until the window shows something else (or
// two seconds pass: a page may look like the one before); how many of them changed it.
inline int PageDowns(const Started& started, int pages) {
    int changed = 0;
    for (int page = 0; page < pages; ++page) {
        const std::string before = Shown(started.window);
        BenchPrograms::Run({"xdotool", "key", "Next"}, Scratch() / "key.txt");
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
        bool same = true;
        while (Clock::now() < deadline && (same = Shown(started.window) == before))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        changed += same ? 0 : 1;
    }
    return changed;
}

// The pixels of one row of the window, as red, green and blue bytes.
inline std::string RowPixels(const std::string& window, int width, int y) {
    const fs::path out = Scratch() / "row.rgb";
    BenchPrograms::Run({"timeout", "20", "import", "-window", window, "-crop",
                        std::to_string(width) + "x1+0+" + std::to_string(y), "+repage", "-depth",
                        "8", "rgb:" + out.string()});
    std::ifstream in(out, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

// The middle of the first run of at least `length` pixels from `from` on, walking by `step`,
// that `wanted` accepts (red, green, blue); -1 when there is none.
inline int FindRun(const std::string& row, int from, int step, int length,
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

// One program's steps for a Find: `type` puts the word where the program asks for it, `enter`
// starts the search (so that a timing can start there), `find` does both; `home` goes back to
// the first page; `focus` gives the page view the keyboard without moving it. They only press
// keys and click: the caller waits for the window to show the result.
struct FindSteps {
    std::function<bool(const Started&, const std::string&)> type;
    std::function<void()> enter;
    std::function<bool(const Started&)> home;
    std::function<bool(const Started&)> focus;
    bool find(const Started& started, const std::string& word) const {
        if (!type(started, word))
            return false;
        enter();
        return true;
    }
};

// Our window: the word typed into the status bar's find box (its first white box from the left,
// at the bottom of the window) and Return; Home with the view focused by a click on its
// background beside the page, where no link lies.
inline FindSteps OurFindSteps() {
    auto box = std::make_shared<std::pair<int, int>>(-1, -1);
    auto background = std::make_shared<std::pair<int, int>>(-1, -1);
    FindSteps steps;
    steps.type = [box](const Started& started, const std::string& word) {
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
        return true;
    };
    steps.enter = [] { BenchPrograms::Run({"xdotool", "key", "Return"}, Scratch() / "key.txt"); };
    steps.focus = [background](const Started& started) {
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
             std::to_string(background->second), "click", "1"},
            Scratch() / "click.txt");
        return true;
    };
    steps.home = [focus = steps.focus](const Started& started) {
        if (!focus(started))
            return false;
        BenchPrograms::Run({"xdotool", "key", "Home"}, Scratch() / "key.txt");
        return true;
    };
    return steps;
}

// mupdf's viewer: "/" asks for the word, Return searches it; "g" goes to the first page. Its
// window takes the keys as it is.
inline FindSteps MupdfFindSteps() {
    FindSteps steps;
    steps.type = [](const Started&, const std::string& word) {
        BenchPrograms::Run({"xdotool", "key", "slash", "type", word}, Scratch() / "type.txt");
        return true;
    };
    steps.enter = [] { BenchPrograms::Run({"xdotool", "key", "Return"}, Scratch() / "key.txt"); };
    steps.home = [](const Started&) {
        BenchPrograms::Run({"xdotool", "key", "g"}, Scratch() / "key.txt");
        return true;
    };
    steps.focus = [](const Started&) { return true; };
    return steps;
}

// What a window shows at one step: a blinking caret makes it two pictures or more.
using Pictures = std::set<std::string>;

// Waits until the window shows one of `wanted`; when none is known yet (the first cycle), until
// it shows something not in `before` and then nothing new for two seconds (a page first shown
// may be drawn again once its raster is ready): what it showed from that change on becomes
// `wanted`.
inline bool ShowsWithin(const std::string& window, const Pictures& before, Pictures& wanted) {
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

}  // namespace ProgramWindows
