// The main of every GUI test program: the toolkit is started on the test display, then the tests
// run on the GUI thread. Listing the tests starts no toolkit.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/thread.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/shell/gui_test_support/gui_driver.h"

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// A failed check of the toolkit fails the running test. The toolkit's own answer, a dialog
// that waits for a click, would hold the test until the driver's timeout ends it without a
// word. Off the GUI thread the toolkit only prints the failure, and so does this.
void ToolkitAssertionFails(const wxString& file, int line, const wxString& function,
                           const wxString& condition, const wxString& message) {
    const std::string where = file.utf8_string() + ":" + std::to_string(line) + " in " +
                              function.utf8_string() + ": " + condition.utf8_string() + " (" +
                              message.utf8_string() + ")";
    if (!wxThread::IsMain()) {
        fprintf(stderr, "toolkit check failed off the GUI thread: %s\n", where.c_str());
        return;
    }
    ADD_FAILURE() << "toolkit check failed: " << where;
}

}  // namespace

// A test program whose tests need the program's own application object defines this.
wxApp* CreateGuiTestApp() __attribute__((weak));

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    // The toolkit owns the application object from here on and deletes it at its clean-up.
    wxApp::SetInstance(CreateGuiTestApp != nullptr ? CreateGuiTestApp() : new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "the GUI toolkit could not start (is DISPLAY set?)\n");
        return 1;
    }
    wxSetAssertHandler(ToolkitAssertionFails);
    GuiTest::ReadToolkitSettings();
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
