// The main of every GUI test program: the toolkit is started on the test display, then the tests
// run on the GUI thread. Listing the tests starts no toolkit.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstring>

#include "app/shell/gui_test_support/gui_driver.h"

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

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
    GuiTest::ReadToolkitSettings();
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
