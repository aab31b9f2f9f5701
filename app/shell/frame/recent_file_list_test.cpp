/*
 * Fills the list past its limit, adds one path again, and checks the result through Read and
 * directly in the registry values. The configuration folder is redirected to a scratch folder
 * before the first Add, so the expected list holds only this test's paths.
 */
#include "app/shell/frame/recent_file_list.h"

#include <gtest/gtest.h>

#include "common/registry/registry.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace {

TEST(RecentFileList, SixFilesNewestFirstInTheProfile) {
    Core::Testing::ScratchFolder scratch;
    Platform::Testing::ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", scratch.Path().string());
    for (int i = 1; i <= 7; ++i)
        RecentFileList::Add("/docs/" + std::to_string(i) + ".pdf");
    // The list stands at 7, 6, 5, 4, 3, 2 here, with 1 dropped. Adding 5 moves it to the front and
    // keeps 2 in the last slot.
    RecentFileList::Add("/docs/5.pdf");
    const std::vector<std::filesystem::path> expected = {
        "/docs/5.pdf", "/docs/7.pdf", "/docs/6.pdf", "/docs/4.pdf", "/docs/3.pdf", "/docs/2.pdf"};
    EXPECT_EQ(RecentFileList::Read(), expected);
    // "File1" to "File6" of "Recent File List" in the profile "Software\Vorla PDF".
    std::u16string first;
    std::u16string sixth;
    EXPECT_TRUE(Registry::ReadString(HKEY_CURRENT_USER, u"Software\\Vorla PDF\\Recent File List",
                                     u"File1", first));
    EXPECT_TRUE(Registry::ReadString(HKEY_CURRENT_USER, u"Software\\Vorla PDF\\Recent File List",
                                     u"File6", sixth));
    EXPECT_EQ(first, u"/docs/5.pdf");
    EXPECT_EQ(sixth, u"/docs/2.pdf");
}

}  // namespace
