// The office instance without a real office program: file URLs, a missing program, a program
// that ends at once instead of listening (the request fails at once, nothing stays), a
// recorded process id that another program took since, and what a killed instance left.
#include "platform/office/office_instance.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/shell_folders/test_environment.h"
#include "tests/support/polling.h"
#include "tests/support/test_scratch_folder.h"

extern char** environ;

namespace Platform {
namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

TEST(OfficeFileUrl, EncodesEverythingButUnreservedCharactersAndSlashes) {
    const struct {
        const char* path;
        const char* url;
    } cases[] = {
        {"/tmp/a.doc", "file:///tmp/a.doc"},
        {"/tmp/a b/c#d%e.doc", "file:///tmp/a%20b/c%23d%25e.doc"},
        {"/tmp/\xc3\xbc;x=1", "file:///tmp/%C3%BC%3Bx%3D1"},
        {"/tmp/./x/../y~_-.txt", "file:///tmp/y~_-.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OfficeFileUrl(c.path), c.url) << c.path;
}

class OfficeInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(scratch_ / "run");
        environment_.Set("XDG_RUNTIME_DIR", (scratch_ / "run").string());
    }
    void TearDown() override { OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf"); }

    ScratchFolder scratch_;
    Testing::ScopedEnvironment environment_;
};

TEST_F(OfficeInstanceTest, WithoutTheOfficeProgramEveryRequestFails) {
    environment_.Set("PATH", (scratch_ / "empty").string());
    EXPECT_FALSE(OfficeInstance::IsAvailable());
    OfficeInstance instance;
    try {
        instance.Call({"documents", "text"});
        FAIL() << "answered without an office program";
    } catch (const OfficeFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("not installed"), std::string::npos);
    }
    EXPECT_EQ(instance.OfficeProcess(), 0);
}

TEST_F(OfficeInstanceTest, AnOfficeProgramThatEndsAtOnceFailsTheRequestAndLeavesNothing) {
    const fs::path bin = scratch_ / "bin";
    fs::create_directories(bin);
    const fs::path soffice = scratch_.Write("bin/soffice", "#!/bin/sh\nexit 1\n");
    fs::permissions(soffice, fs::perms::owner_all);
    environment_.Set("PATH", bin.string() + ":/usr/bin:/bin");
    ASSERT_TRUE(OfficeInstance::IsAvailable());
    OfficeInstance instance;
    // The bridge would wait a minute for a listener; the ended program fails it at once.
    EXPECT_THROW(instance.Call({"documents", "text"}), OfficeFailure);
    EXPECT_THROW(instance.Call({"documents", "text"}), OfficeFailure);
    EXPECT_EQ(instance.OfficeProcess(), 0);
    EXPECT_FALSE(fs::exists(scratch_ / "run" / "vorla-pdf" / "office" / "process"));
}

// The recorded process id was given to another program since the instance ended: stopping
// leaves that program running and forgets the record.
TEST_F(OfficeInstanceTest, StoppingLeavesAProgramThatReusedTheRecordedProcessIdRunning) {
    const char* argv[] = {"sleep", "30", nullptr};
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    pid_t other = 0;
    ASSERT_EQ(
        ::posix_spawnp(&other, argv[0], nullptr, &attributes, const_cast<char**>(argv), environ),
        0);
    ::posix_spawnattr_destroy(&attributes);
    const fs::path folder = scratch_ / "run" / "vorla-pdf" / "office";
    fs::create_directories(folder);
    std::ofstream(folder / "process") << other << '\n';
    OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf");
    EXPECT_EQ(::waitpid(other, nullptr, WNOHANG), 0) << "the other program was ended";
    EXPECT_FALSE(fs::exists(folder / "process"));
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
}

// Whether a thread of the process still runs (zombies and dead threads do not), as the kernel
// lists its threads.
bool ThreadRuns(pid_t pid) {
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        const char state = line[line.rfind(')') + 2];
        if (state != 'Z' && state != 'X')
            return true;
    }
    return false;
}

// What a killed instance leaves on a loaded machine: its group, whose leader (the office's small
// launcher) is gone while the office process itself is still ending, its pipes open. A new
// office program started then hands itself to that one and ends, and the request fails. The
// request ends what is left first, and only then starts the program. The office process may
// still run whole, or its first thread may have ended already (it then reads as a zombie)
// while its other threads, which hold its files, are still ending.
TEST_F(OfficeInstanceTest, WhatAKilledInstanceLeftEndsBeforeTheNextProgramStarts) {
    for (const bool firstThreadEnded : {false, true}) {
        SCOPED_TRACE(firstThreadEnded ? "first thread ended" : "whole process");
        // The launcher leads a group of its own, starts the office process and ends.
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t leader = ::fork();
        ASSERT_GE(leader, 0);
        if (leader == 0) {
            ::setpgid(0, 0);
            const pid_t office = ::fork();
            if (office == 0) {
                if (firstThreadEnded) {
                    std::thread([] {
                        for (;;)
                            ::pause();
                    }).detach();
                    ::syscall(SYS_exit, 0);
                }
                for (;;)
                    ::pause();
            }
            [[maybe_unused]] const ssize_t told = ::write(report[1], &office, sizeof office);
            ::_exit(0);
        }
        ::close(report[1]);
        pid_t member = 0;
        ASSERT_EQ(::read(report[0], &member, sizeof member), static_cast<ssize_t>(sizeof member));
        ::close(report[0]);
        ASSERT_EQ(::waitpid(leader, nullptr, 0), leader);
        ASSERT_TRUE(Polling::Holds(
            [&] {
                std::ifstream stat("/proc/" + std::to_string(member) + "/stat");
                std::string line;
                return std::getline(stat, line) &&
                       (line.find(") Z") != std::string::npos) == firstThreadEnded;
            },
            "the office process as the case has it"));
        ASSERT_TRUE(ThreadRuns(member));
        const fs::path folder = scratch_ / "run" / "vorla-pdf" / "office";
        fs::create_directories(folder);
        // The runtime folders are the user's alone, as the layer makes them.
        for (const fs::path& own : {folder.parent_path(), folder})
            fs::permissions(own, fs::perms::owner_all);
        std::ofstream(folder / "process") << leader << '\n';

        // The stand-in office program notes whether a thread of the old group's process still
        // ran when it started, and ends.
        const fs::path seen = scratch_ / "seen";
        fs::remove(seen);
        const fs::path bin = scratch_ / "bin";
        fs::create_directories(bin);
        const fs::path soffice = scratch_.Write(
            "bin/soffice", "#!/bin/sh\nseen=gone\nfor task in /proc/" + std::to_string(member) +
                               "/task/*/stat; do\n"
                               "  state=$(cut -d')' -f2 \"$task\" 2>/dev/null | cut -c2)\n"
                               "  case \"$state\" in ''|Z|X) ;; *) seen=running ;; esac\n"
                               "done\necho $seen > '" +
                               seen.string() + "'\nexit 1\n");
        fs::permissions(soffice, fs::perms::owner_all);
        environment_.Set("PATH", bin.string() + ":/usr/bin:/bin");
        OfficeInstance instance;
        try {
            instance.Call({"documents", "text"});
            ADD_FAILURE() << "answered by a stand-in that ends at once";
        } catch (const OfficeFailure& failure) {
            EXPECT_NE(std::string(failure.what()).find("office program"), std::string::npos)
                << failure.what();
        }
        std::string state;
        EXPECT_TRUE(std::ifstream(seen) >> state);
        EXPECT_EQ(state, "gone");
        // Ended by the request, not by the stand-in.
        EXPECT_FALSE(ThreadRuns(member));
        ::kill(-leader, SIGKILL);
    }
}

}  // namespace
}  // namespace Platform
