#include "services/conversion/port_outcome/port_outcome.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace PortOutcome {

namespace {

namespace fs = std::filesystem;

constexpr char kConverted[] = "converted";
constexpr char kFailed[] = "failed";
constexpr char kEnd[] = "end";
// A reason is one line of a few hundred bytes; the file is read no further.
constexpr std::size_t kLongest = 4096;

bool WriteAll(int file, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t put = ::write(file, text.data() + done, text.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

fs::path FileOf(const fs::path& portFile) {
    fs::path file = portFile;
    return file.replace_extension(".wait");
}

bool Write(const fs::path& portFile, const Outcome& outcome) {
    std::string reason = outcome.reason.substr(0, kLongest);
    for (char& c : reason) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    // Only a file the waiting port made: without one nobody would take the outcome.
    const int file = ::open(FileOf(portFile).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool written = ::ftruncate(file, 0) == 0 &&
                         WriteAll(file, std::string(outcome.converted ? kConverted : kFailed) +
                                            "\n" + reason + "\n" + kEnd + "\n");
    return ::close(file) == 0 && written;
}

std::optional<Outcome> Take(const fs::path& portFile) {
    const fs::path path = FileOf(portFile);
    const int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        return std::nullopt;
    std::string text(kLongest + 64, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const ssize_t got = ::read(file, text.data() + size, text.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    ::close(file);
    text.resize(size);
    // Whole once its last line is there.
    const std::string last = std::string("\n") + kEnd + "\n";
    if (text.size() < last.size() ||
        text.compare(text.size() - last.size(), last.size(), last) != 0)
        return std::nullopt;
    std::error_code error;
    fs::remove(path, error);
    const std::size_t first = text.find('\n');
    const std::size_t second = text.find('\n', first + 1);
    Outcome outcome;
    outcome.converted = text.compare(0, first, kConverted) == 0 && first == sizeof kConverted - 1;
    outcome.reason = text.substr(first + 1, second - first - 1);
    return outcome;
}

}  // namespace PortOutcome
