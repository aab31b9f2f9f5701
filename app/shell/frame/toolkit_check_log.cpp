#include "app/shell/frame/toolkit_check_log.h"

#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>
#include <exception>
#include <string>

#include "common/logger/logger.h"
#include "platform/utf8/utf8.h"

namespace {

#ifdef NDEBUG
// Any thread may fail a check; the log writes each line whole.
void WriteFailedCheck(const wxString& file, int line, const wxString& function,
                      const wxString& condition, const wxString& message) {
    const std::string text = "vorla-pdf: toolkit check failed at " + file.utf8_string() + ":" +
                             std::to_string(line) + " in " + function.utf8_string() + ": " +
                             condition.utf8_string() +
                             (message.empty() ? std::string() : " (" + message.utf8_string() + ")");
    std::fprintf(stderr, "%s\n", text.c_str());
    try {
        Logger::Instance().WriteLine(Platform::Utf8::Decode(text));
    } catch (const std::exception&) {
        // Without the local time the line stays on standard error only.
    }
}
#endif

}  // namespace

void LogToolkitChecks() {
#ifdef NDEBUG
    wxSetAssertHandler(WriteFailedCheck);
#endif
}
