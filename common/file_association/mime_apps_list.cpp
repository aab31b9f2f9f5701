/*
 * Holds a handler list in memory as plain text lines and edits it line by line, so comments, blank
 * lines and unknown groups survive. The constructor reads the file once, lookups and edits work on
 * the lines, and changes reach the disk only through Save. Lookups go from group to line to ids,
 * and each edit finds its line indexes anew because inserting or erasing shifts them. There is no
 * locking or merging: a change made to the file by another process between reading and Save is
 * overwritten.
 */
#include "common/file_association/mime_apps_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/shell_folders/shell_folders.h"

namespace Platform {
namespace {

constexpr std::size_t npos = std::string::npos;

// Empty pieces are skipped, so a closing semicolon adds no id: "a;b;" gives "a" and "b". The loop
// allows a start equal to the size, where substr is still valid and yields an empty piece.
std::vector<std::string> SplitList(std::string_view value) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= value.size()) {
        const std::size_t end = value.find(';', start);
        const std::string_view id = value.substr(start, end == npos ? npos : end - start);
        if (!id.empty())
            ids.emplace_back(id);
        if (end == npos)
            break;
        start = end + 1;
    }
    return ids;
}

bool IsHeader(const std::string& line) {
    return !line.empty() && line[0] == '[';
}

}  // namespace

std::filesystem::path MimeAppsList::UserFile() {
    const std::filesystem::path config = ConfigHomeFolder();
    // Without a configuration folder the path is empty; the list then reads as empty and Save
    // returns false.
    return config.empty() ? std::filesystem::path() : config / "mimeapps.list";
}

MimeAppsList::MimeAppsList(std::filesystem::path file) : file_(std::move(file)) {
    std::ifstream in(file_);
    std::string line;
    while (std::getline(in, line))
        lines_.push_back(line);
}

// The first group with exactly this header counts. The end is one past its last line, trailing
// blank lines included: with a comment at 0, the header at 1, an entry at 2, a blank at 3 and the
// next header at 4, the result is {1, 4}.
std::pair<std::size_t, std::size_t> MimeAppsList::Group(std::string_view group) const {
    const std::string header = "[" + std::string(group) + "]";
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i] != header)
            continue;
        std::size_t end = i + 1;
        while (end < lines_.size() && !IsHeader(lines_[end]))
            ++end;
        return {i, end};
    }
    return {npos, npos};
}

std::size_t MimeAppsList::Line(std::string_view group, std::string_view type) const {
    auto [header, end] = Group(group);
    if (header == npos)
        return npos;
    // The "=" is part of the prefix, so looking for "application/x" does not match a line for
    // "application/x-zad".
    const std::string prefix = std::string(type) + "=";
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].compare(0, prefix.size(), prefix) == 0)
            return i;
    }
    return npos;
}

std::string MimeAppsList::First(std::string_view group, std::string_view type) const {
    std::vector<std::string> ids = Ids(group, type);
    return ids.empty() ? std::string() : ids.front();
}

std::vector<std::string> MimeAppsList::Ids(std::string_view group, std::string_view type) const {
    const std::size_t line = Line(group, type);
    if (line == npos)
        return {};
    // Line has matched "type=", so the line is at least that long and the offset is valid.
    return SplitList(std::string_view(lines_[line]).substr(type.size() + 1));
}

void MimeAppsList::Set(std::string_view group, std::string_view type, std::string_view id) {
    const std::string entry = std::string(type) + "=" + std::string(id) + ";";
    if (const std::size_t line = Line(group, type); line != npos) {
        // Other ids on the line are dropped, not moved behind the new one.
        lines_[line] = entry;
        return;
    }
    auto [header, end] = Group(group);
    if (header == npos) {
        // Keeps a blank line between the previous group and the new one, but puts none at the top
        // of an empty file.
        if (!lines_.empty() && !lines_.back().empty())
            lines_.emplace_back();
        lines_.push_back("[" + std::string(group) + "]");
        lines_.push_back(entry);
        return;
    }
    // After the group's last line that is not blank.
    std::size_t at = end;
    // In a group spanning {1, 4} with a blank at 3, the entry goes in at 3, before the blank. The
    // bound keeps the position below the header when the group has no entries.
    while (at > header + 1 && lines_[at - 1].empty())
        --at;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), entry);
}

bool MimeAppsList::Remove(std::string_view group, std::string_view type) {
    const std::size_t line = Line(group, type);
    if (line == npos)
        return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
    return true;
}

bool MimeAppsList::RemoveId(std::string_view group, std::string_view id) {
    auto [header, end] = Group(group);
    if (header == npos)
        return false;
    bool changed = false;
    // Goes from the last line up, so erasing a line does not shift those still to be visited. The
    // index is compared before it is lowered, so the last one handled is header + 1 and the
    // unsigned value cannot wrap.
    for (std::size_t i = end; i-- > header + 1;) {
        const std::size_t equals = lines_[i].find('=');
        // A line containing "=" is not empty, so its first character can be read. Comment lines
        // are skipped even if they look like entries.
        if (equals == npos || lines_[i][0] == '#')
            continue;
        std::vector<std::string> ids = SplitList(std::string_view(lines_[i]).substr(equals + 1));
        std::string kept;
        bool dropped = false;
        for (const std::string& each : ids) {
            if (each == id)
                dropped = true;
            else
                kept += each + ";";
        }
        // A line without the id keeps its exact spelling; only changed lines are put together
        // again from their ids.
        if (!dropped)
            continue;
        changed = true;
        if (kept.empty())
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
        else
            lines_[i] = lines_[i].substr(0, equals + 1) + kept;
    }
    return changed;
}

bool MimeAppsList::Save() const {
    if (file_.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    std::string text;
    for (const std::string& line : lines_)
        text += line + "\n";
    std::filesystem::path temporary = file_;
    temporary += ".vorla-tmp";
    struct stat info {};
    // An existing file's permission bits are carried over to its replacement. They are set again
    // with fchmod after opening, because open reduces them by the process's umask and ignores them
    // if the temporary file already exists.
    const mode_t mode = ::stat(file_.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    ::fchmod(fd, mode);
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // The call stands before "&& ok" so that syncing and closing happen even after a failed write;
    // the descriptor is closed on both paths. Syncing before the rename keeps a crash from leaving
    // the new name on unwritten data.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // The list itself is touched only by this rename, so after a failure the old file is still
    // complete and just the temporary one is removed.
    if (!ok || ::rename(temporary.c_str(), file_.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace Platform
