#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace Core {

// The engine trace "Execution.log" in the engine's application data folder. One process-wide
// file: opened by the engine start-up, appended to by every exception and by page drawing,
// closed by the engine shutdown. Writing never fails loudly.

// Opens (creating when missing) the trace in the given folder, empties it when it has reached
// 1,000,000 bytes and writes the separator record of 81 hyphens. A second call while the trace
// is open, or after an unsuccessful open, does nothing and answers true.
bool OpenExecutionLog(const std::filesystem::path& applicationDataFolder);

// Appends one record: local time as HH:MM:SS, a tab, the text and CR LF, in one write.
// Answers false when the trace is not open or the write failed.
bool WriteExecutionLog(std::string_view text);

// The bytes of one record for a given local time.
std::string FormatExecutionLogRecord(const std::tm& localTime, std::string_view text);

// Closes the trace; records written afterwards are dropped until it is opened again.
void CloseExecutionLog();

// The size at which opening the trace empties it.
inline constexpr long long kExecutionLogResetSize = 1000000;
inline constexpr const char* kExecutionLogFileName = "Execution.log";

}  // namespace Core
