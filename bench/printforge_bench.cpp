// The engine server beside Debian's ps2pdf on the same manual page: one job from the call to its
// success event, and twenty in a row; the server's peak memory is reported as a counter. The
// server runs on a private session bus in folders of its own.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sdbus-c++/sdbus-c++.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "bench/bench_programs.h"
#include "common/bus/service_interfaces.h"
#include "common/records/conversion_context.h"
#include "common/records/serialization.h"
#include "common/sessions/session_helpers.h"
#include "common/sync/event.h"
#include "platform/utf8/utf8.h"
#include "print_forge_proxy.h"

namespace {

namespace fs = std::filesystem;
namespace Names = Common::Bus::PrintForge;

// Points at the folder that main keeps on its stack, so it is valid from there until main clears
// it again; the benchmarks run in between.
Core::Testing::ScratchFolder* scratch = nullptr;
// The PostScript input shared by both contestants. main fills it before any benchmark runs; jobs
// for the server work on copies of it.
fs::path manualPage;

std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// Proxy for the service's fixed object, needed just long enough to ask for an instance.
// Registration belongs in this final class: sdbus-c++ wants it once the object is fully built, and
// undone before any part of it is destroyed.
class ClassFactory : public sdbus::ProxyInterfaces<org::vorla::PrintForge::IClassFactory_proxy> {
public:
    explicit ClassFactory(sdbus::IConnection& connection)
        : ProxyInterfaces(connection, Names::kService, Names::kObject) {
        registerProxy();
    }
    ~ClassFactory() { unregisterProxy(); }
};

// Proxy for one object of the same service, at the path that CreateInstance returned.
class Instance : public sdbus::ProxyInterfaces<org::vorla::PrintForge::IComPrintForge_proxy> {
public:
    Instance(sdbus::IConnection& connection, const std::string& path)
        : ProxyInterfaces(connection, Names::kService, path) {
        registerProxy();
    }
    ~Instance() { unregisterProxy(); }
};

// The server program with one instance of the benchmark's.
class Server {
public:
    Server() {
        const std::string program = std::string(VORLA_BINARY_DIR) + "/services/engine_server/printforge";
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environ) != 0)
            throw std::runtime_error("cannot start the engine server");
        connection_ = sdbus::createSessionBusConnection();
        // The spawned process needs time to appear on the bus, and until then the call throws.
        // Each try builds a fresh factory proxy; 500 tries with 10 ms pauses give it about 5 s,
        // plus the time of the calls themselves.
        for (int i = 0; i < 500 && !instance_; ++i) {
            try {
                ClassFactory factory(*connection_);
                instance_ = std::make_unique<Instance>(*connection_, factory.CreateInstance());
            } catch (const sdbus::Error&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (!instance_)
            throw std::runtime_error("the engine server does not answer");
    }
    ~Server() {
        // The proxy goes first, while its connection and the server still exist. Waiting after the
        // signal reaps the child, so servers of successive runs do not overlap.
        instance_.reset();
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

    // Starts a job converting a copy of the manual page into `target`.
    void Start(const std::u16string& id, const fs::path& target) {
        const fs::path ps = *scratch / (Utf8(id) + ".ps");
        // Ids start again at "r0-0" whenever the library calls a benchmark function anew, so a
        // copy from an earlier call may already be there.
        fs::copy_file(manualPage, ps, fs::copy_options::overwrite_existing);
        Common::Conversion::ConversionContext context;
        // The named target, without the dialog, the opening or balloons of a user's job.
        Common::Conversion::ConversionSettings& settings = context.GetConversionSetts();
        settings.SetOutputFile(Platform::Utf8::Decode(target.string()));
        settings.SetChooseFile(false);
        settings.SetShowResultingPDF(false);
        settings.SetShowBaloon(false);
        // The same id that RunJobs builds the event names from; this ties the job to the events
        // being waited for.
        context.SetConversionId(id);
        context.SetPsFile(Platform::Utf8::Decode(ps.string()));
        std::u16string text;
        Common::Serialization::ToXmlString(context, text);
        if (instance_->PsToPDF(Utf8(text), ps.string()) != 0)
            throw std::runtime_error("PsToPDF failed");
    }

    // The peak resident size of the server so far, in kB.
    double PeakKilobytes() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            // For a line such as "VmHWM:   51234 kB", substr(6) drops the label, and stod skips
            // the blanks and stops before the unit, giving 51234. Without such a line the result
            // is 0.
            if (line.rfind("VmHWM:", 0) == 0)
                return std::stod(line.substr(6));
        }
        return 0;
    }

private:
    pid_t pid_ = -1;
    // Declared before instance_, so it is destroyed after the proxy that uses it.
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<Instance> instance_;
};

// The server starts outside the timed loop, so its startup is not measured, and one process serves
// all iterations of the call.
void RunJobs(benchmark::State& state, int count) {
    Server server;
    // Keeps ids distinct between iterations: job 5 of the third iteration is "r2-5". Output names
    // carry the job number alone, so later rounds reuse them.
    int round = 0;
    for (auto _ : state) {
        // Each job's two events, held from before its start: a failed job ends the run.
        std::vector<std::unique_ptr<Event>> events;
        for (int i = 0; i < count; ++i) {
            const std::u16string id =
                Platform::Utf8::Decode("r" + std::to_string(round) + "-" + std::to_string(i));
            events.push_back(std::make_unique<Event>(SecurityHelper::SuccessEventName(id)));
            events.push_back(std::make_unique<Event>(SecurityHelper::FailEventName(id)));
            server.Start(id, *scratch / ("out" + std::to_string(i) + ".pdf"));
        }
        // Job i has its success event at 2i and its failure event at 2i + 1, so twenty jobs make
        // 40 entries. The time limit applies to each job's wait, not to the whole batch.
        for (std::size_t i = 0; i < events.size(); i += 2) {
            Event* outcome[] = {events[i].get(), events[i + 1].get()};
            // Success stands first in the array, so only its index gives kWaitObject0; the failure
            // event or a timeout gives another value.
            if (Event::WaitAny(outcome, 120000) != Event::kWaitObject0) {
                state.SkipWithError("a job did not succeed");
                break;
            }
        }
        ++round;
    }
    // Read while the server is alive, since its /proc entry goes with it.
    state.counters["server_peak_kB"] = server.PeakKilobytes();
}

void BM_PrintForgeOneJob(benchmark::State& state) {
    RunJobs(state, 1);
}
// The work happens in another process, so wall time is what counts; this process's CPU time would
// miss it.
BENCHMARK(BM_PrintForgeOneJob)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrintForgeTwentyJobs(benchmark::State& state) {
    RunJobs(state, 20);
}
BENCHMARK(BM_PrintForgeTwentyJobs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void RunDebianPs2Pdf(benchmark::State& state, int count) {
    for (auto _ : state) {
        // One conversion after another, each replacing the same output file.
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
BENCHMARK(BM_DebianPs2PdfTwentyJobs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // A private bus of its own: the benchmark runs itself again under dbus-run-session.
    if (::getenv("VORLA_BENCH_PRIVATE_BUS") == nullptr) {
        ::setenv("VORLA_BENCH_PRIVATE_BUS", "1", 1);
        // Becomes "dbus-run-session -- <program> <its arguments>". The variable set above survives
        // the exec and keeps the second run from starting a third.
        std::vector<char*> again = {const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
        for (int i = 0; i < argc; ++i)
            again.push_back(argv[i]);
        again.push_back(nullptr);
        ::execvp(again[0], again.data());
        // Reached only if execvp failed, as success replaces this process.
        std::perror("dbus-run-session");
        return 1;
    }
    Core::Testing::ScratchFolder folder;
    scratch = &folder;
    // The folders and variables must be in place before a server is spawned, because it inherits
    // this environment. The runtime folder is for its owner alone, as the XDG rules demand.
    for (const char* name : {"home", "config", "data", "cache", "run"})
        fs::create_directories(folder / name);
    ::chmod((folder / "run").c_str(), 0700);
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    manualPage = folder / "ls.ps";
    BenchPrograms::RunChecked({"man", "-t", "ls"}, manualPage);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scratch = nullptr;
    return 0;
}
