/*
 * Runs Record against a table of stored values, checking both its result and the value left
 * behind. XDG_CONFIG_HOME is set to a scratch folder before the first registry call, and the
 * installations on disk differ only in name and execute permission.
 */
#include "app/shell/frame/installation_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "common/registry/registry.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using Core::Testing::ScratchFolder;
namespace fs = std::filesystem;

constexpr char16_t kSettings[] = u"Software\\Vorla PDF\\Settings";

std::u16string Stored() {
    std::u16string value;
    Registry::ReadString(HKEY_CURRENT_USER, kSettings, u"", value);
    return value;
}

// A folder that holds a main program, executable or not.
fs::path Installation(const ScratchFolder& scratch, const std::string& name, bool executable) {
    const fs::path program = scratch.Write(name + "/vorla-pdf", "#!/bin/sh\n");
    // With owner_read alone no execute bit is set, so access with X_OK fails even for root.
    fs::permissions(program, executable ? fs::perms::owner_all : fs::perms::owner_read);
    return program.parent_path();
}

TEST(InstallationFolder, TheMainProgramsFolderIsStoredUnlessAWorkingOneIs) {
    ScratchFolder scratch;
    ::setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
    const fs::path running = Installation(scratch, "running", true);
    const fs::path other = Installation(scratch, "other", true);
    const fs::path broken = Installation(scratch, "broken", false);

    struct Case {
        const char* name;
        // An empty path is written as an empty string, which Record must treat like an absent
        // value.
        std::optional<fs::path> stored;  // Nothing: no value.
        bool written;
        fs::path after;
    };
    const Case cases[] = {
        {"none stored", std::nullopt, true, running},
        {"empty", fs::path(), true, running},
        {"a folder that is gone", scratch / "gone", true, running},
        {"its main program not executable", broken, true, running},
        {"another working installation", other, false, other},
        {"its own", running, false, running},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The nullopt case writes nothing, so this deletion keeps an earlier case's folder from
        // being read in its place.
        Registry::DeleteValue(HKEY_CURRENT_USER, kSettings, u"");
        if (c.stored)
            ASSERT_TRUE(
                Registry::WriteString(HKEY_CURRENT_USER, kSettings, u"", c.stored->u16string()));
        EXPECT_EQ(InstallationFolder::Record(running), c.written);
        EXPECT_EQ(Stored(), c.after.u16string());
    }
    // MainProgram only joins the names, so this folder need not exist.
    EXPECT_EQ(InstallationFolder::MainProgram("/usr/lib/vorla-pdf"),
              "/usr/lib/vorla-pdf/vorla-pdf");
}

}  // namespace
