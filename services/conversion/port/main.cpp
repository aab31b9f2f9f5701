// The virtual printer's port: a CUPS backend, build/services/conversion/port/vorla-port. Installed
// with mode 0700 so that CUPS runs it as root, it writes each job's data to FOLDER/USER/JOB.ps for
// the device URI "vorla-port:FOLDER": the user's folder belongs to the job's user alone, and
// every job's file is its own, so that no job overwrites another's before the service takes it
// (the file takes its name only once it is whole). A job that is none of the documents the
// converter takes (PostScript, PDF, TIFF, text) fails here with its reason, which the scheduler
// shows. Then it has the user's session bus start the user's conversion service, which takes the
// job's file, and waits for what came of it: a job that was not converted fails with the
// service's reason (the scheduler keeps its document), so that the print server never reports a
// lost job completed. A user without a session bus (nobody logged in) has the job taken up when
// the service next starts; the job then ends here at once. The bus is RUNTIME/UID/bus, RUNTIME
// being "/run/user" unless the scheduler's SetEnv gives VORLA_USER_RUNTIME_ROOT.
//
//   vorla-port                                      list the port for lpinfo
//   vorla-port job user title copies options [file] write a job (stdin without a file)

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "services/conversion/port_outcome/port_outcome.h"
#include "services/engine_server/converter/document_kind.h"

namespace {

// The backend's exit codes that CUPS knows.
constexpr int kOk = 0;
constexpr int kFailed = 1;
// The waiting child's own: no service takes the job now; it is taken up when one next starts.
constexpr int kNotAwaited = 3;

constexpr char kService[] = "org.vorla.JobSpooler";
// How often the waiting port looks for the outcome (microseconds), how often it asks the bus
// whether the service is still there, and how often it has the bus start the service again.
constexpr useconds_t kLookPause = 100000;
constexpr int kLooksPerOwnerCheck = 5;
constexpr int kRestarts = 5;

constexpr std::string_view kScheme = "vorla-port:";
// As many bytes as tell what a document is.
constexpr std::size_t kStartKept = 4096;

int Refuse(const char* what, int error = 0) {
    if (error != 0)
        std::fprintf(stderr, "ERROR: %s: %s\n", what, std::strerror(error));
    else
        std::fprintf(stderr, "ERROR: %s\n", what);
    return kFailed;
}

bool IsJobId(std::string_view text) {
    if (text.empty() || text.size() > 10)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// A user name that names one entry of the port folder and nothing else.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Copies the whole job, keeping its first bytes in `start`.
bool CopyAll(int from, int to, std::string& start) {
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (start.size() < kStartKept)
            start.append(buffer,
                         std::min(static_cast<std::size_t>(got), kStartKept - start.size()));
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += put;
        }
    }
}

// A bus address value: everything but the characters the address syntax keeps as %XX.
std::string AddressValue(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
            std::strchr("-_/.\\*", c) != nullptr) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

enum class Start {
    kRunning,  // started, or it was running
    kUnknown,  // the bus has no service of that name to start
    kFailed,   // started, it ended (or did not answer) before it took its name
};

Start StartService(sd_bus* bus) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int result = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                          "org.freedesktop.DBus", "StartServiceByName", &error,
                                          &reply, "su", kService, 0u);
    Start start = Start::kRunning;
    if (result < 0) {
        std::fprintf(stderr, "DEBUG: the conversion service was not started: %s\n",
                     error.message != nullptr ? error.message : std::strerror(-result));
        start = sd_bus_error_has_name(&error, "org.freedesktop.DBus.Error.ServiceUnknown")
                    ? Start::kUnknown
                    : Start::kFailed;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return start;
}

// The unique name of the service's process on the bus; empty when none owns the name (or the
// bus does not answer).
std::string ServiceOwner(sd_bus* bus) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::string owner;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetNameOwner", &error, &reply, "s",
                           kService) >= 0) {
        const char* name = nullptr;
        if (sd_bus_message_read(reply, "s", &name) >= 0 && name != nullptr)
            owner = name;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return owner;
}

[[noreturn]] void NotConverted(const std::string& reason) {
    std::fprintf(stderr, "ERROR: The document was not converted: %s\n", reason.c_str());
    std::fflush(stderr);
    ::_exit(kFailed);
}

// The waiting child, as the job's user on the user's bus: until the service has said what came
// of the job's file. A service that took the file and left the bus without a word lost the
// job; one that left before it took the file is started again (it takes up the file as it
// starts), and so is one that ended as it started (a print server busy for a moment), a few
// times.
[[noreturn]] void AwaitOutcome(sd_bus* bus, const std::string& portFile) {
    // The bus starts only a service it has a file for, but one that runs takes the job all
    // the same.
    if (StartService(bus) == Start::kUnknown && ServiceOwner(bus).empty())
        ::_exit(kNotAwaited);
    std::fprintf(stderr, "INFO: Converting the document to PDF\n");
    std::fflush(stderr);
    std::string taker = ServiceOwner(bus);
    bool taken = false;
    int restarts = 0;
    for (int look = 1;; ++look) {
        if (const std::optional<PortOutcome::Outcome> outcome = PortOutcome::Take(portFile)) {
            if (outcome->converted)
                ::_exit(kOk);
            NotConverted(outcome->reason.empty() ? "the conversion service gave no reason"
                                                 : outcome->reason);
        }
        struct stat status {};
        const bool there = ::lstat(portFile.c_str(), &status) == 0;
        if (look % kLooksPerOwnerCheck == 0) {
            const std::string owner = ServiceOwner(bus);
            if (there && !taken) {
                if (owner.empty()) {
                    if (++restarts > kRestarts ||
                        (StartService(bus) == Start::kUnknown && ServiceOwner(bus).empty()))
                        ::_exit(kNotAwaited);
                    taker = ServiceOwner(bus);
                } else {
                    taker = owner;
                }
            } else if (owner != taker) {
                // Its answer may have come just before it went.
                if (const std::optional<PortOutcome::Outcome> outcome =
                        PortOutcome::Take(portFile)) {
                    if (outcome->converted)
                        ::_exit(kOk);
                    NotConverted(outcome->reason);
                }
                NotConverted("the conversion service ended before the document was converted");
            }
        }
        taken = taken || !there;
        ::usleep(kLookPause);
    }
}

// Has the user's session bus start the conversion service and waits, as the user (a child
// process gives up root for the user's identity before it connects), for what the service made
// of the job's file: kOk when it was converted, kFailed with the reason said, kNotAwaited when no
// service takes the job now.
int AwaitConversion(const struct passwd& account, bool asRoot, const std::string& portFile) {
    const char* root = std::getenv("VORLA_USER_RUNTIME_ROOT");
    const std::string socket = std::string(root != nullptr && *root == '/' ? root : "/run/user") +
                               "/" + std::to_string(account.pw_uid) + "/bus";
    struct stat status {};
    if (::stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode) ||
        status.st_uid != account.pw_uid) {
        std::fprintf(stderr, "DEBUG: no session bus of the user at %s\n", socket.c_str());
        return kNotAwaited;
    }
    std::fflush(stderr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0)
        return kNotAwaited;
    if (child == 0) {
        if (asRoot && (::initgroups(account.pw_name, account.pw_gid) != 0 ||
                       ::setgid(account.pw_gid) != 0 || ::setuid(account.pw_uid) != 0 ||
                       ::getuid() != account.pw_uid || ::geteuid() != account.pw_uid))
            ::_exit(kNotAwaited);
        // A job the scheduler cancels ends the port, and its wait with it (set after the change
        // of identity, which clears it).
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(kNotAwaited);
        sd_bus* bus = nullptr;
        int result = sd_bus_new(&bus);
        if (result >= 0)
            result = sd_bus_set_address(bus, ("unix:path=" + AddressValue(socket)).c_str());
        if (result >= 0)
            result = sd_bus_set_bus_client(bus, 1);
        if (result >= 0)
            result = sd_bus_start(bus);
        if (result < 0) {
            std::fprintf(stderr, "DEBUG: the user's session bus does not answer: %s\n",
                         std::strerror(-result));
            ::_exit(kNotAwaited);
        }
        AwaitOutcome(bus, portFile);
    }
    int ended = 0;
    while (::waitpid(child, &ended, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(ended))
        return kNotAwaited;
    return WEXITSTATUS(ended) == kOk || WEXITSTATUS(ended) == kFailed ? WEXITSTATUS(ended)
                                                                      : kNotAwaited;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) {
        std::printf("direct vorla-port \"Vorla PDF\" \"Vorla PDF port\"\n");
        return kOk;
    }
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "Usage: %s job user title copies options [file]\n", argv[0]);
        return kFailed;
    }
    const std::string_view job = argv[1];
    const std::string_view user = argv[2];
    if (!IsJobId(job))
        return Refuse("not a job id");
    if (!IsPlainName(user))
        return Refuse("not a user name that can name a folder");

    const char* uri = std::getenv("DEVICE_URI");
    if (uri == nullptr || std::string_view(uri).substr(0, kScheme.size()) != kScheme)
        return Refuse("no vorla-port device URI");
    const std::string folder(std::string_view(uri).substr(kScheme.size()));
    if (folder.empty() || folder.front() != '/')
        return Refuse("the port folder is not an absolute path");

    // As root the files are the job's user's; otherwise the server runs as its one user, and a
    // job of another user has no folder it could be handed.
    const struct passwd* account = ::getpwnam(std::string(user).c_str());
    if (account == nullptr)
        return Refuse("unknown user");
    const bool asRoot = ::geteuid() == 0;
    if (!asRoot && account->pw_uid != ::geteuid())
        return Refuse("the job's user is not the server's");

    Descriptor input(argc == 7 ? ::open(argv[6], O_RDONLY | O_CLOEXEC) : ::dup(0));
    if (input.Get() < 0)
        return Refuse("cannot read the job", errno);

    Descriptor base(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (base.Get() < 0)
        return Refuse("cannot open the port folder", errno);
    const std::string name(user);
    if (::mkdirat(base.Get(), name.c_str(), 0700) != 0 && errno != EEXIST)
        return Refuse("cannot make the user's folder", errno);
    Descriptor own(
        ::openat(base.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (own.Get() < 0)
        return Refuse("cannot open the user's folder", errno);
    struct stat status {};
    if (::fstat(own.Get(), &status) != 0)
        return Refuse("cannot read the user's folder", errno);
    if (asRoot && status.st_uid == 0 && account->pw_uid != 0 &&
        ::fchown(own.Get(), account->pw_uid, account->pw_gid) != 0)
        return Refuse("cannot hand the folder to the user", errno);
    if (::fstat(own.Get(), &status) != 0 || status.st_uid != account->pw_uid)
        return Refuse("the user's folder belongs to another");
    if ((status.st_mode & 07777) != 0700 && ::fchmod(own.Get(), 0700) != 0)
        return Refuse("cannot close the user's folder", errno);

    // Written under a name of its own first: the service takes the file as soon as it has its
    // job's name, which it gets only whole.
    const std::string file = std::string(job) + ".ps";
    const std::string partial = std::string(job) + ".part";
    // A file (or link) of that name is another job's, or none of the port's: it is left alone.
    struct stat there {};
    if (::fstatat(own.Get(), file.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0)
        return Refuse("cannot make the job's file", EEXIST);
    ::unlinkat(own.Get(), partial.c_str(), 0);
    Descriptor output(::openat(own.Get(), partial.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (output.Get() < 0)
        return Refuse("cannot make the job's file", errno);
    if (asRoot && ::fchown(output.Get(), account->pw_uid, account->pw_gid) != 0) {
        ::unlinkat(own.Get(), partial.c_str(), 0);
        return Refuse("cannot hand the job's file to the user", errno);
    }
    std::string start;
    if (!CopyAll(input.Get(), output.Get(), start)) {
        const int error = errno;
        ::unlinkat(own.Get(), partial.c_str(), 0);
        return Refuse("cannot write the job's file", error);
    }
    // What the converter cannot take fails here, where the print server tells the user why
    // (a job sent raw, or one whose filter gave nothing).
    if (DocumentKindOf(start) == DocumentKind::Unknown) {
        ::unlinkat(own.Get(), partial.c_str(), 0);
        return Refuse(start.empty() ? "Vorla PDF got an empty document: nothing to convert"
                                    : "Vorla PDF makes PDFs of PostScript, PDF, TIFF and text "
                                      "documents only; this document is none of them");
    }
    // The file the service writes the outcome into stands before the service can see the job
    // (one of a job of the same number before is none of this job's); it goes when the port
    // stops waiting, so that no outcome is written that nobody takes.
    const std::string portFile = folder + "/" + name + "/" + file;
    const std::string waiting = PortOutcome::FileOf(portFile).filename().string();
    ::unlinkat(own.Get(), waiting.c_str(), 0);
    Descriptor wait(::openat(own.Get(), waiting.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (wait.Get() >= 0 && asRoot && ::fchown(wait.Get(), account->pw_uid, account->pw_gid) != 0)
        ::unlinkat(own.Get(), waiting.c_str(), 0);
    // Named without replacing anything that came meanwhile.
    const int named = ::linkat(own.Get(), partial.c_str(), own.Get(), file.c_str(), 0);
    const int error = errno;
    ::unlinkat(own.Get(), partial.c_str(), 0);
    if (named != 0) {
        ::unlinkat(own.Get(), waiting.c_str(), 0);
        return Refuse("cannot name the job's file", error);
    }
    const int outcome = AwaitConversion(*account, asRoot, portFile);
    ::unlinkat(own.Get(), waiting.c_str(), 0);
    return outcome == kFailed ? kFailed : kOk;
}
