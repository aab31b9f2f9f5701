#include "setup/host_setup_system.h"

#include <fcntl.h>
#include <gtk/gtk.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "common/registry/registry.h"
#include "common/strings/string_helpers.h"

extern char** environ;

namespace Setup {
namespace {

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// The own environment with the entries put in place of those of the same name.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& entries) {
    std::vector<std::string> merged;
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string& added : entries)
            replaced = replaced || nameOf(added) == nameOf(entry);
        if (!replaced)
            merged.push_back(std::move(entry));
    }
    merged.insert(merged.end(), entries.begin(), entries.end());
    return merged;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string FirstSet(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

}  // namespace

std::filesystem::path HostSetupSystem::ModulePath(int& error) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    error = ec ? ec.value() : 0;
    return ec ? std::filesystem::path() : self;
}

bool HostSetupSystem::IsAdmin() {
    return ::geteuid() == 0;
}

uint32_t HostSetupSystem::UserDefaultLanguage() {
    return LanguageIdOfLocale(FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"}));
}

uint32_t HostSetupSystem::SystemDefaultLanguage() {
    std::ifstream file("/etc/default/locale");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("LANG=", 0) != 0)
            continue;
        std::string value = line.substr(5);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        return LanguageIdOfLocale(value);
    }
    return 1033;
}

std::optional<std::filesystem::path> HostSetupSystem::InstallerLocation() {
    std::u16string location;
    if (!Registry::ReadString(HKEY_LOCAL_MACHINE,
                              u"Software\\Microsoft\\Windows\\CurrentVersion\\Installer",
                              u"InstallerLocation", location) ||
        location.empty())
        return std::nullopt;
    std::vector<uint8_t> bytes = StringHelpers::ToUtf8(location);
    return std::filesystem::path(std::string(bytes.begin(), bytes.end()));
}

std::filesystem::path HostSetupSystem::LockFile() {
    return "/run/lock/vorla-setup.lock";
}

std::string HostSetupSystem::ErrorObjectName() {
    return "/MsiErrorObject";
}

std::filesystem::path HostSetupSystem::TemporaryFolder() {
    std::string folder = FirstSet({"TMPDIR", "TMP"});
    return folder.empty() ? std::filesystem::path("/tmp") : std::filesystem::path(folder);
}

ProgramRun HostSetupSystem::Run(const std::vector<std::string>& argv,
                                const std::vector<std::string>& environment,
                                const std::filesystem::path& output) {
    ProgramRun run;
    if (argv.empty()) {
        run.error = EINVAL;
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_APPEND | O_CREAT,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    std::vector<std::string> args = argv;
    std::vector<std::string> env = MergedEnvironment(environment);
    std::vector<char*> argPointers = Pointers(args);
    std::vector<char*> envPointers = Pointers(env);
    // Everything written so far goes before the program's output.
    std::fflush(nullptr);
    pid_t pid = 0;
    int result = ::posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argPointers.data(),
                               envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        run.error = result;
        return run;
    }
    run.started = true;
    run.exitCode = WaitFor(pid);
    return run;
}

std::optional<std::string> HostSetupSystem::Capture(const std::vector<std::string>& argv) {
    if (argv.empty())
        return std::nullopt;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = argv;
    std::vector<char*> argPointers = Pointers(args);
    pid_t pid = 0;
    int result =
        ::posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argPointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string text;
    if (result == 0) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
            if (n > 0)
                text.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(pipeEnds[0]);
    if (result != 0 || WaitFor(pid) != 0)
        return std::nullopt;
    return text;
}

bool HostSetupSystem::HaveDisplay() {
    if (display_ < 0) {
        const char* display = std::getenv("DISPLAY");
        display_ =
            display != nullptr && *display != '\0' && gtk_init_check(nullptr, nullptr) ? 1 : 0;
    }
    return display_ == 1;
}

namespace {

// A message box of GTK's own, centred on the desktop as it has no owner; its answer.
int RunMessageBox(const std::string& caption, const std::string& text, GtkMessageType type,
                  GtkButtonsType buttons) {
    GtkWidget* box =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, buttons, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    int response = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    while (gtk_events_pending())
        gtk_main_iteration();
    return response;
}

// Line ends as the box and the terminal show them.
std::string Lines(const std::string& text) {
    std::string lines;
    for (char c : text) {
        if (c != '\r')
            lines += c;
    }
    return lines;
}

}  // namespace

void HostSetupSystem::ShowMessage(const std::string& caption, const std::string& text,
                                  MessageIcon icon) {
    if (!HaveDisplay()) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), Lines(text).c_str());
        return;
    }
    RunMessageBox(caption, Lines(text),
                  icon == MessageIcon::Error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO,
                  GTK_BUTTONS_OK);
}

bool HostSetupSystem::AskYesNo(const std::string& caption, const std::string& text) {
    if (!HaveDisplay()) {
        // On a terminal the user answers there; without one nobody can, which counts as No.
        std::fprintf(stderr, "%s: %s [y/N] ", caption.c_str(), Lines(text).c_str());
        std::fflush(stderr);
        std::string answer;
        if (!::isatty(0) || !std::getline(std::cin, answer))
            return false;
        return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
    }
    return RunMessageBox(caption, Lines(text), GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO) ==
           GTK_RESPONSE_YES;
}

}  // namespace Setup
