// The custom tab as the settings keep it (four bytes a command, whole lists only) and the ribbon's
// custom group it gives, in a settings store of the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/custom_tab/custom_tab_dlg.h"
#include "app/ribbon/custom_tab/test_stored_tab.h"
#include "common/registry/registry.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using CustomTabTesting::kKey;
using CustomTabTesting::StoredBytes;

// The user's settings in the scratch folder.
class OwnSettings : public ::testing::Test {
protected:
    OwnSettings() { environment_.Set("XDG_CONFIG_HOME", scratch_.Path().string()); }

    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

class CustomTabStore : public OwnSettings {};
class CustomGroup : public OwnSettings {};

TEST_F(CustomTabStore, FourBytesACommandAndOnlyWholeLists) {
    EXPECT_TRUE(CustomTabDlg::LoadCustomTab().empty());
    ASSERT_TRUE(CustomTabDlg::SaveCustomTab({2306, 0x01020304}));
    EXPECT_EQ(StoredBytes(), (std::vector<uint8_t>{0x02, 0x09, 0, 0, 4, 3, 2, 1}));
    EXPECT_EQ(CustomTabDlg::LoadCustomTab(), (std::vector<uint32_t>{2306, 0x01020304}));
    for (uint32_t size : {6u, 0u, 3u}) {
        const std::vector<uint8_t> bytes(size, 1);
        ASSERT_TRUE(
            Registry::WriteBinary(HKEY_CURRENT_USER, kKey, u"Custom Tab", bytes.data(), size));
        EXPECT_TRUE(CustomTabDlg::LoadCustomTab().empty()) << size;
    }
    // An empty tab is an empty value.
    ASSERT_TRUE(CustomTabDlg::SaveCustomTab({}));
    EXPECT_TRUE(Registry::ValueExists(HKEY_CURRENT_USER, kKey, u"Custom Tab"));
    EXPECT_TRUE(StoredBytes().empty());
}

TEST_F(CustomGroup, UnknownCommandsAreLeftOutAndAnEmptyListRemovesIt) {
    RibbonBuilder& builder = RibbonBuilder::Instance();
    builder.RebuildCustomGroup({2306, 4242, 57601});
    EXPECT_EQ(builder.GetCustomCommands(), (std::vector<uint32_t>{2306, 57601}));
    EXPECT_TRUE(builder.HasCustomGroup());
    builder.RebuildCustomGroup({});
    EXPECT_FALSE(builder.HasCustomGroup());
}

}  // namespace
