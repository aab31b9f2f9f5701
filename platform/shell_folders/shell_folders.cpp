/*
 * Finds the user's and the system's folders from environment variables, read afresh on each call,
 * with fallbacks below the home folder or at fixed paths. HomeFolder underlies the per-user
 * lookups, and DocumentsFolder first consults a file in the folder that ConfigHomeFolder gives. An
 * empty path means that nothing usable was found, and it is passed on instead of being joined to.
 * The runtime folders go further: they are created and checked for owner and mode before they are
 * returned.
 */
#include "platform/shell_folders/shell_folders.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Platform {
namespace {

namespace fs = std::filesystem;

// An XDG variable counts only when it holds an absolute path; relative ones are to be ignored.
fs::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value != '/')
        return {};
    return fs::path(value);
}

fs::path BelowHome(const char* relative) {
    fs::path home = HomeFolder();
    // Joining to an empty home would give a relative path such as ".config", which depends on the
    // working directory.
    return home.empty() ? fs::path() : home / relative;
}

// The value of `key` in a "user-dirs.dirs" file: KEY="$HOME/path" or KEY="/absolute/path", with
// backslash escapes inside the quotes. Empty when absent or of another form.
fs::path ReadUserDir(const fs::path& file, std::string_view key) {
    std::ifstream in(file);
    std::string line;
    fs::path found;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        std::string_view rest = std::string_view(line).substr(start);
        // Only a prefix test; the '=' required below rules out longer names, so
        // "XDG_DOCUMENTS_DIR2=" is no match for "XDG_DOCUMENTS_DIR".
        if (rest.substr(0, key.size()) != key)
            continue;
        rest.remove_prefix(key.size());
        if (rest.size() < 2 || rest[0] != '=' || rest[1] != '"')
            continue;
        rest.remove_prefix(2);
        std::string value;
        bool closed = false;
        for (size_t i = 0; i < rest.size(); ++i) {
            // The character after a backslash is taken as it is, so an escaped quote joins the
            // value and does not close it.
            if (rest[i] == '\\' && i + 1 < rest.size()) {
                value += rest[++i];
            } else if (rest[i] == '"') {
                closed = true;
                break;
            } else {
                value += rest[i];
            }
        }
        if (!closed)
            continue;
        constexpr std::string_view kHome = "$HOME";
        fs::path path;
        // The variable name must end here: "$HOMEX/a" fits neither form and the line is skipped.
        if (value.compare(0, kHome.size(), kHome) == 0 &&
            (value.size() == kHome.size() || value[kHome.size()] == '/')) {
            fs::path home = HomeFolder();
            if (home.empty())
                continue;
            std::string tail = value.substr(kHome.size());
            // Joining a tail with a leading slash would discard the home folder: "$HOME/Docs"
            // leaves "/Docs", which has to become "Docs".
            while (!tail.empty() && tail.front() == '/')
                tail.erase(0, 1);
            path = tail.empty() ? home : home / tail;
        } else if (!value.empty() && value[0] == '/') {
            path = value;
        } else {
            // Skipping a line keeps the value of an earlier valid assignment.
            continue;
        }
        found = path;  // The last assignment wins, as when the file is sourced by a shell.
    }
    return found;
}

// The absolute entries of a colon-separated list in the environment, else the defaults.
std::vector<fs::path> FolderList(const char* variable, std::vector<fs::path> defaults) {
    std::vector<fs::path> folders;
    const char* value = std::getenv(variable);
    std::string_view list = value != nullptr ? value : "";
    while (!list.empty()) {
        const size_t colon = list.find(':');
        // "/a:b:/c" yields "/a", "b" and "/c", and the relative "b" is dropped. Without a further
        // colon, substr takes all that is left.
        const std::string_view entry = list.substr(0, colon);
        if (!entry.empty() && entry.front() == '/')
            folders.emplace_back(entry);
        if (colon == std::string_view::npos)
            break;
        list.remove_prefix(colon + 1);
    }
    // The defaults also apply when the variable is set but holds no absolute entry.
    return folders.empty() ? defaults : folders;
}

}  // namespace

fs::path HomeFolder() {
    // An empty HOME counts as unset; the password database is then asked for the effective user.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return fs::path(home);
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it names no limit, hence the fallback size. The strings of the entry
    // lie in this buffer, so the path must be copied out before it goes.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result) != 0 ||
        result == nullptr || result->pw_dir == nullptr || *result->pw_dir == '\0')
        return {};
    return fs::path(result->pw_dir);
}

fs::path DataHomeFolder() {
    fs::path path = AbsoluteFromEnvironment("XDG_DATA_HOME");
    return path.empty() ? BelowHome(".local/share") : path;
}

fs::path ConfigHomeFolder() {
    fs::path path = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    return path.empty() ? BelowHome(".config") : path;
}

fs::path CacheHomeFolder() {
    fs::path path = AbsoluteFromEnvironment("XDG_CACHE_HOME");
    return path.empty() ? BelowHome(".cache") : path;
}

fs::path DocumentsFolder() {
    fs::path config = ConfigHomeFolder();
    if (!config.empty()) {
        fs::path configured = ReadUserDir(config / "user-dirs.dirs", "XDG_DOCUMENTS_DIR");
        if (!configured.empty())
            return configured;
    }
    return BelowHome("Documents");
}

std::vector<fs::path> DataFolders() {
    return FolderList("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"});
}

std::vector<fs::path> ConfigFolders() {
    return FolderList("XDG_CONFIG_DIRS", {"/etc/xdg"});
}

namespace {

// Makes the folder (0700) when asked to; true when it is a folder of the user's own that only
// the user may enter.
bool OwnPrivateFolder(const fs::path& folder, bool create) {
    // A folder that already exists is no failure yet; the checks below decide whether it will do.
    if (create && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // lstat looks at a symbolic link itself, so a link to a folder fails S_ISDIR. Any group or
    // other bit refuses the folder: 0700 & 077 is 0 and passes, 0750 & 077 is 050 and does not.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

fs::path RuntimeFolder() {
    fs::path folder;
    if (fs::path runtime = AbsoluteFromEnvironment("XDG_RUNTIME_DIR"); !runtime.empty()) {
        folder = runtime / "vorla-pdf";
    } else {
        fs::path temporary = AbsoluteFromEnvironment("TMPDIR");
        if (temporary.empty())
            temporary = "/tmp";
        // The temporary folder may be shared between users, so the name carries the user id: user
        // 1000 gets "vorla-pdf-1000".
        folder = temporary / ("vorla-pdf-" + std::to_string(::geteuid()));
    }
    return OwnPrivateFolder(folder, true) ? folder : fs::path();
}

fs::path RuntimeSubfolder(const std::string& name, bool create) {
    // This makes the parent folder even when create is false; create governs only the subfolder.
    const fs::path runtime = RuntimeFolder();
    if (runtime.empty())
        return {};
    const fs::path folder = runtime / name;
    return OwnPrivateFolder(folder, create) ? folder : fs::path();
}

fs::path ProgramFile() {
    std::error_code ec;
    // On Linux this link leads to the running executable, so the result does not depend on the
    // command line or the working directory.
    fs::path path = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : path;
}

}  // namespace Platform
