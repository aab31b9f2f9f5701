#pragma once

// The whole road of a conversion for a test or benchmark of its own: folders of its own for
// the user's home, configuration, data, cache and runtime, a private CUPS server with the
// suite's port, the virtual printer's queue and a default printer of the user's, and the
// conversion service (with the engine server beside it) on the session bus the process runs
// on. Everything started is ended with the road, the office instance of the runtime folder too.

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/bus/service_interfaces.h"

#include "platform/office/office_instance.h"
#include "platform/process/run_program.h"
#include "tests/support/private_print_server.h"

extern char** environ;

class ConversionRoad {
public:
    // `folder` exists; `buildDir` holds the service, the port and the engine server.
    ConversionRoad(const std::filesystem::path& folder, const std::filesystem::path& buildDir)
        : folder_(folder) {
        namespace fs = std::filesystem;
        for (const char* name : {"home", "config", "data", "cache", "run", "bin"})
            fs::create_directories(folder / name);
        ::chmod((folder / "run").c_str(), 0700);
        ::setenv("HOME", (folder / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
        std::ofstream(folder / "config" / "user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"" << (folder / "home" / "Documents").string() << "\"\n";
        const fs::path service = folder / "bin" / "jobspooler";
        fs::copy_file(buildDir / "services" / "conversion" / "jobspooler", service,
                      fs::copy_options::overwrite_existing);
        fs::permissions(service, fs::perms::owner_all);
        std::error_code error;
        fs::create_symlink(buildDir / "services" / "engine_server" / "printforge", folder / "bin" / "printforge",
                           error);
        cups_ = PrivatePrintServer::Start(
            folder / "cups", buildDir / "services" / "conversion" / "port" / "vorla-port", folder / "port");
        if (cups_ <= 0 || PrivatePrintServer::AddVirtualQueue(folder / "port") != 0)
            return;
        // The user's own default printer, which the service swaps for the virtual one while a
        // workbook or presentation prints to "the default printer".
        Platform::RunProgram({"lpadmin", "-p", "Office", "-v", "file:///dev/null", "-E"});
        Platform::RunProgram({"lpoptions", "-d", "Office"});
        printing_ = true;
        if (StartService())
            KeepService();
    }
    ~ConversionRoad() {
        if (keeper_.joinable()) {
            keeper_.request_stop();
            keeper_.join();
        }
        Platform::OfficeInstance::StopRunning(folder_ / "run" / "vorla-pdf");
        EndEngineServer();
        End(service_);
        End(cups_);
    }
    ConversionRoad(const ConversionRoad&) = delete;
    ConversionRoad& operator=(const ConversionRoad&) = delete;

    // The print server and the service run.
    bool Ready() const noexcept { return ready_; }
    // The service again when it has ended: as a plain server it ends after five idle seconds.
    // It gives its name up first and ends a second later: a process still running without the
    // name is one that is leaving, and is waited for before a new one starts.
    bool StartService() {
        if (!printing_)
            return false;
        namespace Bus = Common::Bus::JobSpooler;
        if (service_ > 0 && ::waitpid(service_, nullptr, WNOHANG) == 0) {
            if (OwnerOf(Bus::kService) == service_)
                return ready_ = true;
            End(service_);
        }
        const std::string program = (folder_ / "bin" / "jobspooler").string();
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        ready_ = false;
        if (::posix_spawn(&service_, argv[0], nullptr, nullptr, argv, environ) != 0) {
            service_ = -1;
            return false;
        }
        for (int i = 0; i < 1000 && !ready_; ++i) {
            ready_ = OwnerOf(Bus::kService) == service_;
            if (!ready_)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ready_;
    }

private:
    // The service, a plain server, ends after five idle seconds, and a busy machine spends
    // that long making a test's files or between two calls of one conversion (an office
    // program printing to the virtual queue): from its start a call each second keeps it, as
    // the service manager would start it anew, until the road ends.
    void KeepService() {
        if (keeper_.joinable())
            return;
        keeper_ = std::jthread([](std::stop_token stop) {
            namespace Bus = Common::Bus::JobSpooler;
            while (!stop.stop_requested()) {
                Platform::RunProgram({"busctl", "--user", "call", Bus::kService, Bus::kObject,
                                      Bus::kInterface, Bus::kLoadClientSettings, "s", ""});
                for (int i = 0; i < 10 && !stop.stop_requested(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }

    static void End(pid_t pid) {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 100 && ::waitpid(pid, nullptr, WNOHANG) != pid; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    // The process that owns a name on the session bus, 0 for none.
    static pid_t OwnerOf(const char* name) {
        const Platform::ProgramResult status =
            Platform::RunProgram({"busctl", "--user", "status", name});
        // "PID=" starts the first line of the status.
        const std::string lines = "\n" + status.output;
        const std::size_t at = lines.find("\nPID=");
        return status.exitCode == 0 && at != std::string::npos
                   ? static_cast<pid_t>(std::atoi(lines.c_str() + at + 5))
                   : 0;
    }
    // The engine server the service started on the bus, which is not the road's child.
    static void EndEngineServer() {
        const pid_t pid = OwnerOf(Common::Bus::PrintForge::kService);
        if (pid <= 0 || ::kill(pid, SIGTERM) != 0)
            return;
        for (int i = 0; i < 200 && Running(pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Ended counts though the parent, the service, has not reaped the process yet.
    static bool Running(pid_t pid) {
        if (::kill(pid, 0) != 0)
            return false;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        const std::size_t end = text.rfind(')');
        return end == std::string::npos || end + 2 >= text.size() || text[end + 2] != 'Z';
    }

    std::filesystem::path folder_;
    pid_t cups_ = -1;
    pid_t service_ = -1;
    bool printing_ = false;
    bool ready_ = false;
    std::jthread keeper_;
};
