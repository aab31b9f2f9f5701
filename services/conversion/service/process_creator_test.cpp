/*
 * Checks the splitting rules on fixed examples and then starts real programs to see what they
 * receive: folder, arguments, environment and signal handling. The programs run as the test's own
 * user, since another uid is refused. Since Create does not wait for the program, the tests poll
 * for its effect and reap it themselves.
 */
#include "services/conversion/service/process_creator.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "common/errors/system_error.h"
#include "tests/support/polling.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The examples of how the original platform splits a command line, from its documentation.
TEST(ProcessCreator, ACommandLineSplitsAsOnTheOriginalPlatform) {
    struct Case {
        std::u16string line;
        std::vector<std::string> arguments;
    };
    // In the fifth line four backslashes become two and the quote after them opens a group, so the
    // blank before c stays inside the argument. The last two lines tell no argument apart from one
    // empty argument.
    const Case cases[] = {
        {u"\"a b c\" d e", {"a b c", "d", "e"}},
        {u"\"ab\\\"c\" \"\\\\\" d", {"ab\"c", "\\", "d"}},
        {u"a\\\\\\b d\"e f\"g h", {"a\\\\\\b", "de fg", "h"}},
        {u"a\\\\\\\"b c d", {"a\\\"b", "c", "d"}},
        {u"a\\\\\\\\\"b c\" d e", {"a\\\\b c", "d", "e"}},
        {u" -hideMode -empty -newInstance -startServerPipe x",
         {"-hideMode", "-empty", "-newInstance", "-startServerPipe", "x"}},
        {u"", {}},
        {u"\"\"", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessCreator::SplitCommandLine(c.line), c.arguments);
}

TEST(ProcessCreator, TheProgramStartsInItsFolderWithTheUsersEnvironment) {
    Core::Testing::ScratchFolder folder;
    const fs::path program = folder / "bin" / "program";
    const fs::path record = folder / "record";
    fs::create_directories(program.parent_path());
    // The script writes to a .part file and renames it at the end, so that once the record exists
    // it is complete and the poll cannot catch it half written.
    std::ofstream(program) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; "
                              "echo \"HOME=$HOME\"; echo \"SECRET=$VORLA_SERVICE_SECRET\"; } > '"
                           << record.string() << ".part' && mv '" << record.string() << ".part' '"
                           << record.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    ::setenv("VORLA_SERVICE_SECRET", "not for the user", 1);
    ProcessCreator creator(program.u16string(), u" -a \"b c\"");
    ProcessCreator::Create(::geteuid(), creator);
    ::unsetenv("VORLA_SERVICE_SECRET");
    ASSERT_GT(creator.Process(), 0);
    EXPECT_TRUE(Polling::Holds([&] { return fs::exists(record); }, "recorded"));
    ::waitpid(creator.Process(), nullptr, 0);
    const std::string text = Core::Testing::ScratchFolder::Read(record);
    // The expected folder is canonical because the scratch folder may be reached through a link,
    // which the shell's pwd resolves when it has no matching PWD.
    EXPECT_EQ(text.substr(0, text.find('\n')), fs::canonical(program.parent_path()).string());
    EXPECT_NE(text.find("\n[-a]\n[b c]\n"), std::string::npos) << text;
    // The variable was set in this process while the program started, so a child that simply
    // inherited the environment would have printed it.
    EXPECT_EQ(text.find("not for the user"), std::string::npos) << text;
    EXPECT_NE(text.find("HOME=/"), std::string::npos) << text;
}

// The service blocks its signals on the threads that start programs; a started program (the
// engine server, the main program) still ends on SIGTERM.
TEST(ProcessCreator, TheProgramEndsOnSigtermThoughTheServiceBlocksIt) {
    sigset_t blocked;
    sigset_t before;
    sigemptyset(&blocked);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1})
        sigaddset(&blocked, signal);
    // Blocked before Create, because a spawned process takes over the calling thread's mask unless
    // it is told otherwise; the old mask is put back right after.
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &before), 0);
    ProcessCreator creator(u"/bin/sleep", u"30");
    ProcessCreator::Create(::geteuid(), creator);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_GT(creator.Process(), 0);
    ASSERT_EQ(::kill(creator.Process(), SIGTERM), 0);
    int status = 0;
    pid_t ended = 0;
    // The poll reaps as it asks: waitpid gives 0 while the program runs and its id once it has
    // ended, so `ended` holds the outcome and the result of Holds is not needed.
    Polling::Holds(
        [&] {
            ended = ::waitpid(creator.Process(), &status, WNOHANG);
            return ended != 0;
        },
        "ended");
    // Still running: it is killed and reaped, so that a failing test leaves no sleeping process
    // behind.
    if (ended == 0) {
        ::kill(creator.Process(), SIGKILL);
        ::waitpid(creator.Process(), nullptr, 0);
    }
    ASSERT_EQ(ended, creator.Process()) << "the program outlived SIGTERM";
    // The status rules out an ordinary exit, as sleep would make after its 30 seconds.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

TEST(ProcessCreator, AnotherUsersTokenAndAMissingProgramAreRefused) {
    ProcessCreator missing(u"/nonexistent/vorla-pdf", u"");
    // Neither the program nor its folder exists, so the spawn itself reports the error.
    EXPECT_THROW(ProcessCreator::Create(::geteuid(), missing), Common::SystemError);
    ProcessCreator other(u"/bin/true", u"");
    EXPECT_THROW(ProcessCreator::Create(::geteuid() + 1, other), Common::SystemError);
    // The profile holder throws before the spawn, so the record keeps its initial -1.
    EXPECT_EQ(other.Process(), -1);
}

}  // namespace
