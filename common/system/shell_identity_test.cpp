#include "common/system/shell_identity.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "common/strings/native_path.h"
#include "common/system/system_libraries.h"
#include "common/system/test_display.h"
#include "platform/shell_folders/test_child_process.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using Core::Testing::ScratchFolder;

class ToolkitForTests : public GtkDll {
public:
    const char* ProgramClass() const { return Require<const char*()>("gdk_get_program_class")(); }
    bool Initialise() const {
        return Require<gboolean(int*, char***)>("gtk_init_check")(nullptr, nullptr) != FALSE;
    }
    // Runs the toolkit's pending work, as its main loop would.
    void Iterate() const {
        Require<gboolean(GMainContext*, gboolean)>("g_main_context_iteration")(nullptr, FALSE);
    }
};

using Platform::Testing::InChild;

TEST(ShellIdentity, TheIdentifierIsTheProgramClass) {
    EXPECT_EQ(InChild([] {
                  ShellIdentity identity;
                  if (!identity.SetApplicationId(u"Vorla PDF"))
                      return 1;
                  return std::string(ToolkitForTests().ProgramClass()) == "Vorla PDF" ? 0 : 2;
              }),
              0);
}

TEST(ShellIdentity, OnlyExistingFilesGoIntoTheRecentDocuments) {
    ScratchFolder scratch;
    // Without a display the toolkit records nothing, and says so.
    EXPECT_EQ(InChild([&] {
                  ::unsetenv("DISPLAY");
                  ::setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
                  const auto path = scratch.Write("plain.pdf", "x");
                  return ShellIdentity().AddToRecentDocuments(StringHelpers::FromNativePath(path));
              }),
              0);
    Common::Testing::PrivateDisplay display;
    if (!display.Available())
        GTEST_SKIP() << "no Xvfb";
    const auto document = scratch.Write("docs/My report.pdf", "%PDF-1.4\n%%EOF\n");
    const auto xbel = scratch / "data/recently-used.xbel";
    EXPECT_EQ(
        InChild([&] {
            ::setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
            ::setenv("HOME", scratch.Path().c_str(), 1);
            ::setenv("DISPLAY", display.Name().c_str(), 1);
            ToolkitForTests toolkit;
            if (!toolkit.Initialise())
                return 5;
            ShellIdentity identity;
            identity.SetApplicationId(u"Vorla PDF");
            if (identity.AddToRecentDocuments(
                    StringHelpers::FromNativePath(scratch / "docs/missing.pdf")))
                return 1;
            if (identity.AddToRecentDocuments(StringHelpers::FromNativePath(scratch / "docs")))
                return 2;
            if (!identity.AddToRecentDocuments(StringHelpers::FromNativePath(document)))
                return 3;
            // The toolkit saves the list from its main loop, a moment later.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (std::chrono::steady_clock::now() < end) {
                toolkit.Iterate();
                if (ScratchFolder::Read(xbel).find("My%20report.pdf") != std::string::npos)
                    return 0;
                ::usleep(10000);
            }
            return 4;
        }),
        0);
    const std::string list = ScratchFolder::Read(xbel);
    EXPECT_EQ(list.find("missing.pdf"), std::string::npos);
    EXPECT_NE(list.find("Vorla PDF"), std::string::npos);
    EXPECT_NE(list.find("application/pdf"), std::string::npos);
}

}  // namespace
