#include "common/system/path_helpers.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "common/strings/native_path.h"
#include "common/system/system_helpers.h"
#include "tests/support/test_scratch_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

constexpr const char* kReportVariable = "VORLA_REPORT_MODULE_PATH";

// When started to report its path, the test program writes it and ends before any test runs.
const bool reported = [] {
    if (const char* out = std::getenv(kReportVariable)) {
        std::ofstream(out)
            << StringHelpers::ToNativePath(PathHelpers::GetModuleFileName(nullptr)).string();
        std::_Exit(0);
    }
    return false;
}();

TEST(PathHelpers, TheProgramAndItsFolder) {
    const fs::path program = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(StringHelpers::ToNativePath(PathHelpers::GetModuleFileName(nullptr)), program);
    const std::u16string folder = PathHelpers::GetModuleDirectory(nullptr);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), u'/');
    EXPECT_EQ(StringHelpers::ToNativePath(folder + u"x"), program.parent_path() / "x");
}

TEST(PathHelpers, ALibraryHandleGivesTheLibraryFile) {
    void* math = ::dlopen("libm.so.6", RTLD_NOW);
    ASSERT_NE(math, nullptr);
    const std::u16string path = PathHelpers::GetModuleFileName(math);
    EXPECT_EQ(path.substr(path.find_last_of(u'/') + 1), u"libm.so.6");
    EXPECT_TRUE(fs::exists(StringHelpers::ToNativePath(path)));
    ::dlclose(math);
}

TEST(PathHelpers, APathOfManyHundredCharactersComesBackWhole) {
    ScratchFolder scratch;
    fs::path folder = scratch.Path();
    for (int i = 0; i < 9; ++i)
        folder /= std::string(60, static_cast<char>('a' + i));
    fs::create_directories(folder);
    const fs::path program = folder / "program with blank";
    std::error_code error;
    fs::create_hard_link("/proc/self/exe", program, error);
    if (error)
        fs::copy_file(fs::read_symlink("/proc/self/exe"), program);
    ASSERT_GT(program.native().size(), 520u);

    const fs::path out = scratch / "path.txt";
    ::setenv(kReportVariable, out.c_str(), 1);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    ::unsetenv(kReportVariable);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(ScratchFolder::Read(out), program.native());
}

TEST(SystemHelpers, TheUserNameIsTheLoginNameOfTheProcess) {
    FILE* id = ::popen("id -un", "r");
    ASSERT_NE(id, nullptr);
    char line[256] = {};
    ASSERT_NE(::fgets(line, sizeof line, id), nullptr);
    ::pclose(id);
    std::string expected(line);
    expected.erase(expected.find_last_not_of('\n') + 1);
    EXPECT_EQ(SystemHelpers::GetCurrentUserName(), StringHelpers::FromNativePath(expected));
}

}  // namespace
