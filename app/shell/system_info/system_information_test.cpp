/*
 * Compares the system queries with a second source: shell commands and /proc supply the same facts
 * independently of the code under test. Where the answer depends on installed programs, the
 * fixture writes small shell scripts with those names and puts their folder first on the PATH. The
 * configuration and cache variables point into a scratch folder from the constructor on, before a
 * test body touches settings or the temporary folder.
 */
#include "app/shell/system_info/system_information.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/registry/registry.h"
#include "engine/document/startup/pdf_core.h"
#include "platform/installer_products/installer_products.h"
#include "platform/process/run_program.h"
#include "platform/shell_folders/test_environment.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Platform::InstallerProducts;

std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// What a shell prints.
std::string Shell(const std::string& script) {
    // Trailing line ends and blanks go, so the text can be compared directly. A command that
    // prints nothing reads as empty, which the processor test uses to skip itself.
    std::string out = Platform::RunProgram({"sh", "-c", script}).output;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

class SystemInformation : public ::testing::Test {
protected:
    SystemInformation() {
        environment_.Set("XDG_CONFIG_HOME", (scratch_ / "config").string());
        environment_.Set("XDG_CACHE_HOME", (scratch_ / "cache").string());
    }
    ~SystemInformation() override { InstallerProducts::SetCatalogueForTesting(std::nullopt); }

    // A program of that name on the PATH that prints the text.
    void FakeProgram(const std::string& name, const std::string& output) {
        const fs::path bin = scratch_ / "bin";
        fs::create_directories(bin);
        // The text stands between single quotes in the script, so it must hold none itself. The
        // temporary stream closes at the end of this statement, before the script can be run; a
        // second call with the same name replaces the script.
        std::ofstream(bin / name) << "#!/bin/sh\nprintf '%s\\n' '" << output << "'\n";
        fs::permissions(bin / name, fs::perms::owner_all);
        // The folder goes in front of the old PATH, so the scripts win over installed programs.
        // Once is enough, as later scripts land in the same folder.
        if (!onPath_) {
            environment_.Set("PATH", bin.string() + ":" + std::getenv("PATH"));
            onPath_ = true;
        }
    }

    Core::Testing::ScratchFolder scratch_;
    // Declared after scratch_, so it is destroyed before the folder its variables point into.
    Platform::Testing::ScopedEnvironment environment_;
    bool onPath_ = false;
};

TEST_F(SystemInformation, TheSystemIsNamedAsItsReleaseFileAndKernelSay) {
    const std::string text = Utf8(SystemHelpers::GetOSDescription());
    // The shell reads the file itself and resolves the quotes, independently of OsReleaseValue.
    const std::string name = Shell(". /etc/os-release && printf '%s' \"$PRETTY_NAME\"");
    // Position 0 makes this a starts-with test; the suffix for the machine is left to the next
    // check.
    EXPECT_EQ(text.rfind(name + " (kernel " + Shell("uname -r") + ")", 0), 0u) << text;
    if (Shell("uname -m") == "x86_64")
        EXPECT_EQ(text.substr(text.size() - 8), ", 64-bit");
}

TEST_F(SystemInformation, TheProcessorIsTheOneProcCpuinfoNames) {
    // sed strips the label and head keeps the first processor, matching the line
    // ProcessorFromCpuinfo would take.
    const std::string listed =
        Shell("sed -n 's/^model name[[:space:]]*: *//p' /proc/cpuinfo | head -n1");
    if (listed.empty())
        GTEST_SKIP() << "/proc/cpuinfo names no model";
    std::string named = Utf8(SystemHelpers::GetProcessorName());
    // The processor's own text may start or end with blanks that the kernel drops.
    named.erase(0, named.find_first_not_of(' '));
    named.erase(named.find_last_not_of(' ') + 1);
    EXPECT_EQ(named, listed);
}

TEST_F(SystemInformation, ARunningProgramIsFoundByItsExactFileName) {
    // The test's own process is the one program certain to be running.
    const std::string self = fs::read_symlink("/proc/self/exe").filename().string();
    EXPECT_TRUE(SystemHelpers::IsProcessRunning(Platform::Utf8::Decode(self)));
    std::string upper = self;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A name without lower-case letters would make the next check meaningless, so the test stops
    // here in that case.
    ASSERT_NE(upper, self);
    EXPECT_FALSE(SystemHelpers::IsProcessRunning(Platform::Utf8::Decode(upper)));
    EXPECT_FALSE(SystemHelpers::IsProcessRunning(u"PrintForge.exe"));
    EXPECT_EQ(Utf8(SystemHelpers::GetProgramFolder()),
              fs::read_symlink("/proc/self/exe").parent_path().string());
}

TEST_F(SystemInformation, DiskAndMemoryAgreeWithDfAndMeminfo) {
    const fs::path temp = Core::PDFCore::GetTempDirectory();
    const long long available =
        std::stoll(Shell("df --output=avail -B1 '" + temp.string() + "' | tail -n1"));
    const long long gib = static_cast<long long>(SystemHelpers::GetTempFreeSpaceGB());
    // Other programs may write between the two readings, so a difference of one GiB is accepted.
    EXPECT_LE(std::llabs(gib - (available >> 30)), 1);
    const long long kib = std::stoll(Shell("awk '/^MemAvailable:/ {print $2}' /proc/meminfo"));
    const long long mib = static_cast<long long>(SystemHelpers::GetAvailableMemoryMB());
    // Available memory moves constantly, hence the wide margin of 512 MiB.
    EXPECT_LE(std::llabs(mib - (kib >> 10)), 512);
}

TEST_F(SystemInformation, BrowsersAndVersionsComeFromTheDesktopsPrograms) {
    FakeProgram("xdg-settings", "chrome.desktop");
    EXPECT_EQ(SystemHelpers::GetDefaultBrowserName(), u"Google Chrome");
    // Mixed case shows that the name is lower-cased before the lookup.
    FakeProgram("xdg-settings", "FireFox.desktop");
    EXPECT_EQ(SystemHelpers::GetDefaultBrowserName(), u"Mozilla Firefox");
    FakeProgram("xdg-settings", "Vivaldi-Stable.desktop");
    EXPECT_EQ(SystemHelpers::GetDefaultBrowserName(), u"vivaldi-stable");
    FakeProgram("firefox", "Mozilla Firefox 115.6.0esr");
    EXPECT_EQ(SystemHelpers::GetFirefoxVersion(), u"115.6.0esr");
    FakeProgram("soffice", "LibreOffice 7.4.7.2 40(Build:2)");
    EXPECT_EQ(SystemHelpers::GetInstalledOfficeVersions(), u"LibreOffice 7.4.7.2");
    EXPECT_EQ(SystemHelpers::GetInternetExplorerVersion(), u"");
    // This must come last: PATH now names only a folder that nothing here fills, so neither the
    // scripts nor installed programs are found.
    environment_.Set("PATH", (scratch_ / "empty").string());
    EXPECT_EQ(SystemHelpers::GetFirefoxVersion(), u"");
    EXPECT_EQ(SystemHelpers::GetInstalledOfficeVersions(), u"");
}

TEST_F(SystemInformation, AStoredSupportLinkWinsOverThePageBesideTheProgram) {
    // Asked before the link is stored, so this is the fallback.
    const std::string beside = Utf8(SystemHelpers::GetSupportLink());
    EXPECT_EQ(beside,
              fs::read_symlink("/proc/self/exe").parent_path().string() + "/Help/support.html");
    ASSERT_TRUE(Registry::WriteString(HKEY_CURRENT_USER, u"Software\\Vorla PDF\\Settings\\Links",
                                      u"SUPPORT_LINK", u"https://help.test/pdf"));
    EXPECT_EQ(SystemHelpers::GetSupportLink(), u"https://help.test/pdf");
}

}  // namespace
