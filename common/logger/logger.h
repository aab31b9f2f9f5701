#pragma once

#include <sys/types.h>

#include <string_view>

#include "common/sync/sync_object.h"

// The process's log: "<program file>_<pid>.log" in "VOZ Uvozurir" of the user's data folder,
// one line per message: "ThreadId = ", the kernel thread id, the local time
// ("2010-Jan-05 14:03:07") and the message as UTF-8 (at most 4095 bytes of it). Each line is one
// write on a descriptor opened for appending, so lines of threads and processes never mix. When
// the file cannot be opened (no folder, a link in its place) the process logs nothing. A process
// made by fork logs into a file of its own, found at its first line.
class Logger : public CriticalSection {
public:
    static Logger& Instance();

    // Appends one line; nothing when the log is closed. Throws std::runtime_error only when the
    // local time cannot be had.
    void WriteLine(std::u16string_view text);

    bool IsOpen() noexcept;

    ~Logger() override;
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

private:
    Logger();
    void Open() noexcept;
    void OpenForThisProcess() noexcept;

    int fd_ = -1;
    pid_t pid_ = 0;
};
