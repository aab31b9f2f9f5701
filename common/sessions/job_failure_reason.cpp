/*
 * Keeps one small file per job, whose name comes from the job's id alone, so that writer and
 * readers find it without passing a path. Write makes the text a single bounded line, puts it in a
 * temporary neighbour and renames that into place, then sweeps out old entries. Read opens the
 * same name and leaves the file where it is. Failures on either side are silent: nothing is
 * stored, or an empty text comes back.
 */
#include "common/sessions/job_failure_reason.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/events/named_event_file.h"
#include "platform/shell_folders/shell_folders.h"

namespace JobFailureReason {

namespace {

namespace fs = std::filesystem;

// Counted in bytes and applied both when writing and when reading.
constexpr std::size_t kLongest = 4096;
// How long a reason is kept for its readers.
constexpr auto kKept = std::chrono::hours(1);

fs::path ReasonFile(const std::u16string& conversionId, bool create) {
    const fs::path folder = Platform::RuntimeSubfolder("reasons", create);
    const std::string name = Platform::NamedEventFile::FileName(u"reason_" + conversionId);
    // Both parts must exist: an empty folder would give a path relative to the working directory,
    // and an empty name the folder itself.
    return folder.empty() || name.empty() ? fs::path() : folder / name;
}

// Removes the reasons older than their time in the folder of reasons.
void RemoveOldReasons(const fs::path& folder) {
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        // On an error the returned time means nothing, so the age is compared only after a
        // successful call.
        const auto written = entry.last_write_time(error);
        if (!error && now - written > kKept)
            fs::remove(entry.path(), error);
    }
}

}  // namespace

void Write(const std::u16string& conversionId, const std::string& reason) {
    const fs::path file = ReasonFile(conversionId, true);
    if (file.empty() || reason.empty())
        return;
    std::string line = reason.substr(0, kLongest);
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    // Whole or not at all: the client may read it at any moment after the failure.
    fs::path temporary = file;
    // The neighbour is in the same folder, so the rename stays within one file system and replaces
    // an earlier reason in one step.
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << line;
        // Flushing brings a write error to light before the rename; an earlier reason then stays
        // in place.
        if (!out.flush())
            return;
    }
    std::error_code error;
    fs::rename(temporary, file, error);
    RemoveOldReasons(file.parent_path());
}

std::string Read(const std::u16string& conversionId) {
    const fs::path file = ReasonFile(conversionId, false);
    if (file.empty())
        return {};
    // A missing file leaves the stream unopened, and the iterators then yield an empty text.
    std::ifstream in(file, std::ios::binary);
    std::string reason((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return reason.substr(0, kLongest);
}

}  // namespace JobFailureReason
