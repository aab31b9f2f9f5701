#pragma once

#include <string>

// Files a crash with the system's journal: an error entry of "Application Error" and an
// information entry of "Windows Error Reporting", both with the message "Vorla PDF", then one
// that carries the report. A journal that does not answer is skipped without a word.
void WriteCrashJournal(const std::string& report);
