// Printing to the virtual printer until the PDF is ready: a client's Convert with its wait, the
// print a `lp -d Vorla_PDF` of a manual page, through a private CUPS server with our port, the
// conversion service and the engine server on a private session bus; one job and twenty at
// once, beside Debian's ps2pdf alone on the same file. While a job is announced the service
// reads the queue's events 100 ms apart, so a job waits 50 ms for them on average: that
// expected share of the fixed waits is reported as a counter (the spool file is there when the
// event comes, so its poll adds nothing).

#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "bench/bench_programs.h"
#include "common/conversion_client/conversion_proxy.h"
#include "common/records/conversion_settings.h"
#include "platform/utf8/utf8.h"
#include "tests/support/private_print_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

Core::Testing::ScratchFolder* scratch = nullptr;
fs::path manualPage;
constexpr double kExpectedPollWaitSeconds = 0.05;

Common::Conversion::ConversionSettings Settings(const fs::path& target) {
    Common::Conversion::ConversionSettings settings;
    settings.SetOutputFile(Platform::Utf8::Decode(target.string()));
    settings.SetChooseFile(false);
    settings.SetShowResultingPDF(false);
    settings.SetShowBaloon(false);
    settings.SetSendMailAfterConvert(false);
    settings.DisableSetDefaultPrinter();
    return settings;
}

void RunPrints(benchmark::State& state, int count) {
    const auto start = Clock::now();
    for (auto _ : state) {
        std::atomic<int> converted{0};
        std::vector<std::thread> clients;
        for (int i = 0; i < count; ++i) {
            clients.emplace_back([&, i] {
                JobSpoolerLib::ConversionProxy client;
                const fs::path target = *scratch / ("printed" + std::to_string(i) + ".pdf");
                if (client.Convert(
                        Settings(target),
                        [] {
                            return BenchPrograms::Run(
                                       {"lp", "-d", "Vorla_PDF", manualPage.string()}) == 0;
                        },
                        true))
                    ++converted;
            });
        }
        for (std::thread& client : clients)
            client.join();
        if (converted != count) {
            state.SkipWithError("a print did not become a PDF");
            break;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (seconds > 0)
        state.counters["expected_poll_wait_share"] =
            kExpectedPollWaitSeconds * static_cast<double>(state.iterations()) / seconds;
}

void BM_PrintToPdfOneJob(benchmark::State& state) {
    RunPrints(state, 1);
}
BENCHMARK(BM_PrintToPdfOneJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PrintToPdfTwentyJobs(benchmark::State& state) {
    RunPrints(state, 20);
}
BENCHMARK(BM_PrintToPdfTwentyJobs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void RunDebianPs2Pdf(benchmark::State& state, int count) {
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            BenchPrograms::RunChecked(
                {"ps2pdf", manualPage.string(), (*scratch / "debian.pdf").string()});
    }
}

void BM_DebianPs2PdfOneJob(benchmark::State& state) {
    RunDebianPs2Pdf(state, 1);
}
BENCHMARK(BM_DebianPs2PdfOneJob)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DebianPs2PdfTwentyJobs(benchmark::State& state) {
    RunDebianPs2Pdf(state, 20);
}
BENCHMARK(BM_DebianPs2PdfTwentyJobs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The conversion service of a folder of its own, with the engine server beside it.
pid_t StartService(const fs::path& folder) {
    fs::create_directories(folder);
    fs::copy_file(fs::path(VORLA_BINARY_DIR) / "services" / "conversion" / "jobspooler",
                  folder / "jobspooler");
    fs::permissions(folder / "jobspooler", fs::perms::owner_all);
    fs::create_symlink(fs::path(VORLA_BINARY_DIR) / "services" / "engine_server" / "printforge",
                       folder / "printforge");
    const std::string program = (folder / "jobspooler").string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
        return -1;
    for (int i = 0; i < 1000; ++i) {
        if (BenchPrograms::Run({"busctl", "--user", "status", "org.vorla.JobSpooler"}) == 0)
            return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    // A private bus of its own: the benchmark runs itself again under dbus-run-session.
    if (::getenv("VORLA_BENCH_PRIVATE_BUS") == nullptr) {
        ::setenv("VORLA_BENCH_PRIVATE_BUS", "1", 1);
        std::vector<char*> again = {const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
        for (int i = 0; i < argc; ++i)
            again.push_back(argv[i]);
        again.push_back(nullptr);
        ::execvp(again[0], again.data());
        std::perror("dbus-run-session");
        return 1;
    }
    Core::Testing::ScratchFolder folder;
    scratch = &folder;
    for (const char* name : {"home", "config", "data", "cache", "run"})
        fs::create_directories(folder / name);
    ::chmod((folder / "run").c_str(), 0700);
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    ::unsetenv("DISPLAY");
    manualPage = folder / "ls.ps";
    BenchPrograms::RunChecked({"man", "-t", "ls"}, manualPage);
    const pid_t cups = PrivatePrintServer::Start(
        folder / "cups",
        fs::path(VORLA_BINARY_DIR) / "services" / "conversion" / "port" / "vorla-port",
        folder / "port");
    if (cups <= 0 || PrivatePrintServer::AddVirtualQueue(folder / "port") != 0) {
        std::fprintf(stderr, "printing_bench: no private CUPS server\n");
        return 1;
    }
    const pid_t service = StartService(folder / "bin");
    if (service <= 0) {
        std::fprintf(stderr, "printing_bench: the conversion service does not start\n");
        ::kill(cups, SIGTERM);
        ::waitpid(cups, nullptr, 0);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ::kill(service, SIGTERM);
    ::waitpid(service, nullptr, 0);
    ::kill(cups, SIGTERM);
    ::waitpid(cups, nullptr, 0);
    scratch = nullptr;
    return 0;
}
