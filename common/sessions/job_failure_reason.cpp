#include "common/sessions/job_failure_reason.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/events/named_event_file.h"
#include "platform/shell_folders/shell_folders.h"

namespace JobFailureReason {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLongest = 4096;

fs::path ReasonFile(const std::u16string& conversionId, bool create) {
    const fs::path folder = Platform::RuntimeSubfolder("reasons", create);
    const std::string name = Platform::NamedEventFile::FileName(u"reason_" + conversionId);
    return folder.empty() || name.empty() ? fs::path() : folder / name;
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
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << line;
        if (!out.flush())
            return;
    }
    std::error_code error;
    fs::rename(temporary, file, error);
}

std::string Take(const std::u16string& conversionId) {
    const fs::path file = ReasonFile(conversionId, false);
    if (file.empty())
        return {};
    std::ifstream in(file, std::ios::binary);
    std::string reason((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code error;
    fs::remove(file, error);
    return reason.substr(0, kLongest);
}

}  // namespace JobFailureReason
