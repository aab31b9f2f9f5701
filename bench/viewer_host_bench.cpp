// Hosted viewing: from the host's start of the viewer channel to the main window mapped inside
// the host's window, beside mupdf from its start to its first mapped window, on the same PDF.
// Both are awaited with `xdotool search --sync --onlyvisible`. Runs under a private
// display when none is given.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/gui_bench_main.h"
#include "integrations/viewer_hosts/channel/viewer_channel.h"
#include "tests/support/test_scratch_folder.h"

// Last: Xlib's macros would rename what the headers above declare.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::u16string kFixedTail = u" -hideMode -empty -newInstance -startServerPipe ";

Core::Testing::ScratchFolder& Scratch() {
    static Core::Testing::ScratchFolder scratch;
    return scratch;
}

// A ten-page document of text and filled blocks, made once by Ghostscript.
const fs::path& Document() {
    static const fs::path pdf = [] {
        const fs::path file = Scratch() / "hosted.pdf";
        const fs::path ps = Scratch().Write(
            "hosted.ps",
            "%!PS\n/Helvetica findfont 48 scalefont setfont\n1 1 10 {\n  /n exch def\n"
            "  0.2 0.4 0.8 setrgbcolor 72 n 50 mul 100 add 300 60 rectfill\n"
            "  0 setgray 100 700 moveto (Page ) show n 3 string cvs show\n  showpage\n} for\n");
        BenchPrograms::RunChecked({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                                   "-sDEVICE=pdfwrite", "-sOutputFile=" + file.string(),
                                   ps.string()});
        return file;
    }();
    return pdf;
}

pid_t Spawn(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return 0;
    return pid;
}

void End(pid_t pid, bool kill) {
    if (pid <= 0)
        return;
    if (kill)
        ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

// Waits until a visible window answers the search ("--pid N", or "--class NAME" for a program
// that does not name its process on its windows).
bool WaitForVisibleWindow(const std::string& by, const std::string& value) {
    return BenchPrograms::Run(
               {"timeout", "60", "xdotool", "search", "--sync", "--onlyvisible", by, value}) == 0;
}

void BM_HostedViewerFirstFrame(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    const Window host =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 900, 700, 0, 0, 0xFFFFFF);
    XMapWindow(display, host);
    XSync(display, False);
    const std::u16string path = [] {
        const std::string text = Document().string();
        return std::u16string(text.begin(), text.end());
    }();
    for (auto _ : state) {
        std::atomic<pid_t> program{0};
        const Clock::time_point start = Clock::now();
        ViewerChannel channel(
            path, static_cast<uint32_t>(host), AttachMode::ByRequest,
            [&](const std::u16string& tail) {
                const std::string name(tail.begin() + kFixedTail.size(), tail.end());
                program = Spawn({std::string(VORLA_BINARY_DIR) + "/app/vorla-pdf", "-hideMode",
                                 "-empty", "-newInstance", "-startServerPipe", name});
                return program > 0;
            });
        channel.Start();
        // The program is spawned on the channel's pipe thread.
        while (program == 0 && channel.GetState() != ViewerChannel::State::Failed)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (program <= 0 || !WaitForVisibleWindow("--pid", std::to_string(program))) {
            state.SkipWithError("the main window did not show in the host");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        channel.Shutdown();
        End(program, false);
    }
    XDestroyWindow(display, host);
    XCloseDisplay(display);
}
BENCHMARK(BM_HostedViewerFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MupdfFirstFrame(benchmark::State& state) {
    Document();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const pid_t viewer = Spawn({"mupdf", Document().string()});
        if (viewer <= 0 || !WaitForVisibleWindow("--class", "MuPDF")) {
            End(viewer, true);
            state.SkipWithError("mupdf showed no window");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        End(viewer, true);
    }
}
BENCHMARK(BM_MupdfFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return GuiBench::RunBenchmarks(argc, argv, "viewer_host_bench", VORLA_SOURCE_DIR);
}
