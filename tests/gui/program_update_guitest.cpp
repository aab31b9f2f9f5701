// The update check at the program's start, as a new user who allowed automatic updates meets
// it: the service's stand-in over HTTPS offers a newer version; Download hands its address to
// the desktop and the start ends without a frame.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/frame/test_desktop_opener.h"
#include "app/shell/frame/test_update_stub.h"
#include "common/registry/registry.h"
#include "platform/utf8/utf8.h"
#include "tests/gui/program_session.h"

namespace {

namespace fs = std::filesystem;
using namespace ProgramSession;
using Core::Testing::ScratchFolder;

constexpr char16_t kSettings[] = u"Software\\Vorla Office Vovodoz\\Settings";
// The space after the name is required: "Vorla PDF " matches, while a message box named exactly
// "Vorla PDF" does not.
const std::string kFrame = "^Vorla PDF ( - .+)?$";

class ProgramUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This truncates user.reg, so it runs before the settings below are written.
        ASSERT_TRUE(SkipAssociationOffer());
        ASSERT_TRUE(stub_.Ready());
        const std::u16string key = std::u16string(kSettings) + u"\\Update Service";
        Registry::WriteString(HKEY_CURRENT_USER, key, u"Endpoint",
                              Platform::Utf8::Decode(stub_.Endpoint()));
        Registry::WriteString(HKEY_CURRENT_USER, key, u"Namespace", u"https://update.test/");
        Registry::WriteString(HKEY_CURRENT_USER, key, u"CA File",
                              Platform::Utf8::Decode(stub_.CaFile()));
        Registry::WriteDWORD(HKEY_CURRENT_USER, kSettings, u"allow automatic updates", 1);
    }

    // Declared first because the stub and the opener take their folders from it.
    ScratchFolder scratch_;
    UpdateTesting::UpdateStub stub_{scratch_ / "stub"};
    DesktopTesting::OpenerStandIn opener_{scratch_ / "desktop"};
};

TEST_F(ProgramUpdateTest, DownloadOpensTheAddressAndTheStartEndsWithoutAFrame) {
    // The program is 0.1.0: build2 1 of the same version is newer.
    stub_.SetAnswer(
        200, 0,
        UpdateTesting::Answer("<main>0<minor>1<build1>0<build2>1<url>https://get.test/vorla"));
    Program program({});
    ASSERT_TRUE(program.Started());
    const std::string offer =
        GuiTest::WaitForWindow("^Check for Updates$", std::chrono::seconds(30));
    ASSERT_FALSE(offer.empty());
    EXPECT_TRUE(VisibleWindow(kFrame).empty());
    GuiTest::Key(offer, "space");
    // True only when the program exits by itself; being killed by the destructor does not count.
    EXPECT_TRUE(program.Ended(std::chrono::seconds(20)));
    EXPECT_EQ(opener_.Opened(), "https://get.test/vorla\n");
    EXPECT_TRUE(VisibleWindow(kFrame).empty());
}

TEST_F(ProgramUpdateTest, AFileAddressIsNotOfferedAndTheProgramStarts) {
    // With build2 7 the version is newer, as in the test above, so the file address is what
    // differs.
    stub_.SetAnswer(
        200, 0,
        UpdateTesting::Answer("<main>0<minor>1<build1>0<build2>7<url>file:///usr/bin/xterm"));
    Program program({});
    ASSERT_TRUE(program.Started());
    EXPECT_FALSE(GuiTest::WaitForWindow(kFrame, std::chrono::seconds(30)).empty());
    // This looks only for an instant, so it follows the wait for the frame.
    EXPECT_TRUE(VisibleWindow("^Check for Updates$").empty());
    // Shows that the service was asked, so the absent offer is not just a skipped check.
    EXPECT_NE(stub_.Requests(), "");
    EXPECT_EQ(opener_.Take(), "");
}

}  // namespace
