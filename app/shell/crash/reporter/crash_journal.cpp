/*
 * Sends three separate entries, each with its own identifier and priority; the report is passed as
 * an argument of "%s", so percent signs in it stay plain text.
 */
#include "app/shell/crash/reporter/crash_journal.h"

#include <syslog.h>
#include <systemd/sd-journal.h>

void WriteCrashJournal(const std::string& report) {
    (void)sd_journal_send("MESSAGE=Vorla PDF", "PRIORITY=%i", LOG_ERR,
                          "SYSLOG_IDENTIFIER=Application Error", nullptr);
    (void)sd_journal_send("MESSAGE=Vorla PDF", "PRIORITY=%i", LOG_INFO,
                          "SYSLOG_IDENTIFIER=Windows Error Reporting", nullptr);
    (void)sd_journal_send("MESSAGE=%s", report.c_str(), "PRIORITY=%i", LOG_ERR,
                          "SYSLOG_IDENTIFIER=Vorla PDF", nullptr);
}
