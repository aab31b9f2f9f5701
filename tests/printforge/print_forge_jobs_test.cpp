// The conversion jobs of the engine server, run in this process with its owner of every job:
// the real converter beside the server or stand-ins of the test, a scripted save dialog, a
// notification server of the test's own (the test runs under dbus-run-session).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include "engine/document/startup/pdf_core.h"
#include "services/engine_server/server/job_threads.h"
#include "services/engine_server/server/print_forge_impl.h"
#include "services/engine_server/server/save_dialog.h"
#include "tests/printforge/notification_recorder.h"
#include "tests/printforge/test_environment.h"
#include "tests/support/polling.h"

namespace {

using namespace PrintForgeTesting;
using Common::Conversion::ConversionContext;

// The ps2pdf in this folder is the converter that UseRealConverter links into a test's own engine
// folder.
const fs::path kBuiltServerFolder = fs::path(VORLA_BINARY_DIR) / "services" / "engine_server";

// Answers the save dialog's questions from a list and keeps what it was asked.
class ScriptedDialog : public OutputFileDialog {
public:
    struct Question {
        std::u16string folder;
        std::u16string name;
        // Taken at the moment of asking, so a test can tell that the folder existed before the
        // dialog would have opened, not merely after the job.
        bool folderThere = false;
    };

    // Answers are used in the order given, one a question; std::nullopt stands for a cancelled
    // dialog. Queue them before the job runs, since Ask does not wait for one.
    void Answer(std::optional<std::u16string> answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.push_back(std::move(answer));
    }
    std::vector<Question> Questions() {
        std::lock_guard<std::mutex> lock(mutex_);
        return questions_;
    }
    std::optional<std::u16string> Ask(const std::u16string& folder,
                                      const std::u16string& name) override {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string path;
        Platform::Utf8::Encode(folder, path);
        // The question is kept before an answer is looked for, so a question that found no answer
        // is recorded as well.
        questions_.push_back({folder, name, fs::is_directory(path)});
        // An unexpected question counts as cancelled, so a job that asks more often than the test
        // planned fails instead of hanging.
        if (answers_.empty())
            return std::nullopt;
        std::optional<std::u16string> answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

private:
    std::mutex mutex_;
    std::deque<std::optional<std::u16string>> answers_;
    std::vector<Question> questions_;
};

// Stands in for the server's hold on its module: a count above zero means some job or mail still
// keeps the server alive. It is atomic because job threads change it while the test thread reads
// it.
class CountingLock : public ModuleLock {
public:
    int32_t Lock() override { return ++count; }
    int32_t Unlock() override { return --count; }
    std::atomic<int32_t> count{0};
};

class JobTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter is static because gtest builds a new fixture for every test; without it all
        // tests would share the folder job-1 and read each other's logs.
        static int counter = 0;
        folder_ = *Scratch() / ("job-" + std::to_string(++counter));
        engine_ = folder_ / "engine";
        fs::create_directories(engine_);
        // The main program stand-in keeps its arguments, one run a line.
        WriteScript(engine_ / "vorla-pdf", "for a in \"$@\"; do printf '[%s]' \"$a\"; done >> '" +
                                               (folder_ / "main.log").string() + "'\necho >> '" +
                                               (folder_ / "main.log").string() + "'\n");
        auto dialog = std::make_unique<ScriptedDialog>();
        // The raw pointer is taken before the dialog moves into the implementation, which owns it
        // from then on; dialog_ is valid as long as impl_ lives.
        dialog_ = dialog.get();
        impl_ = std::make_unique<PrintForgeImpl>(engine_, std::move(dialog));
        ASSERT_TRUE(impl_->Create());
    }

    // A link and not a copy, so a test can remove it or put a script in its place without touching
    // the built converter.
    void UseRealConverter() {
        fs::create_symlink(kBuiltServerFolder / "ps2pdf", engine_ / "ps2pdf");
    }

    fs::path NewPostScript(const std::string& name = "job.ps") {
        return HelloPostScript(folder_ / name);
    }

    // Runs the job on this thread, as its job thread would.
    void Run(const JobSettings& job) {
        // The events exist before the job starts, so they are there when it signals. An id used
        // twice keeps its first events, with whatever state they already have, so each job of a
        // test needs its own id.
        events_.emplace(job.id, std::make_unique<JobEvents>(job.id));
        impl_->ProcessJob(MakeContext(job), job.psFile, &lock_);
        // A mail program may still hold the server.
        if (!job.mail)
            EXPECT_EQ(lock_.count.load(), 0);
    }
    bool Succeeded(const std::u16string& id) { return Events(id).Succeeded(); }
    bool Failed(const std::u16string& id) { return Events(id).Failed(); }
    // Makes the events of an id on first use. Tests that queue jobs call it for that effect alone,
    // before QueueJob, and keep all access to the map on the test thread.
    JobEvents& Events(const std::u16string& id) {
        auto found = events_.find(id);
        if (found == events_.end())
            found = events_.emplace(id, std::make_unique<JobEvents>(id)).first;
        return *found->second;
    }

    // One line a run, each argument in brackets: a run with the arguments a.pdf and -cc reads
    // "[a.pdf][-cc]". It is empty when the program never ran.
    std::string MainRuns() { return Core::Testing::ScratchFolder::Read(folder_ / "main.log"); }

    fs::path folder_;
    fs::path engine_;
    ScriptedDialog* dialog_ = nullptr;
    std::unique_ptr<PrintForgeImpl> impl_;
    CountingLock lock_;
    std::map<std::u16string, std::unique_ptr<JobEvents>> events_;
};

TEST_F(JobTest, AManualPageBecomesThePdfThatGhostscriptMakesOfIt) {
    UseRealConverter();
    const fs::path ps = ManualPagePostScript(folder_ / "ls.ps");
    // Guards the comparison below: with an empty page both converters could agree on nothing.
    ASSERT_GT(fs::file_size(ps), 1000u) << "man -t ls gave nothing";
    // Debian's converter on a copy, for the text to compare with.
    fs::copy_file(ps, folder_ / "copy.ps");
    ASSERT_EQ(Platform::RunProgram(
                  {"ps2pdf", (folder_ / "copy.ps").string(), (folder_ / "reference.pdf").string()})
                  .exitCode,
              0);
    // The spaces in folder and file name check that the path reaches converter and main program as
    // one argument.
    const fs::path target = folder_ / "out dir" / "My report.pdf";
    fs::create_directories(target.parent_path());
    Run({.id = u"manual", .outputFile = Wide(target), .psFile = Wide(ps)});

    EXPECT_TRUE(Succeeded(u"manual"));
    EXPECT_FALSE(Failed(u"manual"));
    ASSERT_TRUE(fs::exists(target));
    EXPECT_TRUE(QpdfAccepts(target));
    // The text is compared and not the bytes, since two runs of a converter can differ in dates
    // and ids within the file.
    EXPECT_EQ(PdfText(target), PdfText(folder_ / "reference.pdf"));
    EXPECT_NE(Platform::RunProgram({"pdfinfo", target.string()})
                  .output.find("Creator:         Vorla PDF\n"),
              std::string::npos);
    // A job removes the PostScript file it was given, which is why the reference was made from a
    // copy.
    EXPECT_FALSE(fs::exists(ps));
    // The main program's post-processing run, on the target.
    EXPECT_EQ(MainRuns(), "[" + target.string() + "][-cc]\n");
    // The temporary PDF is gone.
    EXPECT_TRUE(FilesIn(Core::PDFCore::GetTempDirectory()).empty());
}

TEST_F(JobTest, AnExistingTargetIsReplaced) {
    UseRealConverter();
    const fs::path target = folder_ / "old.pdf";
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the job starts.
    std::ofstream(target) << "old content";
    Run({.id = u"replace", .outputFile = Wide(target), .psFile = Wide(NewPostScript())});
    EXPECT_TRUE(Succeeded(u"replace"));
    EXPECT_NE(PdfText(target).find("Hello printer"), std::string::npos);
}

// Every road that does not give a PDF: the target stays as it was, the failure event is set,
// the PostScript file is removed and the main program does not run.
TEST_F(JobTest, AConversionThatGivesNoPdfLeavesTheTargetAndFails) {
    struct Case {
        const char* name;
        std::string converter;  // a stand-in script; empty: none; "real": the real one
        std::string postScript;
        const char* seconds;  // the real converter's time limit
    };
    // The PostScript error comes after a complete page has been shown, so a partly converted
    // document must be refused too, not just an empty one. An empty postScript means the ordinary
    // hello page, which leaves the converter as the sole reason for the failure.
    const Case cases[] = {
        {"no converter", "", "", nullptr},
        {"writes nothing", "exit 0\n", "", nullptr},
        {"writes nothing, says it failed", "exit 3\n", "", nullptr},
        {"PostScript error", "real",
         "%!PS\n/Helvetica findfont 12 scalefont setfont\n"
         "72 72 moveto (part) show showpage\nnosuchoperator\n",
         nullptr},
        {"endless loop", "real", "%!PS\n{} loop\n", "2"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh id for each case, bad1 to bad5, because a failure event left set by one case
        // would make the next pass its check.
        const std::u16string id = u"bad" + Wide(std::to_string(++number));
        std::error_code ignored;
        // All cases share one engine folder, so the converter of the case before must go;
        // otherwise WriteScript or the link would meet an existing file.
        fs::remove(engine_ / "ps2pdf", ignored);
        if (c.converter == "real")
            UseRealConverter();
        else if (!c.converter.empty())
            WriteScript(engine_ / "ps2pdf", c.converter);
        // The limit of 2 seconds ends the endless loop. The variable belongs to the whole process
        // and is therefore unset right after the run, before later cases or tests can inherit it.
        if (c.seconds)
            ::setenv("VORLA_PS2PDF_SECONDS", c.seconds, 1);
        const fs::path ps = folder_ / "bad.ps";
        if (c.postScript.empty())
            NewPostScript("bad.ps");
        else
            std::ofstream(ps, std::ios::trunc) << c.postScript;
        const fs::path target = folder_ / "target.pdf";
        // Written anew for every case, so the check for "earlier" below shows what this case did
        // to the target.
        std::ofstream(target, std::ios::trunc) << "earlier";
        Run({.id = id, .outputFile = Wide(target), .psFile = Wide(ps)});
        ::unsetenv("VORLA_PS2PDF_SECONDS");
        EXPECT_TRUE(Failed(id));
        EXPECT_FALSE(Succeeded(id));
        EXPECT_EQ(Core::Testing::ScratchFolder::Read(target), "earlier");
        EXPECT_FALSE(fs::exists(ps));
        EXPECT_TRUE(FilesIn(Core::PDFCore::GetTempDirectory()).empty());
    }
    // Checked once after the loop, as the log gathers the runs of all cases.
    EXPECT_EQ(MainRuns(), "");
}

TEST_F(JobTest, ATargetThatCannotBeWrittenFails) {
    UseRealConverter();
    // A file stands where the folder should be: no one can write below it, root neither.
    std::ofstream(folder_ / "plain") << "x";
    const fs::path ps = NewPostScript();
    // The path runs through the regular file "plain", so opening a.pdf fails for lack of a
    // directory and not for lack of rights; the latter would not stop root.
    Run({.id = u"unwritable", .outputFile = Wide(folder_ / "plain" / "a.pdf"), .psFile = Wide(ps)});
    EXPECT_TRUE(Failed(u"unwritable"));
    EXPECT_FALSE(Succeeded(u"unwritable"));
    EXPECT_FALSE(fs::exists(ps));
    EXPECT_TRUE(FilesIn(Core::PDFCore::GetTempDirectory()).empty());
}

TEST_F(JobTest, ARelativePostScriptPathStaysAndAnEmptyIdSetsTheBareFailureEvent) {
    // No converter: the job fails, and removes only what a full path names.
    const fs::path relative = "relative-job.ps";
    std::ofstream(relative) << "%!PS\n";
    Run({.id = u"", .outputFile = Wide(folder_ / "x.pdf"), .psFile = Wide(relative)});
    // The relative file lies in the working directory of the test process and survives the failed
    // job, so the test removes it itself.
    EXPECT_TRUE(fs::exists(relative));
    fs::remove(relative);
    EXPECT_TRUE(Failed(u""));
    EXPECT_EQ(SecurityHelper::FailEventName(u""), u"Global\\fail_");
}

TEST_F(JobTest, NamesThatAreNotFullGoToTheDefaultFolderCleaned) {
    UseRealConverter();
    // A null fileName marks a row that the loop skips, because a full path does not go to the
    // default folder.
    struct Case {
        std::u16string outputFile;
        const char* fileName;
    };
    // Characters that a file name may not hold are dropped, not replaced: "Q1/Q2 report?" becomes
    // "Q1Q2 report" and then gets .pdf. Where nothing is left, as with the row of forbidden
    // characters alone or the empty name, the file is called Output.pdf. A .ps ending gives way to
    // .pdf.
    const Case cases[] = {
        {u"Q1/Q2 report?", "Q1Q2 report.pdf"}, {u"/\\:*?\"<>|x", nullptr},  // full: kept as it is
        {u"\\:*?\"<>|/", "Output.pdf"},        {u"", "Output.pdf"},
        {u"Invoice 12.ps", "Invoice 12.pdf"},
    };
    int number = 0;
    for (const Case& c : cases) {
        if (c.fileName == nullptr)
            continue;
        SCOPED_TRACE(c.fileName);
        const std::u16string id = u"name" + Wide(std::to_string(++number));
        Run({.id = id, .outputFile = c.outputFile, .psFile = Wide(NewPostScript())});
        EXPECT_TRUE(Succeeded(id));
        const fs::path made = DocumentsOutputFolder() / c.fileName;
        EXPECT_TRUE(QpdfAccepts(made)) << made;
        // Two rows end in Output.pdf; without the removal the second could pass on the file of the
        // first.
        fs::remove(made);
    }
}

TEST_F(JobTest, TheDialogStartsWhereTheNameSaysAndItsAnswerEndsInPdf) {
    UseRealConverter();
    const fs::path out = folder_ / "out";
    fs::create_directories(out);
    // A full name: its folder and file name; another: the default folder and the name.
    dialog_->Answer(Wide(out / "summary.doc"));
    // The ending is compared without regard to case, so summary.PDF stays as it is, while
    // summary.doc has .pdf added and becomes summary.doc.pdf.
    dialog_->Answer(Wide(out / "summary.PDF"));
    Run({.id = u"d1",
         .outputFile = Wide(out / "report.txt"),
         .chooseFile = true,
         .psFile = Wide(NewPostScript())});
    Run({.id = u"d2",
         .outputFile = u"report",
         .chooseFile = true,
         .psFile = Wide(NewPostScript())});
    const std::vector<ScriptedDialog::Question> questions = dialog_->Questions();
    ASSERT_EQ(questions.size(), 2u);
    // Questions stand in the order of the jobs, as both ran one after the other on this thread. In
    // both the proposed name already ends in .pdf: report.txt had its ending exchanged, and the
    // bare "report" got one.
    EXPECT_EQ(questions[0].folder, Wide(out));
    EXPECT_EQ(questions[0].name, u"report.pdf");
    EXPECT_EQ(questions[1].folder, Wide(DocumentsOutputFolder()));
    EXPECT_EQ(questions[1].name, u"report.pdf");
    EXPECT_TRUE(Succeeded(u"d1"));
    EXPECT_TRUE(QpdfAccepts(out / "summary.doc.pdf"));
    EXPECT_TRUE(Succeeded(u"d2"));
    EXPECT_TRUE(QpdfAccepts(out / "summary.PDF"));
}

TEST_F(JobTest, ACancelledDialogConvertsNothingAndSaysSo) {
    UseRealConverter();
    // Must exist before the job runs, or the balloon would find no server to record it.
    NotificationRecorder notifications;
    dialog_->Answer(std::nullopt);
    const fs::path ps = NewPostScript();
    Run({.id = u"cancel",
         .outputFile = u"report",
         .chooseFile = true,
         .balloons = true,
         .psFile = Wide(ps)});
    EXPECT_TRUE(Failed(u"cancel"));
    EXPECT_FALSE(Succeeded(u"cancel"));
    EXPECT_FALSE(fs::exists(ps));
    EXPECT_EQ(MainRuns(), "");
    EXPECT_FALSE(fs::exists(DocumentsOutputFolder() / "report.pdf"));
    ASSERT_TRUE(notifications.WaitFor(1));
    // The whole list is compared, so a "conversion started" balloon ahead of this one would fail
    // the test: the dialog comes before that step.
    EXPECT_EQ(notifications.Bodies(), std::vector<std::string>{"Conversion canceled!"});
}

TEST_F(JobTest, WithoutADisplayToAskOnTheJobGoesToTheDefaultPathUnasked) {
    UseRealConverter();
    ::unsetenv("WAYLAND_DISPLAY");
    // None named, and one named that no server answers for: the toolkit must not end the
    // server over it.
    for (const char* display : {static_cast<const char*>(nullptr), ":97531"}) {
        SCOPED_TRACE(display == nullptr ? "no display" : display);
        if (display == nullptr)
            ::unsetenv("DISPLAY");
        else
            ::setenv("DISPLAY", display, 1);
        // A separate implementation with the real SaveDialog, since the scripted dialog of the
        // fixture would answer without any display. It shares the engine folder, so its runs land
        // in the same main.log.
        PrintForgeImpl headless(engine_, std::make_unique<SaveDialog>());
        ASSERT_TRUE(headless.Create());
        const fs::path ps = NewPostScript();
        const std::u16string id = display == nullptr ? u"headless" : u"unanswered";
        // Held directly and not through the fixture's map, as the job goes to `headless` and not
        // through Run.
        JobEvents events(id);
        headless.ProcessJob(
            MakeContext(
                {.id = id, .outputFile = u"report.ps", .chooseFile = true, .psFile = Wide(ps)}),
            Wide(ps), &lock_);
        ::unsetenv("DISPLAY");
        EXPECT_TRUE(events.Succeeded());
        EXPECT_FALSE(events.Failed());
        EXPECT_FALSE(fs::exists(ps));
        const fs::path made = DocumentsOutputFolder() / "report.pdf";
        EXPECT_NE(PdfText(made).find("Hello printer"), std::string::npos);
        // Both rounds write the same report.pdf; removing it makes the second round show its own
        // result.
        fs::remove(made);
    }
    // Two lines for two rounds: the converted file is post-processed in both, though no dialog
    // could be shown.
    EXPECT_EQ(MainRuns(), "[" + (DocumentsOutputFolder() / "report.pdf").string() + "][-cc]\n[" +
                              (DocumentsOutputFolder() / "report.pdf").string() + "][-cc]\n");
}

TEST_F(JobTest, TheDialogOpensInTheDefaultFolderMadeForItWithTheJobsName) {
    UseRealConverter();
    // Takes the documents folder away along with the output folder in it, so the job has to create
    // both levels before it asks.
    fs::remove_all(DocumentsOutputFolder().parent_path());
    dialog_->Answer(std::nullopt);
    Run({.id = u"asked",
         .outputFile = u"Invoice 12.ps",
         .chooseFile = true,
         .psFile = Wide(NewPostScript())});
    const std::vector<ScriptedDialog::Question> questions = dialog_->Questions();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].folder, Wide(DocumentsOutputFolder()));
    EXPECT_EQ(questions[0].name, u"Invoice 12.pdf");
    // Recorded inside Ask, so this holds only if the folder was created before the question and
    // not when a file is saved.
    EXPECT_TRUE(questions[0].folderThere);
    // Cancelled: nothing was written into it.
    EXPECT_TRUE(Failed(u"asked"));
    EXPECT_TRUE(FilesIn(DocumentsOutputFolder()).empty());
}

TEST_F(JobTest, ALockedChoiceIsRefusedWithABalloonAndAskedAgain) {
    UseRealConverter();
    NotificationRecorder notifications;
    const fs::path locked = folder_ / "readonly.pdf";
    std::ofstream(locked) << "kept";
    fs::permissions(locked, fs::perms::owner_read);
    dialog_->Answer(Wide(locked));
    // The second answer is what ends the asking; without it the empty list would count as
    // cancelled and the job would fail.
    dialog_->Answer(Wide(folder_ / "free.pdf"));
    // Without balloons for the job: the locked balloon comes all the same.
    Run({.id = u"locked", .outputFile = u"x", .chooseFile = true, .psFile = Wide(NewPostScript())});
    const std::vector<ScriptedDialog::Question> questions = dialog_->Questions();
    // Two questions for one job: the first choice was refused and led to exactly one more.
    ASSERT_EQ(questions.size(), 2u);
    // Asked again from the chosen path.
    EXPECT_EQ(questions[1].folder, Wide(folder_));
    EXPECT_EQ(questions[1].name, u"readonly.pdf");
    EXPECT_TRUE(Succeeded(u"locked"));
    // The refused file keeps its content, so the refusal came before anything was written to it.
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(locked), "kept");
    EXPECT_TRUE(QpdfAccepts(folder_ / "free.pdf"));
    ASSERT_TRUE(notifications.WaitFor(1));
    EXPECT_EQ(
        notifications.Bodies(),
        std::vector<std::string>{locked.string() +
                                 " is locked. Please choose another file location or file name."});
}

TEST_F(JobTest, BalloonsOfAConvertedJobAndOfOneThatFailed) {
    UseRealConverter();
    NotificationRecorder notifications;
    const fs::path target = folder_ / "Invoice 12.pdf";
    Run({.id = u"b1",
         .outputFile = Wide(target),
         .balloons = true,
         .psFile = Wide(NewPostScript())});
    // Removes just the link, so the second job meets an engine folder without a converter and
    // fails after its start balloon.
    fs::remove(engine_ / "ps2pdf");
    Run({.id = u"b2",
         .outputFile = Wide(target),
         .balloons = true,
         .psFile = Wide(NewPostScript())});
    // Without balloons nothing is shown.
    Run({.id = u"b3", .outputFile = Wide(target), .psFile = Wide(NewPostScript())});
    ASSERT_TRUE(notifications.WaitFor(4));
    const std::vector<Notification> calls = notifications.Calls();
    // The third job has already run to its end here, on this same thread; a balloon of its own
    // would make the count 5.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].body, target.string() + " conversion started.");
    EXPECT_EQ(calls[1].body,
              "Converting is finished.\n Resulting file is available by the "
              "following path: " +
                  target.string());
    EXPECT_EQ(calls[2].body, target.string() + " conversion started.");
    EXPECT_EQ(calls[3].body, target.string() + " conversion failed!");
    for (const Notification& call : calls) {
        EXPECT_EQ(call.application, "Vorla PDF");
        EXPECT_EQ(call.summary, "Vorla PDF Printer");
        // In the desktop notification protocol -1 leaves the display time to the server.
        EXPECT_EQ(call.timeout, -1);
        EXPECT_FALSE(call.icon.empty());
    }
    // Each replaces the one before, as on the one icon.
    EXPECT_EQ(calls[0].replaces, 0u);
    // The chain crosses from the first job to the second, since one implementation shows them all.
    // With the recorder's numbering the `replaces` values are 0, 1, 1, 1 and every id is 1.
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].replaces, calls[i - 1].id);
}

TEST_F(JobTest, AFailedBalloonBeforeAnyOtherIsNotSeen) {
    NotificationRecorder notifications;
    // The default folder cannot be made: a file stands where the documents folder should be.
    const fs::path documents = DocumentsOutputFolder().parent_path();
    fs::remove_all(documents);
    // With a regular file at this path, creating the output folder below it fails, so the job ends
    // before it has a target path.
    std::ofstream(documents) << "x";
    Run({.id = u"f1", .outputFile = u"a", .balloons = true, .psFile = Wide(NewPostScript())});
    EXPECT_TRUE(Failed(u"f1"));
    // After a balloon that showed the icon, the same failure is seen, named after the job.
    impl_->AddIcon();
    // Shows a balloon outside any job, which changes the state that the second failing job meets:
    // its own balloon now appears.
    impl_->ShowBalloon(u"hello");
    Run({.id = u"f2", .outputFile = u"b?", .balloons = true, .psFile = Wide(NewPostScript())});
    EXPECT_TRUE(Failed(u"f2"));
    // The documents path is shared by all tests of the process; left as a file it would make later
    // jobs for the default folder fail.
    fs::remove(documents);
    ASSERT_TRUE(notifications.WaitFor(2));
    // The first failure is missing from the list, and the second is named "b": with no target path
    // the cleaned job name "b?" is used.
    EXPECT_EQ(notifications.Bodies(), (std::vector<std::string>{"hello", "b conversion failed!"}));
}

TEST_F(JobTest, ConverterRunsOfJobsAtOnceNeverOverlap) {
    // The stand-in converter notes its start and end and makes a small file.
    const fs::path log = folder_ / "converter.log";
    // The empty loop over the arguments leaves `last` holding the final one, the output path. The
    // short sleep between the two notes gives a second converter time to start, so an overlap
    // would show in the log.
    WriteScript(engine_ / "ps2pdf", "echo start >> '" + log.string() +
                                        "'\nsleep 0.05\nfor last; do :; done\n"
                                        "printf '%%PDF-1.4 stand-in' > \"$last\"\necho end >> '" +
                                        log.string() + "'\n");
    JobThreads threads;
    constexpr int kJobs = 6;
    for (int i = 0; i < kJobs; ++i) {
        const JobSettings job{.id = u"c" + Wide(std::to_string(i)),
                              .outputFile = Wide(folder_ / ("c" + std::to_string(i) + ".pdf")),
                              .psFile = Wide(NewPostScript("c" + std::to_string(i) + ".ps"))};
        // Makes the events before the job thread starts; the result is not needed here.
        Events(job.id);
        impl_->QueueJob(threads, &lock_, MakeContext(job), job.psFile);
    }
    // All jobs must have ended before the log and the events are read.
    threads.JoinAll();
    // Six jobs must give six undisturbed pairs. If two converters overlapped, the log would hold
    // "start" twice in a row and differ. Which job came first does not matter, as the lines carry
    // no name.
    std::string expected;
    for (int i = 0; i < kJobs; ++i) {
        expected += "start\nend\n";
        EXPECT_TRUE(Succeeded(u"c" + Wide(std::to_string(i))));
    }
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(log), expected);
    EXPECT_EQ(lock_.count.load(), 0);
}

// The mail program of the test: a desktop entry set as the handler of mailto addresses, which
// notes the address and waits until the test lets it end.
class MailHandler {
public:
    // The script polls for the file go_, so the test decides when the mail program ends. Entry and
    // default-handler list lie in the scratch folder shared by all tests, and each new handler
    // overwrites them to point at its own script and log.
    explicit MailHandler(const fs::path& folder) : log_(folder / "mail.log"), go_(folder / "go") {
        const fs::path script = WriteScript(
            folder / "mail-handler",
            "echo \"begin $1\" >> '" + log_.string() + "'\nwhile [ ! -e '" + go_.string() +
                "' ]; do sleep 0.02; done\necho end >> '" + log_.string() + "'\n");
        const fs::path data = *Scratch() / "data" / "applications";
        fs::create_directories(data);
        std::ofstream(data / "vorla-test-mail.desktop")
            << "[Desktop Entry]\nType=Application\nName=Test mail\nExec=" << script.string()
            << " %u\nMimeType=x-scheme-handler/mailto;\n";
        std::ofstream(*Scratch() / "config" / "mimeapps.list")
            << "[Default Applications]\nx-scheme-handler/mailto=vorla-test-mail.desktop\n";
        // The desktop's handlers are asked only with a display; none is opened.
        if (::getenv("DISPLAY") == nullptr) {
            ::setenv("DISPLAY", ":vorla-none", 1);
            // Remembers that the variable was set here, so the destructor does not unset a real
            // display that the test was started with.
            setDisplay_ = true;
        }
    }
    // Lets the script end even when a failed assertion leaves the test early; otherwise it would
    // go on polling after the test.
    ~MailHandler() {
        LetEnd();
        if (setDisplay_)
            ::unsetenv("DISPLAY");
    }
    // The file's existence is the signal and it stays, so every mail program started later ends at
    // once as well.
    void LetEnd() { std::ofstream(go_) << "go"; }
    std::string Log() { return Core::Testing::ScratchFolder::Read(log_); }

private:
    fs::path log_;
    fs::path go_;
    bool setDisplay_ = false;
};

// The path a mailto address attaches, its percent escapes undone.
std::string AttachedPath(const std::string& line) {
    const std::size_t at = line.find("attach=");
    if (at == std::string::npos)
        return {};
    std::string path;
    // Skips the 7 characters of "attach=" and stops at the next field or at the end of the line,
    // as the log may hold further lines.
    for (std::size_t i = at + 7; i < line.size() && line[i] != '&' && line[i] != '\n'; ++i) {
        // An escape needs two characters after the percent sign; a percent sign too near the end
        // is copied as it is.
        if (line[i] == '%' && i + 2 < line.size()) {
            // Each escape gives one byte: "%20" is 32, a space, and "%C3%9C" gives the two UTF-8
            // bytes of "Ü". The bytes are joined without further decoding, so the result compares
            // directly with the path's string.
            path += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += line[i];
        }
    }
    return path;
}

TEST_F(JobTest, TheResultIsMailedWholeWhileTheJobEndsAndTheServerWaitsForTheMail) {
    UseRealConverter();
    MailHandler mail(folder_);
    // Umlaut, spaces and euro sign all need escaping in a mailto address, so a path that comes
    // back whole shows that encoding and decoding agree byte for byte.
    const fs::path target = folder_ / "Übersicht 2 €.pdf";
    Run({.id = u"mail", .outputFile = Wide(target), .mail = true, .psFile = Wide(NewPostScript())});
    // The job has ended with its success while the mail program still runs, which holds the
    // server.
    EXPECT_TRUE(Succeeded(u"mail"));
    ASSERT_TRUE(WaitUntil([&] { return mail.Log().find("begin") != std::string::npos; }));
    // The log holds the line "end" once the mail program has ended; the paths in it may hold
    // those letters too.
    EXPECT_EQ(mail.Log().find("\nend\n"), std::string::npos);
    // The job has released its own hold by now; the one left belongs to the mail program.
    EXPECT_EQ(lock_.count.load(), 1);
    EXPECT_EQ(AttachedPath(mail.Log()), target.string());
    mail.LetEnd();
    // Polled, because the hold is released on another thread some time after the script has ended.
    EXPECT_TRUE(WaitUntil([&] { return lock_.count.load() == 0; }));
}

TEST_F(JobTest, ASecondMailWaitsUntilTheFirstMailProgramHasEnded) {
    UseRealConverter();
    MailHandler mail(folder_);
    JobThreads threads;
    for (const char* name : {"first", "second"}) {
        const JobSettings job{.id = Wide(name),
                              .outputFile = Wide(folder_ / (std::string(name) + ".pdf")),
                              .mail = true,
                              .psFile = Wide(NewPostScript(std::string(name) + ".ps"))};
        // Called on the test thread before the job is queued, so the map is not changed while jobs
        // run.
        Events(job.id);
        impl_->QueueJob(threads, &lock_, MakeContext(job), job.psFile);
    }
    // One mail program runs; the other job, its file written, waits at its mail step.
    ASSERT_TRUE(WaitUntil([&] { return mail.Log().find("begin") != std::string::npos; }));
    ASSERT_TRUE(WaitUntil(
        [&] { return fs::exists(folder_ / "first.pdf") && fs::exists(folder_ / "second.pdf"); }));
    // Both files exist, so the second job has had its chance to open a mail; the quiet spell gives
    // a wrongly started second mail program time to write its note.
    ASSERT_TRUE(Polling::Quiet());
    const std::string log = mail.Log();
    // First and last "begin" at the same position means there is just one. Either job may have
    // come first.
    EXPECT_EQ(log.find("begin"), log.rfind("begin")) << log;
    // One call serves both mails: the second program finds the file already there and ends without
    // waiting.
    mail.LetEnd();
    threads.JoinAll();
    // A job ends while its mail program still runs, so joining the job threads is not enough; the
    // log is complete after the mail thread is joined as well.
    impl_->JoinMailThread();
    EXPECT_TRUE(Succeeded(u"first"));
    EXPECT_TRUE(Succeeded(u"second"));
    // begin, end, begin, end: never two at once.
    const std::string done = mail.Log();
    const std::size_t firstEnd = done.find("\nend\n");
    ASSERT_NE(firstEnd, std::string::npos);
    // The last "begin" must lie behind the first "end", which rules out two mail programs at once.
    EXPECT_GT(done.rfind("begin"), firstEnd) << done;
}

TEST_F(JobTest, MailOpeningAndTheSuccessEventComeAfterThePostProcessingRun) {
    UseRealConverter();
    MailHandler mail(folder_);
    // Called ahead of the job, so the mail program does not hold anything up; this test is about
    // order, not waiting.
    mail.LetEnd();
    const fs::path log = folder_ / "main.log";
    // The -cc run takes a while and leaves its mark at the end; opening notes itself.
    WriteScript(engine_ / "vorla-pdf", "if [ \"$2\" = -cc ]; then sleep 0.3; echo cc-done >> '" +
                                           log.string() + "'; else echo \"open $1\" >> '" +
                                           log.string() + "'; fi\n");
    const fs::path target = folder_ / "ordered.pdf";
    // Written by the watcher thread and read after its join, so it needs no lock. It stays empty
    // if the wait runs out, which fails the check on it below.
    std::string atSuccess;
    std::atomic<bool> watching{false};
    std::thread watcher([&] {
        // A second object for the same id, made on the watcher's thread: it is woken by the job's
        // events while Run still occupies the test thread.
        JobEvents events(u"order");
        watching = true;
        if (events.Wait(60000))
            atSuccess = Core::Testing::ScratchFolder::Read(log);
    });
    // The watcher holds the events before the job starts.
    EXPECT_TRUE(WaitUntil([&] { return watching.load(); }));
    Run({.id = u"order",
         .outputFile = Wide(target),
         .mail = true,
         .show = true,
         .psFile = Wide(NewPostScript())});
    watcher.join();
    impl_->JoinMailThread();
    // With position 0, rfind tests whether the text starts with the mark. The "open" line may or
    // may not have followed by then, so the rest is left open.
    EXPECT_EQ(atSuccess.rfind("cc-done\n", 0), 0u) << atSuccess;
    // Polled, since the opening program runs on its own and may write its line after the job has
    // ended. The exact comparison also shows that it came after the mark.
    EXPECT_TRUE(WaitUntil([&] {
        return Core::Testing::ScratchFolder::Read(log) == "cc-done\nopen " + target.string() + "\n";
    }));
    EXPECT_NE(mail.Log().find("begin mailto:"), std::string::npos);
}

TEST_F(JobTest, WithoutAMainProgramBesideTheServerTheJobStillSucceeds) {
    UseRealConverter();
    // Both uses of the main program are now impossible, the -cc run and the opening that `.show`
    // asks for, and neither may turn a finished conversion into a failure.
    fs::remove(engine_ / "vorla-pdf");
    const fs::path target = folder_ / "alone.pdf";
    Run({.id = u"alone",
         .outputFile = Wide(target),
         .show = true,
         .psFile = Wide(NewPostScript())});
    EXPECT_TRUE(Succeeded(u"alone"));
    EXPECT_TRUE(QpdfAccepts(target));
}

TEST_F(JobTest, ABalloonTextIsCutTo255Units) {
    NotificationRecorder notifications;
    impl_->AddIcon();
    // 300 units go in and the first 255 come out, with no mark for the cut. The icon is added
    // first, as a balloon without one is not shown.
    impl_->ShowBalloon(std::u16string(300, u'x'));
    ASSERT_TRUE(notifications.WaitFor(1));
    EXPECT_EQ(notifications.Bodies(), std::vector<std::string>{std::string(255, 'x')});
}

}  // namespace

int main(int argc, char** argv) {
    return PrintForgeTesting::RunAllTests(argc, argv);
}
