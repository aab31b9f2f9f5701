#include "common/logger/logger.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "common/strings/native_path.h"
#include "common/system/path_helpers.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxTextBytes = 4095;

// Cuts UTF-8 text to at most `limit` bytes without splitting a character.
void CutUtf8(std::string& text, std::size_t limit) {
    if (text.size() <= limit)
        return;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
}

}  // namespace

Logger& Logger::Instance() {
    static Logger logger;
    return logger;
}

Logger::Logger() {
    ScopedLock lock(this);
    Open();
}

void Logger::Open() noexcept {
    pid_ = ::getpid();
    try {
        // Each process logs into the folder of its own user: a privileged process writes into
        // no other user's profile.
        const fs::path data = Platform::DataHomeFolder();
        if (data.empty())
            return;
        const fs::path folder = data / "VOZ Uvozurir";
        fs::create_directories(folder);
        const fs::path program =
            StringHelpers::ToNativePath(PathHelpers::GetModuleFileName(nullptr)).filename();
        const fs::path file = folder / (program.string() + "_" + std::to_string(pid_) + ".log");
        fd_ = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    } catch (const std::exception&) {
        fd_ = -1;
    }
}

// A process made by fork inherits its parent's logger, open on the parent's file: it finds
// its own folder and file at its first line.
void Logger::OpenForThisProcess() noexcept {
    if (pid_ == ::getpid())
        return;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    Open();
}

bool Logger::IsOpen() noexcept {
    ScopedLock lock(this);
    OpenForThisProcess();
    return fd_ >= 0;
}

Logger::~Logger() {
    if (fd_ >= 0)
        ::close(fd_);
}

void Logger::WriteLine(std::u16string_view text) {
    ScopedLock lock(this);
    OpenForThisProcess();
    if (fd_ < 0)
        return;
    std::string message;
    Platform::Utf8::Encode(text.substr(0, text.find(u'\0')), message);
    CutUtf8(message, kMaxTextBytes);

    const time_t now = ::time(nullptr);
    tm local{};
    if (::localtime_r(&now, &local) == nullptr)
        throw std::runtime_error("Logger: no local time");
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char prefix[96];
    const int length = std::snprintf(
        prefix, sizeof prefix, "ThreadId = %lu %04d-%s-%02d %02d:%02d:%02d ",
        static_cast<unsigned long>(::gettid()), local.tm_year + 1900, kMonths[local.tm_mon % 12],
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string line(prefix, length > 0 ? static_cast<std::size_t>(length) : 0);
    line += message;
    line += '\n';
    // One write per line: with O_APPEND the kernel keeps it whole.
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}
