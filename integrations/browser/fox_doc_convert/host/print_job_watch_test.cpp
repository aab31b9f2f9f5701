// What the host makes of the print server's word on the page the browser printed: the verdict
// on each state of a queue and its job, and the real thing on a CUPS server of the test's own,
// whose queue prints, stops, refuses or aborts the jobs that `lp` sends it.

#include "integrations/browser/fox_doc_convert/host/print_job_watch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/process/run_program.h"
#include "tests/support/private_print_server.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using FoxDocConvert::CupsPrintJobs;
using FoxDocConvert::JobVerdict;
using FoxDocConvert::JudgeQueue;
using FoxDocConvert::QueueState;
using Kind = JobVerdict::Kind;

// Feeds JudgeQueue made-up snapshots, so every row is checked without a print server or any
// waiting.
TEST(PrintJobVerdict, EachStateOfTheQueueAndItsJob) {
    struct Case {
        const char* name;
        QueueState state;
        bool timedOut;
        Kind kind;
        bool cancel;
    };
    // A queue that is there, accepts jobs and is not stopped, with no job of the user yet; the
    // rows differ from it only in what they name.
    const QueueState working{true, true, false, "", 0, 0};
    // Job 7 is an arbitrary id above 0; what matters is that it is not 0, which would mean no job.
    // The second number is the job state, so with(7, 3, true) is a pending job on a stopped
    // printer.
    auto with = [&](int job, int jobState, bool stopped = false, bool accepting = true) {
        QueueState state = working;
        state.job = job;
        state.jobState = jobState;
        state.stopped = stopped;
        state.accepting = accepting;
        return state;
    };
    for (const Case& c : {
             // A default QueueState has found false, which is judged before anything else in it.
             Case{"no queue", QueueState{}, false, Kind::Failed, false},
             Case{"no job yet", working, false, Kind::Wait, false},
             Case{"no job in the time", working, true, Kind::Failed, false},
             Case{"refused: not accepting", with(0, 0, false, false), false, Kind::Failed, false},
             Case{"pending", with(7, 3), false, Kind::Wait, false},
             Case{"processing", with(7, 5), false, Kind::Wait, false},
             Case{"completed", with(7, 9), false, Kind::Printed, false},
             // A job taken before the queue stopped taking more still prints.
             Case{"completed, not accepting now", with(7, 9, false, false), false, Kind::Printed,
                  false},
             Case{"pending, printer stopped", with(7, 3, true), false, Kind::Failed, true},
             Case{"job stopped", with(7, 6), false, Kind::Failed, true},
             Case{"canceled", with(7, 7), false, Kind::Failed, false},
             Case{"aborted", with(7, 8), false, Kind::Failed, false},
             Case{"pending on a working queue in the time", with(7, 3), true, Kind::Printed, false},
             Case{"held in the time", with(7, 4), true, Kind::Failed, true},
         }) {
        const JobVerdict verdict = JudgeQueue(c.state, c.timedOut);
        EXPECT_EQ(verdict.kind, c.kind) << c.name;
        EXPECT_EQ(verdict.cancel, c.cancel) << c.name;
        // A reason is given exactly when the verdict is Failed; Wait and Printed leave it empty.
        EXPECT_EQ(verdict.reason.empty(), c.kind != Kind::Failed) << c.name;
    }
    // The printer's own message has to show up in the reason, in brackets and before the full
    // stop.
    QueueState stopped = with(7, 3, true);
    stopped.printerMessage = "Paused";
    EXPECT_EQ(JudgeQueue(stopped, false).reason, "The printer is stopped (Paused).");
}

// The test's CUPS server: "Vorla_PDF" prints into nothing, "Broken" through a port that fails
// every job, so that the queue aborts it.
class PrintServer : public ::testing::Test {
protected:
    // Runs once for the whole suite, since starting a server for each test would be slow. The
    // tests therefore share the queues, their settings and their job history.
    static void SetUpTestSuite() {
        folder_.emplace();
        // Called without arguments, a CUPS backend lists its devices, so the script prints one
        // line and ends with 0. Called with a job's arguments it ends with 1, which CUPS takes as
        // a failed job.
        const fs::path failing = folder_->Write(
            "failing-port",
            "#!/bin/sh\n[ $# -eq 0 ] && { echo 'direct vorla-port \"Unknown\" \"Failing\"'; "
            "exit 0; }\nexit 1\n");
        pid_ = PrivatePrintServer::Start(*folder_ / "cups", failing, *folder_ / "port");
        // ready_ stays false here, so SetUp skips each test instead of failing it.
        if (pid_ <= 0)
            return;
        // The error policy abort-job makes the queue drop a job whose backend failed, where
        // another policy could keep or retry it. With -E, given after -p, each queue is enabled
        // and accepts jobs from the start.
        ready_ = Run({"lpadmin", "-p", "Vorla_PDF", "-v", "file:///dev/null", "-E"}) == 0 &&
                 Run({"lpadmin", "-p", "Broken", "-v", "vorla-port:/nowhere", "-o",
                      "printer-error-policy=abort-job", "-E"}) == 0;
        document_ = folder_->Write("page.txt", "A page of text.\n");
    }
    static void TearDownTestSuite() {
        // The server is ended and waited for before its folder is removed, as its paths lie in
        // that folder. The check also keeps kill from being called with -1, which would signal
        // every process the user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        folder_.reset();
    }
    void SetUp() override {
        if (!ready_)
            GTEST_SKIP() << "no CUPS server here";
    }
    static int Run(const std::vector<std::string>& argv) {
        return Platform::RunProgram(argv).exitCode;
    }
    // Gives the exit code of lp: 0 once the queue has taken the job, which says nothing yet about
    // its being printed.
    static int Print(const std::string& queue) { return Run({"lp", "-d", queue, document_}); }
    // The user's jobs on the queue that may still print.
    static std::string Unfinished(const std::string& queue) {
        return Platform::RunProgram({"lpstat", "-W", "not-completed", "-o", queue}).output;
    }

    // Static because SetUpTestSuite fills them before any test object exists; the folder is
    // optional so that it can be created and removed at set times.
    static inline std::optional<Core::Testing::ScratchFolder> folder_;
    static inline pid_t pid_ = -1;
    static inline bool ready_ = false;
    static inline std::string document_;
};

// Takes the calls in the order a conversion needs: mark, print, follow. A mark taken after the
// print could already include the job, and Follow would then wait for one that never comes.
TEST_F(PrintServer, AJobTheQueuePrintsIsPrinted) {
    CupsPrintJobs jobs;
    const int mark = jobs.Mark("Vorla_PDF");
    ASSERT_EQ(Print("Vorla_PDF"), 0);
    const CupsPrintJobs::Outcome outcome = jobs.Follow("Vorla_PDF", mark);
    EXPECT_TRUE(outcome.printed) << outcome.reason;
    // The next mark lies past that job: a later print is not taken for it.
    EXPECT_GT(jobs.Mark("Vorla_PDF"), mark);
}

TEST_F(PrintServer, AStoppedQueueFailsThePrintAndItsJobIsCancelled) {
    // A disabled queue still accepts jobs, so lp succeeds below and the job stays pending on a
    // stopped printer.
    ASSERT_EQ(Run({"cupsdisable", "-r", "Out of paper", "Vorla_PDF"}), 0);
    CupsPrintJobs jobs;
    const int mark = jobs.Mark("Vorla_PDF");
    ASSERT_EQ(Print("Vorla_PDF"), 0);
    const CupsPrintJobs::Outcome outcome = jobs.Follow("Vorla_PDF", mark);
    EXPECT_FALSE(outcome.printed);
    EXPECT_EQ(outcome.reason, "The printer is stopped (Out of paper).");
    // Started again, the queue has nothing of the withdrawn print left to print.
    EXPECT_EQ(Unfinished("Vorla_PDF"), "");
    // Enabling the queue again serves two ends: it shows that no job comes back to life, and it
    // leaves the shared queue working for the other tests.
    ASSERT_EQ(Run({"cupsenable", "Vorla_PDF"}), 0);
    EXPECT_EQ(Unfinished("Vorla_PDF"), "");
}

TEST_F(PrintServer, AQueueThatRefusesJobsFailsThePrintAtOnce) {
    ASSERT_EQ(Run({"cupsreject", "-r", "Closed for the night", "Vorla_PDF"}), 0);
    CupsPrintJobs jobs;
    const int mark = jobs.Mark("Vorla_PDF");
    // With the queue rejecting, lp itself fails and no job is created. Follow therefore finds job
    // 0 on a queue that does not accept, and fails on its first look instead of using up the
    // limit.
    EXPECT_NE(Print("Vorla_PDF"), 0);
    const CupsPrintJobs::Outcome outcome = jobs.Follow("Vorla_PDF", mark);
    EXPECT_FALSE(outcome.printed);
    EXPECT_NE(outcome.reason.find("refused"), std::string::npos) << outcome.reason;
    // Undoes the rejection, as the other tests print on the same queue.
    ASSERT_EQ(Run({"cupsaccept", "Vorla_PDF"}), 0);
}

// lp succeeds because the queue takes the job; the failure comes later, from the port, and only
// following the job brings it out.
TEST_F(PrintServer, AJobThePortFailsIsAborted) {
    CupsPrintJobs jobs;
    const int mark = jobs.Mark("Broken");
    ASSERT_EQ(Print("Broken"), 0);
    const CupsPrintJobs::Outcome outcome = jobs.Follow("Broken", mark);
    EXPECT_FALSE(outcome.printed);
    EXPECT_NE(outcome.reason.find("aborted"), std::string::npos) << outcome.reason;
}

// The job list of an unknown queue gives mark 0, the same as a queue without jobs; only the
// printer query in Look tells the two apart.
TEST_F(PrintServer, AQueueThatIsNotThereFailsThePrint) {
    CupsPrintJobs jobs;
    EXPECT_EQ(jobs.Mark("Nowhere"), 0);
    const CupsPrintJobs::Outcome outcome = jobs.Follow("Nowhere", 0);
    EXPECT_FALSE(outcome.printed);
    EXPECT_EQ(outcome.reason, "The printer is not there.");
}

}  // namespace
