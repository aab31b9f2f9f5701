/*
 * Keeps one process-wide descriptor in an atomic and appends stamped records to it. Opening sets
 * the handle, writing reads it and drops the record when it is negative, and closing resets it so
 * that the trace can be opened again.
 */
#include "engine/base/runtime/execution_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

namespace Core {

namespace {

// Both states are negative, so a single test for a descriptor below zero covers them when writing
// and closing.
constexpr int kUnset = -2;
constexpr int kInvalid = -1;

// The trace handle: unset, invalid (opening failed) or an open descriptor. Records are
// appended with O_APPEND in one write each, so concurrent writers never split a record.
std::atomic<int>& TraceHandle() {
    static std::atomic<int> handle{kUnset};
    return handle;
}

int OpenTrace(const std::filesystem::path& path, bool truncate) {
    int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
    if (truncate)
        flags |= O_TRUNC;
    return ::open(path.c_str(), flags, 0600);
}

bool WriteAll(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool OpenExecutionLog(const std::filesystem::path& applicationDataFolder) {
    auto& handle = TraceHandle();
    if (handle.load() != kUnset)
        return true;

    std::filesystem::path path = applicationDataFolder / kExecutionLogFileName;
    int fd = OpenTrace(path, false);
    if (fd < 0) {
        handle.store(kInvalid);
        return false;
    }
    struct stat st {};
    // The file is opened first to learn its size: 999,999 bytes are kept, 1,000,000 are emptied by
    // opening again with truncation.
    if (::fstat(fd, &st) == 0 && st.st_size >= kExecutionLogResetSize) {
        ::close(fd);
        fd = OpenTrace(path, true);
        if (fd < 0) {
            handle.store(kInvalid);
            return false;
        }
    }
    // Must come before the separator is written, because the writer takes the descriptor from the
    // handle.
    handle.store(fd);
    return WriteExecutionLog(std::string(81, '-') + "\r\n");
}

std::string FormatExecutionLogRecord(const std::tm& localTime, std::string_view text) {
    // "09:05:00" with its tab and the closing null takes 10 bytes.
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d\t", localTime.tm_hour, localTime.tm_min,
                  localTime.tm_sec);
    std::string record;
    record.reserve(text.size() + 12);
    record += stamp;
    record += text;
    record += "\r\n";
    return record;
}

bool WriteExecutionLog(std::string_view text) {
    int fd = TraceHandle().load();
    if (fd < 0)
        return false;
    try {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return WriteAll(fd, FormatExecutionLogRecord(local, text));
    } catch (...) {
        // Exception constructors write here, so an error escaping from this point would replace
        // the exception being made.
        return false;
    }
}

void CloseExecutionLog() {
    // The swap hands the descriptor to one caller, so a repeated close finds nothing to close; it
    // also clears a failed open.
    int fd = TraceHandle().exchange(kUnset);
    if (fd >= 0)
        ::close(fd);
}

}  // namespace Core
