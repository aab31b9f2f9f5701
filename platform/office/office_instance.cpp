#include "platform/office/office_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/office/office_protocol.h"
#include "platform/process/process_file.h"
#include "platform/process/run_program.h"
#include "platform/shell_folders/shell_folders.h"

namespace Platform {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Starting the office program may take longer than any request should.
constexpr std::chrono::milliseconds kStartLimit = std::chrono::seconds(60);
// An instance being stopped that does not take the bridge in this time is killed.
constexpr std::chrono::milliseconds kStopLimit = std::chrono::seconds(10);

// The bridge program is installed beside the programs that use the layer; those that run from
// the build tree (tests, tools) find the one built there.
fs::path BridgeProgram() {
    const fs::path beside = ProgramFile().parent_path() / "vorla-officebridge";
    if (::access(beside.c_str(), X_OK) == 0)
        return beside;
    return VORLA_OFFICE_BRIDGE_BUILT;
}

// The state letter of a process ("R", "S", "Z", ...), 0 when there is no such process.
char ProcessState(pid_t pid, pid_t* group = nullptr) {
    const std::string text = ReadProcessFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
    // After the name: state, parent, group.
    const size_t end = text.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(end + 1));
    char state = 0;
    pid_t parent = 0;
    pid_t processGroup = 0;
    if (!(fields >> state >> parent >> processGroup))
        return 0;
    if (group != nullptr)
        *group = processGroup;
    return state;
}

bool IsRunning(char state) {
    return state != 0 && state != 'Z' && state != 'X';
}

// Whether a thread of the process still runs. A killed process whose first thread has ended
// already reads as a zombie while its other threads are still ending, and those hold its files
// (the office's pipes) until the last of them is gone.
bool ThreadsRun(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(tasks, error)) {
        const std::string text = ReadProcessFile(entry.path().string() + "/stat").value_or("");
        const size_t end = text.rfind(')');
        if (end != std::string::npos && end + 2 < text.size() && IsRunning(text[end + 2]))
            return true;
    }
    return false;
}

// Whether a process of the group other than its leader still runs. A killed office program's
// leader (the small launcher) is gone at once, while the office process itself may still be
// ending on a loaded machine, its pipes still open.
bool GroupMembersRun(pid_t group) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = std::stoi(name);
        pid_t processGroup = 0;
        if (ProcessState(pid, &processGroup) != 0 && processGroup == group && ThreadsRun(pid))
            return true;
    }
    return false;
}

// Whether the instance whose launcher leads the group still runs: the launcher lives as long as
// the office process it started, and a killed or crashed instance has lost it at once, while
// the office process may still be ending.
bool InstanceRuns(pid_t leader) {
    return leader > 0 && IsRunning(ProcessState(leader));
}

// Whether any thread of a process of the group runs; zombies do not, as they hold nothing open.
bool GroupAlive(pid_t group) {
    if (group <= 0 || ::kill(-group, 0) != 0)
        return false;
    return ThreadsRun(group) || GroupMembersRun(group);
}

void KillGroup(pid_t group) {
    if (group > 0)
        ::kill(-group, SIGKILL);
}

// Kills the group and waits until none of its processes runs: a new office program started
// while one of them still listens on the old instance's pipes hands itself to that one and ends.
void EndGroup(pid_t group) {
    KillGroup(group);
    const auto deadline = Clock::now() + kStopLimit;
    while (GroupAlive(group) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// What is left of an office program that was killed: its group, whose leader is gone while
// other processes of it still run. Nothing else can be in that group (its id is not given to
// another process while the group lives), so they are ended before a new instance starts.
void EndLeftovers(const fs::path& folder) {
    std::ifstream in(folder / "process");
    pid_t pid = 0;
    if (in >> pid && pid > 0 && !IsRunning(ProcessState(pid)) && GroupAlive(pid))
        EndGroup(pid);
}

// The instance's process as its file records it, when that process still is the office
// program listening on our pipe (a process id can be reused).
pid_t RecordedOffice(const fs::path& folder, const std::string& pipeName) {
    std::ifstream in(folder / "process");
    pid_t pid = 0;
    if (!(in >> pid) || pid <= 0 || !GroupAlive(pid))
        return 0;
    const std::string cmdline =
        ReadProcessFile("/proc/" + std::to_string(pid) + "/cmdline").value_or("");
    return cmdline.find("name=" + pipeName + ";") != std::string::npos ? pid : 0;
}

class FolderLock {
public:
    explicit FolderLock(const fs::path& file)
        : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~FolderLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

}  // namespace

std::string OfficeFileUrl(const fs::path& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : fs::absolute(path).lexically_normal().string()) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

OfficeInstance::OfficeInstance(std::chrono::milliseconds callLimit) : callLimit_(callLimit) {}

OfficeInstance::~OfficeInstance() {
    std::lock_guard lock(mutex_);
    Drop(false);
}

bool OfficeInstance::IsAvailable() {
    return IsProgramOnPath("soffice") && IsProgramOnPath(BridgeProgram().string());
}

pid_t OfficeInstance::OfficeProcess() const {
    std::lock_guard lock(mutex_);
    return office_;
}

void OfficeInstance::StopRunning(const fs::path& runtimeFolder) {
    // Asked to quit, the office program removes the pipes it listens on from the shared
    // temporary folder; killed, it leaves them there. Only the recorded process that still is
    // our office program is ended: its id may have been given to another process since.
    OfficeInstance instance;
    instance.UseFolder(runtimeFolder / "office");
    instance.office_ = RecordedOffice(instance.folder_, instance.pipeName_);
    if (instance.office_ != 0) {
        try {
            instance.StartBridge(kStopLimit);
        } catch (const OfficeFailure&) {
            instance.Drop(false);
        }
    }
    instance.Quit();
    std::error_code error;
    fs::remove(instance.folder_ / "process", error);
}

std::vector<std::string> OfficeInstance::OpenDialogs() {
    {
        std::lock_guard lock(mutex_);
        if (bridge_ == 0 || !InstanceRuns(office_)) {
            Drop(false);
            if (folder_.empty()) {
                const fs::path runtime = RuntimeFolder();
                if (runtime.empty())
                    return {};
                UseFolder(runtime / "office");
            }
            office_ = RecordedOffice(folder_, pipeName_);
            if (office_ == 0)
                return {};
            try {
                StartBridge(kStopLimit);
            } catch (const OfficeFailure&) {
                Drop(false);
                return {};
            }
        }
    }
    try {
        return Call({"dialogs"});
    } catch (const OfficeFailure&) {
        return {};
    }
}

void OfficeInstance::UseFolder(const fs::path& folder) {
    folder_ = folder;
    std::stringstream name;
    name << "vorla-office-" << std::hex << std::hash<std::string>{}(folder_.string());
    pipeName_ = name.str();
}

void OfficeInstance::Ensure() {
    if (bridge_ != 0 && InstanceRuns(office_))
        return;
    Drop(false);
    if (folder_.empty()) {
        const fs::path runtime = RuntimeFolder();
        if (runtime.empty())
            throw OfficeFailure("there is no runtime folder for the office program");
        UseFolder(runtime / "office");
        std::error_code error;
        fs::create_directory(folder_, error);
        fs::permissions(folder_, fs::perms::owner_all, error);
    }
    if (!IsAvailable())
        throw OfficeFailure("LibreOffice or the office bridge program is not installed");
    // Processes of one user start the instance one at a time.
    FolderLock lock(folder_ / "lock");
    office_ = RecordedOffice(folder_, pipeName_);
    const bool reused = office_ != 0;
    if (!reused) {
        EndLeftovers(folder_);
        StartOffice();
    }
    const std::chrono::milliseconds startLimit = std::max(callLimit_, kStartLimit);
    try {
        StartBridge(startLimit);
    } catch (const OfficeFailure&) {
        // A recorded instance that no longer answers is replaced once.
        Drop(true);
        if (!reused)
            throw;
        StartOffice();
        StartBridge(startLimit);
    }
}

void OfficeInstance::StartOffice() {
    const std::string profile = "-env:UserInstallation=" + OfficeFileUrl(folder_ / "profile");
    const std::string accept =
        "--accept=pipe,name=" + pipeName_ + ";urp;StarOffice.ComponentContext";
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        throw OfficeFailure("the office program could not be started");
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        throw OfficeFailure("the office program could not be started");
    }
    if (child == 0) {
        // Started twice removed, in a session of its own: it outlives this process and is
        // never our zombie.
        const pid_t office = ::fork();
        if (office == 0) {
            // Its number is told once it leads its group: whoever watches the group from then
            // on must not find it missing.
            ::setsid();
            const pid_t self = ::getpid();
            [[maybe_unused]] const ssize_t told = ::write(report[1], &self, sizeof self);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            const char* argv[] = {"soffice",      profile.c_str(), "--headless",  "--invisible",
                                  "--norestore",  "--nologo",      "--nodefault", "--nolockcheck",
                                  accept.c_str(), nullptr};
            ::execvp("soffice", const_cast<char* const*>(argv));
            ::_exit(127);
        }
        ::_exit(office < 0 ? 1 : 0);
    }
    ::close(report[1]);
    pid_t office = -1;
    const ssize_t got = ::read(report[0], &office, sizeof office);
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (got != sizeof office || office <= 0)
        throw OfficeFailure("the office program could not be started");
    office_ = office;
    std::ofstream(folder_ / "process") << office << '\n';
}

void OfficeInstance::StartBridge(std::chrono::milliseconds startLimit) {
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        throw OfficeFailure("the office bridge could not be started");
    const std::string limit = std::to_string(std::chrono::duration<double>(startLimit).count());
    const std::string program = BridgeProgram().string();
    // The office's runtime libraries lie in its program folder, which is no library folder.
    std::vector<std::string> environment;
    std::string libraries = "LD_LIBRARY_PATH=" VORLA_OFFICE_PROGRAM;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        if (entry.rfind("LD_LIBRARY_PATH=", 0) == 0)
            (libraries += ':') += entry.substr(16);
        else
            environment.emplace_back(entry);
    }
    environment.push_back(libraries);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(sockets[0]);
        ::close(sockets[1]);
        throw OfficeFailure("the office bridge could not be started");
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(sockets[1], STDIN_FILENO);
        ::dup2(sockets[1], STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        const char* argv[] = {program.c_str(), pipeName_.c_str(), limit.c_str(), nullptr};
        ::execve(program.c_str(), const_cast<char* const*>(argv), envp.data());
        ::_exit(127);
    }
    ::close(sockets[1]);
    bridge_ = pid;
    toBridge_ = sockets[0];
    fromBridge_ = sockets[0];
    buffer_.clear();
    const std::vector<std::string> ready = SplitOfficeFields(ReadLine(Clock::now() + startLimit));
    if (ready.empty() || ready[0] != "ok")
        throw OfficeFailure(ready.size() > 1 ? ready[1] : "the office program does not answer");
}

std::string OfficeInstance::ReadLine(Clock::time_point deadline) {
    while (true) {
        const size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return "error\tthe office program stopped answering";
        pollfd poll{fromBridge_, POLLIN, 0};
        const int ready = ::poll(&poll, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR)
            return "error\tthe office bridge failed";
        if (ready <= 0) {
            // An instance that went away does not answer late.
            if (!InstanceRuns(office_))
                return "error\tthe office program ended";
            continue;
        }
        char chunk[4096];
        const ssize_t got = ::read(fromBridge_, chunk, sizeof chunk);
        if (got <= 0)
            return "error\tthe office bridge ended";
        buffer_.append(chunk, static_cast<size_t>(got));
    }
}

std::vector<std::string> OfficeInstance::Call(const std::vector<std::string>& request) {
    std::lock_guard lock(mutex_);
    Ensure();
    const std::string line = JoinOfficeFields(request) + '\n';
    size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = ::send(toBridge_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            Drop(true);
            throw OfficeFailure("the office bridge ended");
        }
        sent += static_cast<size_t>(n);
    }
    std::vector<std::string> answer = SplitOfficeFields(ReadLine(Clock::now() + callLimit_));
    if (answer[0] == "ok") {
        answer.erase(answer.begin());
        return answer;
    }
    const std::string message = answer.size() > 1 ? answer[1] : "the office program failed";
    // No answer in time, or an instance that went away under the request: whatever is left
    // of it is killed, and the next request starts a new one.
    if (message.rfind("the office ", 0) == 0 || !InstanceRuns(office_))
        Drop(true);
    throw OfficeFailure(message);
}

void OfficeInstance::Quit() {
    std::lock_guard lock(mutex_);
    if (bridge_ != 0 && InstanceRuns(office_)) {
        const std::string line = "quit\n";
        if (::send(toBridge_, line.data(), line.size(), MSG_NOSIGNAL) > 0)
            ReadLine(Clock::now() + std::chrono::seconds(10));
        for (int i = 0; i < 250 && GroupAlive(office_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } else if (!folder_.empty()) {
        office_ = RecordedOffice(folder_, pipeName_);
    }
    Drop(true);
}

void OfficeInstance::Drop(bool office) {
    if (toBridge_ >= 0)
        ::close(toBridge_);
    toBridge_ = fromBridge_ = -1;
    if (bridge_ > 0) {
        // The bridge ends when its input closes; one that does not is killed.
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 50 && !ended; ++i) {
            ended = ::waitpid(bridge_, &status, WNOHANG) == bridge_;
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended) {
            KillGroup(bridge_);
            ::waitpid(bridge_, &status, 0);
        }
    }
    bridge_ = 0;
    buffer_.clear();
    if (office && office_ > 0) {
        EndGroup(office_);
        std::error_code error;
        if (!folder_.empty() && RecordedOffice(folder_, pipeName_) == 0)
            fs::remove(folder_ / "process", error);
    }
    if (office)
        office_ = 0;
}

}  // namespace Platform
