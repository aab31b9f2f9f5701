// vorla-pdf-crash-report REPORT [WINDOW]: what the main program starts when it crashes, and waits
// for. Offers to send the crash in the crash report dialog (over the crashed program's window
// when given), then files the crash with the system's journal.
#include <wx/app.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "app/shell/crash/reporter/crash_journal.h"
#include "app/shell/crash/reporter/crash_report_dialog.h"

namespace {

// Shows the dialog and ends: no main loop beyond its own.
class ReporterApp : public wxApp {
public:
    ReporterApp(std::string report, uint32_t window)
        : report_(std::move(report)), window_(window) {}

    bool OnInit() override {
        // The crashed program is this one's parent, waiting for it to end.
        CrashReportDialog dialog(report_, ::getppid(), window_);
        dialog.ShowModal();
        return false;
    }

private:
    std::string report_;
    uint32_t window_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: vorla-pdf-crash-report REPORT [WINDOW]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string report((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    const uint32_t window =
        argc == 3 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 0;
    wxApp::SetInstance(new ReporterApp(report, window));
    // The toolkit sees only the program name: the arguments are the report's.
    int toolkitArgc = 1;
    wxEntry(toolkitArgc, argv);
    WriteCrashJournal(report);
    return 0;
}
