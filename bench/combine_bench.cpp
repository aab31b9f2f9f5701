// Combining 50 Ghostscript PDFs of 20 pages each into one file: `pdfcore combine` (the
// combination the Combine dialog runs, from the empty template) beside
// `qpdf --empty --pages ... --`, `pdfunite` and `mutool merge` on the same files. Every
// program is timed as a process; its own peak memory is reported as "peak_MB".
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <stdexcept>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/large_sample.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::RunChecked;

// Sources() reuses any PDF that already exists under its name, so after changing the pages per
// file the old sources must be deleted before the new value shows.
constexpr int kFiles = 50;
constexpr int kPagesPerFile = 20;

// Runs the program with its output thrown away and answers its own peak memory in MB.
double RunMeasured(std::vector<std::string> arguments) {
    // These pointers lead into the strings of `arguments`, which is taken by value so that they
    // are writable and stay put until the child has been started.
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    // posix_spawnp finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // A name without a slash, such as "qpdf", is looked up in PATH, while pdfcore comes with its
    // full path. The error number is the return value, so it is tested directly and not through
    // errno.
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, so the figure is not mixed with that of a program
    // run earlier. Exit codes 0 to 3 pass, and qpdf uses 3 for success with warnings. A child
    // ended by a signal throws.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 3)
        throw std::runtime_error(arguments[0] + " failed");
    // Linux gives ru_maxrss in kilobytes: 204800 becomes 200 MB.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Each iteration is one whole process, from start to exit, and the counter keeps the highest peak
// of all iterations. The callers build their arguments first, so making the sources is not timed.
void Time(benchmark::State& state, const std::vector<std::string>& arguments) {
    double peak = 0.0;
    for (auto _ : state)
        peak = std::max(peak, RunMeasured(arguments));
    state.counters["peak_MB"] = peak;
}

// The 50 sources: pages of text and a few lines each, made once.
const std::vector<std::string>& Sources() {
    // The first benchmark that asks runs this lambda and later ones get the same list. If gs
    // fails, the exception leaves the static uninitialised and the next call tries again.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> paths;
        const fs::path folder = LargeSample::Folder() / "combine";
        fs::create_directories(folder);
        for (int file = 0; file < kFiles; ++file) {
            const fs::path pdf = folder / ("source-" + std::to_string(file) + ".pdf");
            if (!fs::exists(pdf)) {
                const fs::path ps = folder / "source.ps";
                std::ofstream out(ps);
                out << "%!PS\n/Helvetica findfont 12 scalefont setfont\n";
                for (int page = 0; page < kPagesPerFile; ++page) {
                    // Baselines run from 750 down to 750 - 39 * 16 = 126, which keeps the text
                    // above the rule drawn at 60.
                    for (int line = 0; line < 40; ++line)
                        out << "72 " << 750 - line * 16 << " moveto (File " << file << " page "
                            << page << " line " << line << " of the combined sample) show\n";
                    out << "72 60 moveto 540 60 lineto stroke showpage\n";
                }
                // Closing flushes the text to disk before gs reads it. The next missing source
                // overwrites the same source.ps.
                out.close();
                RunChecked({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                            "-sOutputFile=" + pdf.string(), ps.string()});
            }
            paths.push_back(pdf.string());
        }
        return paths;
    }();
    return files;
}

// Only builds the path; the folder itself is created by Sources(), which each benchmark calls
// before it runs its program.
fs::path Output(const std::string& name) {
    return LargeSample::Folder() / "combine" / name;
}

void BM_PdfcoreCombine(benchmark::State& state) {
    std::vector<std::string> arguments = {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore",
                                          "combine", Output("ours.pdf").string()};
    for (const std::string& source : Sources())
        arguments.push_back(source);
    Time(state, arguments);
}

void BM_QpdfPages(benchmark::State& state) {
    std::vector<std::string> arguments = {"qpdf", "--empty", "--pages"};
    for (const std::string& source : Sources())
        arguments.push_back(source);
    // Ends qpdf's list of page sources, so that the next argument is read as the output file.
    arguments.push_back("--");
    arguments.push_back(Output("qpdf.pdf").string());
    Time(state, arguments);
}

void BM_Pdfunite(benchmark::State& state) {
    std::vector<std::string> arguments = {"pdfunite"};
    for (const std::string& source : Sources())
        arguments.push_back(source);
    arguments.push_back(Output("pdfunite.pdf").string());
    Time(state, arguments);
}

void BM_MutoolMerge(benchmark::State& state) {
    std::vector<std::string> arguments = {"mutool", "merge", "-o", Output("mutool.pdf").string()};
    for (const std::string& source : Sources())
        arguments.push_back(source);
    Time(state, arguments);
}

// The work happens in child processes, which this process's CPU time would miss, so wall-clock
// time is used.
BENCHMARK(BM_PdfcoreCombine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QpdfPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pdfunite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MutoolMerge)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
