#include "app/commands/actions/action_helpers.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/init.h>
#include <filesystem>

#include "app/commands/actions/action_registry.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/main_frame.h"
#include "common/system/test_display.h"

namespace {

TEST(ActionHelpers, TheProgramFolder) {
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(GetModulePath().utf8_string(), program.string());
    EXPECT_EQ(GetProgramFolder().utf8_string(), program.parent_path().string());
}

TEST(ActionHelpers, TheMainWindowUnderAnXServer) {
    EXPECT_FALSE(HasMainFrame());  // No application at all.
    Common::Testing::PrivateDisplay display;
    if (!display.Available())
        GTEST_SKIP() << "no Xvfb";
    // The toolkit starts once per process: in a child of its own.
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("DISPLAY", display.Name().c_str(), 1);
        wxApp::SetInstance(new Application());
        int argc = 1;
        char name[] = "action_helpers_test";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            ::_exit(10);
        int result = 0;
        if (HasMainFrame() || GetMainFrame() != nullptr || GetActiveDocumentView() != nullptr)
            result = 1;
        if (GetApplication() != wxTheApp)
            result = 2;
        auto* frame = new MainFrame();
        wxTheApp->SetTopWindow(frame);
        if (!HasMainFrame() || GetMainFrame() != frame || HasActiveDocumentView())
            result = 3;
        if (frame->GetTitle() != wxS("Vorla PDF "))
            result = 4;
        ActionRegistry::Instance().UpdateAll();
        if (!ActionRegistry::Instance().GetAction(2213)->IsEnabled())
            result = 5;  // Group actions are enabled while the main window exists.
        frame->Destroy();
        wxEntryCleanup();
        ::_exit(result);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
