// Rewriting a large file: `pdfcore copy` beside `qpdf in out` and `mutool clean in out` on the
// same input, each run as the program it is, with the ratios of their times at the end.
//
// The input is a long manual page set by groff, made into PDF by Ghostscript and packed into
// object streams by qpdf, so that reading it exercises cross-reference streams, object streams
// and many small objects; it is made once and kept in the build folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(VORLA_BINARY_DIR) / "bench-data";

// Runs the program with its standard output going to `output`; answers its exit status.
int Run(std::vector<std::string> arguments, const fs::path& output = "/dev/null") {
    std::vector<char*> argv;
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        throw std::runtime_error(arguments[0] + " did not finish");
    }
    return WEXITSTATUS(status);
}

void MustRun(std::vector<std::string> arguments, const fs::path& output = "/dev/null") {
    const std::string name = arguments[0];
    // qpdf answers 3 when it only warned.
    if (const int status = Run(std::move(arguments), output); status != 0 && status != 3) {
        throw std::runtime_error(name + " failed");
    }
}

// A manual of a few thousand pages in the man macros: sections of paragraphs with bold and
// italic words and tagged paragraphs.
std::string ManualSource() {
    std::string roff =
        ".TH SAMPLE 1 \"2024\" \"Vorla\" \"Benchmark manual\"\n.SH NAME\n"
        "sample \\- a long generated manual\n";
    for (int s = 0; s < 3000; ++s) {
        roff += ".SH SECTION " + std::to_string(s) + "\n";
        for (int p = 0; p < 12; ++p) {
            roff += ".PP\nParagraph " + std::to_string(p) + " of section " + std::to_string(s) +
                    " describes \\fBoption\\-" + std::to_string(s) + "\\-" + std::to_string(p) +
                    "\\fR with \\fIargument\\fP text, numbers " + std::to_string(s * p) + " and " +
                    std::to_string(s + p) +
                    ".5, and enough words to fill a few lines of the page so that the manual "
                    "grows to the size of a real one.\n";
        }
        roff += ".TP\n.B \\-\\-flag" + std::to_string(s) +
                "\nTagged paragraph text for a flag, as manuals have many of them.\n";
    }
    return roff;
}

const fs::path& LargeFile() {
    static const fs::path file = [] {
        const fs::path pdf = kData / "copy-sample-objstm.pdf";
        if (fs::exists(pdf)) {
            return pdf;
        }
        fs::create_directories(kData);
        const fs::path roff = kData / "copy-sample.1";
        const fs::path ps = kData / "copy-sample.ps";
        const fs::path raw = kData / "copy-sample-gs.pdf";
        std::ofstream(roff, std::ios::binary) << ManualSource();
        MustRun({"groff", "-man", "-Tps", roff.string()}, ps);
        MustRun({"ps2pdf", ps.string(), raw.string()});
        const fs::path temporary = kData / "copy-sample-objstm.tmp.pdf";
        MustRun({"qpdf", "--object-streams=generate", raw.string(), temporary.string()});
        fs::rename(temporary, pdf);
        return pdf;
    }();
    return file;
}

// Mean wall time of one run, by benchmark name, for the ratios.
std::map<std::string, double>& MeanSeconds() {
    static std::map<std::string, double> means;
    return means;
}

void TimeProgram(benchmark::State& state, const std::string& name,
                 const std::vector<std::string>& head) {
    const fs::path& in = LargeFile();
    const fs::path out = kData / ("copy-out-" + name + ".pdf");
    double total = 0;
    for (auto _ : state) {
        std::vector<std::string> arguments = head;
        arguments.push_back(in.string());
        arguments.push_back(out.string());
        const auto start = std::chrono::steady_clock::now();
        MustRun(std::move(arguments));
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        total += elapsed.count();
    }
    MeanSeconds()[name] = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(in)));
    fs::remove(out);
}

void BM_PdfcoreCopy(benchmark::State& state) {
    TimeProgram(state, "pdfcore copy",
                {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore", "copy"});
}
void BM_QpdfCopy(benchmark::State& state) {
    TimeProgram(state, "qpdf", {"qpdf"});
}
void BM_MutoolClean(benchmark::State& state) {
    TimeProgram(state, "mutool clean", {"mutool", "clean"});
}

BENCHMARK(BM_PdfcoreCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QpdfCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MutoolClean)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& means = MeanSeconds();
    const auto ours = means.find("pdfcore copy");
    if (ours != means.end()) {
        for (const char* other : {"qpdf", "mutool clean"}) {
            if (const auto it = means.find(other); it != means.end() && it->second > 0) {
                std::printf("pdfcore copy / %s: %.2f (%.1f ms against %.1f ms)\n", other,
                            ours->second / it->second, ours->second * 1e3, it->second * 1e3);
            }
        }
    }
    return 0;
}
