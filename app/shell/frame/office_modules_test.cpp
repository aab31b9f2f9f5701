/*
 * Builds a make-believe office folder with the libraries of some modules, leads the PATH to it
 * through a link, and checks the folder found and the modules reported. PATH belongs to the whole
 * process, so it's put back before the end.
 */
#include "app/shell/frame/office_modules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(OfficeModules, EachProgramIsItsModuleInTheProgramFolder) {
    // The process id keeps test runs at the same time apart.
    const fs::path root = fs::temp_directory_path() / ("office-" + std::to_string(::getpid()));
    const fs::path program = root / "lib" / "office" / "program";
    fs::create_directories(program);
    fs::create_directories(root / "bin");
    std::ofstream(program / "soffice") << "#!/bin/sh\n";
    std::ofstream(program / "libswlo.so") << "";
    std::ofstream(program / "libsdlo.so") << "";
    std::ofstream(program / "libslideshowlo.so") << "";
    fs::create_symlink(program / "soffice", root / "bin" / "soffice");

    // Copied into a string, because setenv may invalidate the pointer getenv gave.
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", ("/nonexistent::" + (root / "bin").string() + ":" + path).c_str(), 1);
    // The link in bin must be followed to the real folder, past the missing and the empty PATH
    // entries.
    EXPECT_EQ(OfficeModules::ProgramFolder(), fs::canonical(program));
    EXPECT_TRUE(OfficeModules::IsInstalled(OfficeModules::Module::Writer));
    // No Calc library was made above.
    EXPECT_FALSE(OfficeModules::IsInstalled(OfficeModules::Module::Calc));
    EXPECT_TRUE(OfficeModules::IsInstalled(OfficeModules::Module::Impress));

    // Without soffice on the PATH: the system's folder.
    ::setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(OfficeModules::ProgramFolder(), "/usr/lib/libreoffice/program");
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(OfficeModules::IsInstalled(OfficeModules::Module::Writer, root / "none"));
    fs::remove_all(root);
}

}  // namespace
