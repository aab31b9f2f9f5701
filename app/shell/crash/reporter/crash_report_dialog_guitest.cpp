// The crash report dialog on a real display: its texts, the dump it writes of a waiting process,
// and Send delivering the crash to the stand-in problem-report service as "Crash Report".
#include "app/shell/crash/reporter/crash_report_dialog.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <spawn.h>

// Each test drives the dialog from outside its modal loop: a driver finds the window by title,
// types and clicks, and the checks follow once the dialog has ended. Widgets are touched only
// through RunOnGuiThread or OnGuiThread. The first two tests build the dialog in this process and
// can read its labels and its sending state. The last one starts a separate program, so it can
// judge only by the windows, the request recorded by the stub and the wait status.
extern char** environ;

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/shell/crash/reporter/test_crash_report.h"
#include "app/shell/error_report/bug_report_info_dialog.h"
#include "app/shell/error_report/report_test_support.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/document/startup/pdf_core.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using namespace std::chrono_literals;

using CrashTesting::kReport;

TEST(CrashReportDialog, DontSendEndsItWithTheTextsShown) {
    CrashReportDialog dialog(kReport, 0, 0);
    bool seen = false;
    wxString cancel;
    wxString heading;
    const int result = GuiTest::RunModal(dialog, [&] {
        const std::string window = GuiTest::WaitForWindow("^Critical Error$");
        seen = !window.empty();
        // The labels are copied into locals while the dialog is still up, so the checks after
        // RunModal need no widget.
        GuiTest::RunOnGuiThread([&] {
            cancel = dialog.FindWindow(wxID_CANCEL)->GetLabel();
            // GetLabelText leaves out mnemonic markers, so the text can be compared as the user
            // reads it.
            heading = static_cast<wxStaticText*>(dialog.FindWindow(8703))->GetLabelText();
        });
        GuiTest::Key(window, "Escape");
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(cancel, wxS("Don't Send"));
    // The heading may be wrapped over several lines; turning breaks into spaces makes the
    // comparison independent of where they fall.
    heading.Replace("\n", " ");
    EXPECT_EQ(heading, wxS("Program has encountered a problem and needs to close. We are sorry "
                           "for the inconvenience."));
}

TEST(CrashReportDialog, SendDeliversTheDumpAsCrashReport) {
    Core::Testing::ScratchFolder scratch;
    UpdateTesting::UpdateStub stub(scratch / "stub");
    if (!stub.Ready())
        GTEST_SKIP() << "openssl or python3 is missing";
    // The answer must be in place before Send is clicked; its "77" comes back through GetBugId at
    // the end.
    stub.SetAnswer(200, 0, ReportTesting::Answer("77"));
    CrashReportDialog dialog(kReport, 0, 0);
    // Pointing the sending at the stub has to happen before the modal loop starts, or Send would
    // use other settings.
    dialog.GetSending().SetSettings(ReportTesting::Settings(stub));
    std::vector<std::pair<std::u16string, std::u16string>> rows;
    const int result = GuiTest::RunModal(
        dialog,
        [&] {
            const std::string window = GuiTest::WaitForWindow("^Critical Error$");
            // A failed ASSERT in this lambda leaves only the lambda, not the test, so the checks
            // after RunModal still run.
            ASSERT_FALSE(window.empty());
            // Typed keys go to whichever window has the focus, so the dialog is activated first.
            GuiTest::Activate(window);
            GuiTest::Xdotool({"type", "--delay", "20", "It froze"});
            // The click needs screen coordinates of the button's centre: a button at x 100 that is
            // 80 wide is clicked at x 140.
            const wxPoint send = GuiTest::OnGuiThread([&] {
                const wxRect rect = dialog.FindWindow(wxID_OK)->GetScreenRect();
                return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
            });
            GuiTest::ClickAt(send.x, send.y);
            ASSERT_TRUE(GuiTest::WaitUntil([&] {
                return GuiTest::OnGuiThread([&] {
                           // Polled until the details dialog appears among the top-level windows;
                           // its rows are copied in the same GUI-thread call, while the window
                           // certainly exists.
                           for (wxWindow* top : wxTopLevelWindows) {
                               auto* info = dynamic_cast<BugReportInfoDialog*>(top);
                               if (info == nullptr || !info->IsShown())
                                   continue;
                               rows.clear();
                               const wxListCtrl* list = info->GetList();
                               for (int row = 0; row < list->GetItemCount(); ++row)
                                   rows.emplace_back(FromWxString(list->GetItemText(row, 0)),
                                                     FromWxString(list->GetItemText(row, 1)));
                               // The point serves as a flag: x is 1 once the rows are read and 0
                               // while the dialog is not there yet.
                               return wxPoint(1, 0);
                           }
                           return wxPoint(0, 0);
                       }).x == 1;
            }));
            // Yes to the confirmation, then OK to the message.
            GuiTest::WindowCloser closer("^Vorla PDF$");
            GuiTest::WaitUntil([&] { return closer.Seen() >= 1; }, 30s);
            // Waits until the second box has been counted and no such window is left, so the
            // closer is not destroyed while a box is still open.
            GuiTest::WaitUntil(
                [&] {
                    return closer.Seen() >= 2 &&
                           GuiTest::WaitForWindow("^Vorla PDF$", 50ms).empty();
                },
                30s);
        },
        60s);
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetSending().GetOutcomeText(), 8701u);
    EXPECT_EQ(dialog.GetSending().GetBugId(), 77);
    // An ASSERT, because rows[12] below needs at least 13 rows to exist.
    ASSERT_GE(rows.size(), 13u);
    EXPECT_EQ(rows[0], (std::pair<std::u16string, std::u16string>{u"Email", u"Crash Report"}));
    EXPECT_EQ(rows[12],
              (std::pair<std::u16string, std::u16string>{u"Automatic screenshot", u"Yes"}));

    const std::string body = ReportTesting::Split(stub.Raw(1)).body;
    EXPECT_NE(body.find("<title>Crash Report</title>"), std::string::npos);
    EXPECT_NE(body.find("<testerName>Crash Report</testerName>"), std::string::npos);
    EXPECT_NE(body.find("<description>It froze</description>"), std::string::npos);
    EXPECT_NE(body.find("<attachName>crash.dmp</attachName>"), std::string::npos);
    const std::string dump = (Core::PDFCore::GetTempDirectory() / "crash.dmp").string();
    // The dump left in the temporary folder must equal the report byte for byte.
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(dump), kReport);
    struct stat info {};
    ASSERT_EQ(::stat(dump.c_str(), &info), 0);
    // The mask drops the file-type bits of st_mode; 0600 means that only the owner may read and
    // write the dump.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Matching the encoded dump together with both tags also rules out extra or missing bytes
    // around it.
    EXPECT_NE(body.find("<data>" +
                        ErrorReport::Base64(reinterpret_cast<const uint8_t*>(kReport.data()),
                                            kReport.size()) +
                        "</data>"),
              std::string::npos);
}

TEST(CrashReporter, AProgramThatCrashesSendsItsDumpThroughTheReporterAndEndsByItsSignal) {
    Core::Testing::ScratchFolder scratch;
    UpdateTesting::UpdateStub stub(scratch / "stub");
    if (!stub.Ready())
        GTEST_SKIP() << "openssl or python3 is missing";
    stub.SetAnswer(200, 0, ReportTesting::Answer("5"));
    const ErrorReport::ServiceSettings settings = ReportTesting::Settings(stub);
    // The reporter reads the addresses from the user's settings, as after a real crash.
    ReportTesting::StoreSettings(settings);

    // Held as non-const strings because argv takes char pointers; data() is null-terminated and
    // stays valid while the strings live unchanged. The array itself must end with nullptr.
    std::string probe = VORLA_CRASH_PROBE;
    std::string reporter = VORLA_CRASH_REPORTER;
    std::string report = (scratch / "probe.crash").string();
    std::string mode = "segv";
    char* argv[] = {probe.data(), reporter.data(), report.data(), mode.data(), nullptr};
    pid_t pid = -1;
    // posix_spawn returns the error number itself instead of setting errno, so 0 is the only
    // success.
    ASSERT_EQ(::posix_spawn(&pid, probe.c_str(), nullptr, nullptr, argv, environ), 0);
    const std::string window = GuiTest::WaitForWindow("^Critical Error$", 30s);
    ASSERT_FALSE(window.empty());
    GuiTest::Activate(window);
    GuiTest::Xdotool({"type", "--delay", "20", "Opened a file"});
    // From the description past the documents box to Send.
    GuiTest::Key(window, "Tab");
    GuiTest::Key(window, "Tab");
    {
        // The closer lives only for this block and has to exist before Return is pressed, so that
        // it meets both the confirmation and the message.
        GuiTest::WindowCloser closer("^Vorla PDF$");
        GuiTest::Key(window, "Return");
        EXPECT_TRUE(GuiTest::WaitUntil([&] { return closer.Seen() >= 2; }, 30s));
    }
    int status = 0;
    // With WNOHANG waitpid returns 0 while the program still runs and its pid once it has ended,
    // which lets the wait be limited to 30 seconds.
    ASSERT_TRUE(GuiTest::WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 30s));
    // The program must die by the signal rather than exit with a code, so its parent still sees a
    // real crash.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const std::string body = ReportTesting::Split(stub.Raw(1)).body;
    EXPECT_EQ(ReportTesting::ElementText(body, "title"), "Crash Report");
    EXPECT_EQ(ReportTesting::ElementText(body, "testerName"), "Crash Report");
    EXPECT_EQ(ReportTesting::ElementText(body, "description"), "Opened a file");
    EXPECT_EQ(ReportTesting::ElementText(body, "attachName"), "crash.dmp");
    const std::string dump = ReportTesting::Unbase64(ReportTesting::ElementText(body, "data"));
    // On failure the first 300 characters of the dump are printed to show what arrived instead.
    EXPECT_NE(dump.find("stopped on signal 11, SIGSEGV"), std::string::npos) << dump.substr(0, 300);
    // The leading line break makes sure the heading starts a line of its own.
    EXPECT_NE(dump.find("\nStack:\n"), std::string::npos);
    EXPECT_NE(dump.find("\nMemory map:\n"), std::string::npos);
    EXPECT_NE(dump.find("crash_probe"), std::string::npos);
}

}  // namespace
