#include "engine/document/startup/private_temp_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <system_error>

#include "platform/process/process_file.h"

namespace Core {
namespace {

namespace fs = std::filesystem;

// A folder of ours that nobody else can enter. Checked through a descriptor opened without
// following links, so what is checked is what was opened.
bool MakePrivate(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    if (ok && (info.st_mode & 07777) != S_IRWXU)
        ok = ::fchmod(fd, S_IRWXU) == 0;
    ::close(fd);
    return ok;
}

bool CreateFolder(const fs::path& folder) {
    return ::mkdir(folder.c_str(), S_IRWXU) == 0 || errno == EEXIST;
}

template <class Number>
bool ParseDecimal(std::string_view text, Number& value) {
    if (text.empty() || text[0] < '0' || text[0] > '9' || (text.size() > 1 && text[0] == '0'))
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Removes a file, a link (not what it points to) or a folder with what is inside it, as far
// as it can.
void RemoveEntry(const fs::path& entry) {
    std::error_code ec;
    if (fs::symlink_status(entry, ec).type() == fs::file_type::directory)
        PrivateTempFolder::Empty(entry);
    fs::remove(entry, ec);
}

}  // namespace

fs::path PrivateTempFolder::EnsureRoot(const fs::path& parent, std::string_view name) {
    if (parent.empty() || name.empty())
        return {};
    // The parent (the user's cache folder) is made when missing, as a private folder; a missing
    // grandparent means the system has no such place.
    std::error_code ec;
    if (!fs::is_directory(parent, ec) && !CreateFolder(parent))
        return {};
    fs::path root = parent / name;
    if (!CreateFolder(root) || !MakePrivate(root))
        return {};
    return root;
}

fs::path PrivateTempFolder::EnsureProcessFolder(const fs::path& root) {
    if (root.empty())
        return {};
    fs::path folder = root / FolderName(CurrentProcess());
    if (!CreateFolder(folder) || !MakePrivate(folder))
        return {};
    return folder;
}

void PrivateTempFolder::Empty(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        RemoveEntry(it->path());
    }
}

void PrivateTempFolder::RemoveEndedProcessFolders(const fs::path& root) {
    const ProcessKey self = CurrentProcess();
    std::error_code ec;
    fs::directory_iterator it(root, ec);
    if (ec)
        return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path entry = it->path();
        std::optional<ProcessKey> key = ParseFolderName(entry.filename().native());
        if (!key || *key == self || IsRunning(*key))
            continue;
        RemoveEntry(entry);
    }
}

PrivateTempFolder::ProcessKey PrivateTempFolder::CurrentProcess() {
    const int64_t pid = ::getpid();
    return RunningProcess(pid).value_or(ProcessKey{pid, 0});
}

std::optional<PrivateTempFolder::ProcessKey> PrivateTempFolder::RunningProcess(int64_t pid) {
    if (pid <= 0 || pid > INT_MAX)
        return std::nullopt;
    const std::optional<std::string> read =
        Platform::ReadProcessFile("/proc/" + std::to_string(pid) + "/stat");
    if (!read) {
        // Without a process table to read, a signal probe still tells whether the id is taken.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)
            return ProcessKey{pid, 0};
        return std::nullopt;
    }
    const std::string& stat = *read;
    // "pid (command) state ppid ...": the command may hold spaces and parentheses, so the fields
    // are counted from the last ')'. The state is field 3, the start time field 22.
    size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return ProcessKey{pid, 0};
    std::string_view rest = std::string_view(stat).substr(close + 1);
    std::string_view fields[20];
    size_t count = 0;
    while (count < std::size(fields)) {
        size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        rest.remove_prefix(start);
        size_t end = rest.find(' ');
        fields[count++] = rest.substr(0, end);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end);
    }
    if (count > 0 && (fields[0] == "Z" || fields[0] == "X"))
        return std::nullopt;  // A zombie has ended; only its exit status is left.
    uint64_t startTime = 0;
    if (count < std::size(fields) || !ParseDecimal(fields[19], startTime))
        startTime = 0;
    return ProcessKey{pid, startTime};
}

std::string PrivateTempFolder::FolderName(const ProcessKey& key) {
    return std::to_string(key.pid) + "-" + std::to_string(key.startTime);
}

std::optional<PrivateTempFolder::ProcessKey> PrivateTempFolder::ParseFolderName(
    std::string_view name) {
    size_t dash = name.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    ProcessKey key;
    if (!ParseDecimal(name.substr(0, dash), key.pid) || key.pid <= 0 || key.pid > INT_MAX ||
        !ParseDecimal(name.substr(dash + 1), key.startTime))
        return std::nullopt;
    return key;
}

bool PrivateTempFolder::IsRunning(const ProcessKey& key) {
    std::optional<ProcessKey> running = RunningProcess(key.pid);
    if (!running)
        return false;
    // When either start time is unknown the id alone decides, and the folder is kept.
    return key.startTime == 0 || running->startTime == 0 || running->startTime == key.startTime;
}

}  // namespace Core
