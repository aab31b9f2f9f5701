#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "setup/setup_system.h"

// The package installer in place of the Windows Installer's msiexec: it takes msiexec's
// parameters and runs the package tool for them.
//
//   -I "package"            apt-get install of the package file with its dependencies
//   -update "a.deb;b.deb"   the patch packages installed with it
//   -A "package"            the package unpacked into TARGETDIR with dpkg-deb
//   NAME=value              handed to the package's scripts in their environment
//   TRANSFORMS="file"       a settings file applied to the user's settings afterwards
//   -q, -qn, -qb...         no questions: apt-get -y, the scripts non-interactive
//   -l...+ "file"           the tool's output appended to the file
//   -norestart and the other restart options: nothing restarts here
//
// For a user who is not root the install runs through pkexec. The result is the tool's exit
// code, or the installer's own: 1639 for parameters it cannot take, 1602 for a dismissed
// password prompt, 1603 when the prompt failed, 1624 for a transform that cannot be applied.
namespace Setup {

// The folder that a successful install writes as the user's installation folder.
inline constexpr const char* kInstallationFolder = "/usr/lib/vorla-pdf";

// The arguments of a command line: split at blanks and tabs outside double quotes, the quotes
// taken out.
std::vector<std::string> SplitCommandLine(std::string_view text);

class Installer {
public:
    explicit Installer(SetupSystem& system) : system_(system) {}

    // `tool` is the path of apt-get; dpkg-deb and the other tools are looked for beside it.
    ProgramRun Run(const std::filesystem::path& tool, const std::string& parameters);

private:
    void Complain(const std::string& text);

    SetupSystem& system_;
    std::filesystem::path output_;
};

}  // namespace Setup
