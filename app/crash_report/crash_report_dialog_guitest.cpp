// The crash report dialog on a real display: the report's text, OK closes it.
#include "app/crash_report/crash_report_dialog.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include "app/gui_test_support/gui_driver.h"

namespace {

// The driver finds the window by its title, and the wxID_OK result shows that Return reached the
// OK button.
TEST(CrashReportDialog, ShowsTheReportUntilOk) {
    const std::string report =
        "Vorla PDF stopped on signal 11, SIGSEGV (segmentation fault)\nAddress: 0x0\n"
        "Backtrace:\n./vorla-pdf(+0x1234)[0x5555]\n";
    // Zero stands for no owner window, as when the reporter's command line names none.
    CrashReportDialog dialog(report, 0);
    // This is compared before the modal run, so the constructor must already have filled the
    // control.
    EXPECT_EQ(dialog.GetTextControl()->GetValue().utf8_string(), report);
    bool seen = false;
    const int result = GuiTest::RunModal(dialog, [&] {
        const std::string window = GuiTest::WaitForWindow("^Crash Report$");
        seen = !window.empty();
        if (seen)
            GuiTest::Key(window, "Return");
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(result, wxID_OK);
}

}  // namespace
