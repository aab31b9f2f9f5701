// The tests of the conversion service program run under dbus-run-session, with a private CUPS
// server and folders of their own for the user's home, settings, data, cache and runtime.

#include "tests/jobspooler/job_spooler_test_support.h"

using namespace JobSpoolerTesting;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        std::cerr << "run me under dbus-run-session\n";
        return 77;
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
    fs::create_directories(ServiceFolder());
    fs::copy_file(kBuilt, Program());
    fs::permissions(Program(), fs::perms::owner_all);
    fs::create_symlink(kEngine, ServiceFolder() / "printforge");
    // A service with no engine server beside it.
    fs::create_directories(BareProgram().parent_path());
    fs::copy_file(kBuilt, BareProgram());
    fs::permissions(BareProgram(), fs::perms::owner_all);
    // And one whose engine server program starts but never comes onto the bus.
    fs::create_directories(SilentProgram().parent_path());
    fs::copy_file(kBuilt, SilentProgram());
    fs::permissions(SilentProgram(), fs::perms::owner_all);
    std::ofstream(SilentProgram().parent_path() / "printforge") << "#!/bin/sh\nexit 0\n";
    fs::permissions(SilentProgram().parent_path() / "printforge", fs::perms::owner_all);
    // The engine server runs in the user's environment, whose home is the account's: the
    // documents folder is the test's all the same.
    std::ofstream(folder / "config" / "user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"" << (folder / "home" / "Documents").string() << "\"\n";
    // Without a display the engine's save dialog cannot open.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    {
        std::ofstream(ServiceFolder() / "vorla-pdf")
            << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '[%s]' \"$a\"; done; echo; "
               "echo \"HOME=$HOME\"; } > '"
            << MainProgramRecord().string() << ".part' && mv '" << MainProgramRecord().string()
            << ".part' '" << MainProgramRecord().string() << "'\n";
        fs::permissions(ServiceFolder() / "vorla-pdf", fs::perms::owner_all);
    }
    bool queued = false;
    const pid_t cups = StartPrintServer(folder / "cups", queued);
    if (cups <= 0) {
        std::cerr << "no cupsd\n";
        return 77;
    }
    // Without it every test would meet a service that cannot start.
    const int result = queued ? RUN_ALL_TESTS() : 1;
    if (!queued)
        std::cerr << "the virtual printer's queue could not be added\n";
    ::kill(cups, SIGTERM);
    ::waitpid(cups, nullptr, 0);
    scratch = nullptr;
    return result;
}
