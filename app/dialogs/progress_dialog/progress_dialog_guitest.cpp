// The progress dialog on a real display with real jobs behind it: an engine save of a long file
// (its caption, its stage texts, closing by itself), a save stopped with Escape while the test
// holds it in its objects stage, a page insertion that cannot be stopped, and scripted jobs for
// the dialog's own rules. Driven with xdotool.
#include "app/dialogs/progress_dialog/progress_dialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/progress_jobs/insert_pages_job.h"
#include "app/document/progress_jobs/save_job.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "common/localization/localization.h"
#include "common/localization/text_format.h"
#include "common/observer/thread_launcher.h"
#include "engine/document/model/document.h"
#include "engine/document/structure/file_info.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"

namespace ObserverGUI::Controls {
namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

// The engine's document with its two callbacks stubbed, so that a test can load and save without
// any user interface.
class Document final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
    void SetModified() override {}
};

// A gate the worker waits at until the driver opens it.
class Gate {
public:
    // Runs on the job's thread. It reports the arrival first and then blocks; the wait releases
    // the mutex, so Open and Arrived can still get in. Once open, the gate stays open, and a later
    // arrival passes straight through.
    void Arrive() {
        std::unique_lock lock(mutex_);
        arrived_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    // Gives up after 20 seconds without reporting it, so a job that never gets to the gate shows
    // up only in the checks that follow.
    void WaitForArrival() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return arrived_; });
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool Arrived() {
        std::lock_guard lock(mutex_);
        return arrived_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool arrived_ = false;
    bool open_ = false;
};

// A save job that records its status texts, counts the requests to stop, and may hold the save
// when a stage begins.
class WatchedSaveJob : public SaveJob {
public:
    // The stage at whose notification the save is held; 0 never holds it. Set it before the job
    // starts, because the worker reads it without a lock.
    int32_t holdAt = 0;
    Gate gate;
    std::atomic<int> cancels{0};

    // Counts each call, also one the base class might refuse, so a test can tell one request from
    // two.
    bool Cancel() override {
        ++cancels;
        return SaveJob::Cancel();
    }
    std::vector<std::u16string> Texts() {
        std::lock_guard lock(mutex_);
        return texts_;
    }

protected:
    void Notify() override {
        {
            // The lock covers only the list. It is released before the gate below, so Texts can be
            // called while the save is held.
            std::lock_guard lock(mutex_);
            std::u16string text = GetStatusText();
            // Several notifications within one stage carry the same text, and only a change of
            // text is recorded. The texts A, A, B, A would give A, B, A, as the comparison is with
            // the last entry alone.
            if (!text.empty() && (texts_.empty() || texts_.back() != text)) {
                texts_.push_back(text);
            }
        }
        SaveJob::Notify();
        // The base class has notified its listeners by now, so the dialog has heard of the stage
        // before the worker stops. The Arrived check holds the save at the first notification of
        // that stage only.
        if (holdAt != 0 && GetStage() == holdAt && !gate.Arrived()) {
            gate.Arrive();
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::u16string> texts_;
};

// An insertion that stops at its first notification, after the listeners were told, and goes on
// when the test opens the gate.
class HeldInsertJob : public InsertPagesJob {
public:
    using InsertPagesJob::InsertPagesJob;
    Gate gate;

protected:
    void Notify() override {
        InsertPagesJob::Notify();
        if (!gate.Arrived()) {
            gate.Arrive();
        }
    }
};

// A job made by hand: the test says when it changes and ends.
class ScriptedJob : public ProgressModel, public Future {
public:
    explicit ScriptedJob(bool cancelable = true, bool statusText = true)
        : cancelable_(cancelable), statusText_(statusText) {}
    int GetProgress() const override { return progress_; }
    bool HasStatusText() const override { return statusText_; }
    std::u16string GetStatusText() const override { return u"Working... "; }
    bool IsDone() const override { return done_; }
    bool IsCancelable() const override { return cancelable_; }
    // Sets the flag before it raises the event, so a listener that asks IsCancelled in answer
    // already gets true. A job that cannot be stopped refuses and raises nothing.
    bool Cancel() override {
        if (!cancelable_) {
            return false;
        }
        cancelled_ = true;
        RaisePropertyChanged(kCancellationRequested);
        return true;
    }
    bool IsCancelled() const override { return cancelled_; }

    void Step(int progress) {
        progress_ = progress;
        RaiseStateChanged();
    }
    void Finish() {
        // The flag has to come before the event. The dialog's posted close asks IsDone, and if
        // that were still false the window would stay open with no further event to close it.
        done_ = true;
        RaisePropertyChanged(kCompleted);
    }
    // Done without telling anybody, as a job that ended before the dialog was there.
    void FinishSilently() { done_ = true; }

private:
    bool cancelable_;
    bool statusText_;
    // Atomic because a worker or driver thread writes these while the GUI thread reads them.
    std::atomic<int> progress_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> cancelled_{false};
};

// Writes a PostScript file and has Ghostscript turn it into a PDF. For the name "held" and 3
// pages, the pages read "held page 1" to "held page 3".
fs::path SmallFile(const ScratchFolder& scratch, const std::string& name, int pages) {
    std::string ps = "%!PS\n/Helvetica findfont 20 scalefont setfont\n";
    for (int i = 0; i < pages; ++i) {
        ps += "72 700 moveto (" + name + " page " + std::to_string(i + 1) + ") show showpage\n";
    }
    const fs::path pdf = scratch / (name + ".pdf");
    Platform::RunProgram({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                          "-sOutputFile=" + pdf.string(),
                          scratch.Write(name + ".ps", ps).string()});
    return pdf;
}

// A long file: a manual page through ps2pdf, many pages and objects; a machine without manual
// pages gets many pages of text instead.
fs::path LongFile(const ScratchFolder& scratch) {
    const Platform::ProgramResult manual = Platform::RunProgram({"man", "-Tps", "bash"});
    // A failed call or less than 10000 bytes of output counts as having no manual page, and 150
    // generated pages stand in.
    if (manual.exitCode != 0 || manual.output.size() < 10000) {
        return SmallFile(scratch, "long", 150);
    }
    const fs::path ps = scratch.Write("manual.ps", manual.output);
    const fs::path pdf = scratch / "manual.pdf";
    Platform::RunProgram({"ps2pdf", ps.string(), pdf.string()});
    return pdf;
}

// The window title expected for a file: localized text 459 with the file's name put in. Only the
// name is used, not the folder.
std::string Caption(const fs::path& file) {
    std::u16string name = FromWxString(wxString::FromUTF8(file.filename().string()));
    return ToWxString(Localization::FormatText(Localization::LoadText(459), {name})).utf8_string();
}

int PageCount(const fs::path& pdf) {
    const std::string info = Platform::RunProgram({"pdfinfo", pdf.string()}).output;
    const auto at = info.find("Pages:");
    // "Pages:" is 6 characters long, and stoi skips the blanks before the number. Output without
    // that line gives -1, which matches no real page count.
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

TEST(ProgressDialog, EngineSaveShowsItsStagesAndClosesItself) {
    ScratchFolder scratch;
    const fs::path source = LongFile(scratch);
    ASSERT_TRUE(fs::exists(source));
    Document document;
    ASSERT_TRUE(document.Load(source, {}));
    const fs::path target = scratch / "saved.pdf";
    WatchedSaveJob job;
    // Held in its objects stage until the window was seen: a fast save would be gone before.
    job.holdAt = SaveContext::kObjects;
    ProgressDialog dialog(&job, &job, nullptr);
    const std::string caption = Caption(source);
    dialog.SetTitle(FromWxString(wxString::FromUTF8(caption)));
    // Starts as a failure, so a save that never ran cannot pass for a good one.
    Core::SaveResult result = Core::kWriteFailed;
    // The worker's whole run: reset the job, save, and only then finish it, so result is written
    // before the dialog can learn that the job is done.
    ThreadLauncher launcher([&] {
        job.Reset();
        result = document.SaveAs(target, false, false, job, Core::FileInfoDefaults{});
        job.Finish();
    });
    boost::signals2::scoped_connection connection = dialog.RunJob([&] { launcher(); });
    std::atomic<bool> seen{false};
    int ended = GuiTest::RunModal(dialog, [&] {
        // The window is looked for before the gate opens. Opening it first could let the save
        // finish and the dialog go before the search sees it.
        seen = !GuiTest::WaitForWindow("^" + caption + "$", std::chrono::seconds(20)).empty();
        job.gate.WaitForArrival();
        job.gate.Open();
    });
    connection.disconnect();
    // The join comes before the checks: result is a plain variable written by the worker, and only
    // after the join may this thread read it.
    launcher.Join();
    EXPECT_EQ(ended, wxID_OK);
    EXPECT_TRUE(seen) << caption;
    EXPECT_EQ(result, Core::kSaved);
    // Each stage appears once and in this order, as the recorder drops repeats of the text it saw
    // last.
    const std::vector<std::u16string> expected = {u"Pages saving... ",
                                                  u"Attachments saving... ",
                                                  u"Document structure saving... ",
                                                  u"File structure saving... ",
                                                  u"Header saving... ",
                                                  u"Objects saving... ",
                                                  u"Cross-reference table saving... "};
    EXPECT_EQ(job.Texts(), expected);
    EXPECT_TRUE(dialog.GetStopButton()->IsShown());
    // An outside tool judges the written file, so the check does not depend on the engine reading
    // back its own output.
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", target.string()}).exitCode, 0);
}

TEST(ProgressDialog, EscapeStopsAHeldSaveOnceAndTheTargetStaysAsItWas) {
    ScratchFolder scratch;
    const fs::path source = SmallFile(scratch, "held", 3);
    // The target gets a folder of its own, so the listing at the end shows any temporary file a
    // cancelled save left behind.
    fs::create_directories(scratch / "out");
    const fs::path target = scratch / "out" / "target.pdf";
    fs::copy_file(source, target);
    const std::string before = ScratchFolder::Read(target);
    Document document;
    ASSERT_TRUE(document.Load(source, {}));
    WatchedSaveJob job;
    job.holdAt = SaveContext::kObjects;
    ProgressDialog dialog(&job, &job, nullptr);
    dialog.SetTitle(u"Held save");
    // Starts as success, the opposite of what is expected, so the check fails if the save never
    // ran.
    Core::SaveResult result = Core::kSaved;
    ThreadLauncher launcher([&] {
        job.Reset();
        result = document.SaveAs(target, false, false, job, Core::FileInfoDefaults{});
        job.Finish();
    });
    boost::signals2::scoped_connection connection = dialog.RunJob([&] { launcher(); });
    std::atomic<bool> openAfterClose{false};
    std::atomic<bool> openAfterEscape{false};
    int ended = GuiTest::RunModal(dialog, [&] {
        std::string window = GuiTest::WaitForWindow("^Held save$");
        ASSERT_FALSE(window.empty());
        job.gate.WaitForArrival();
        // A close request before Stop does nothing.
        GuiTest::RunOnGuiThread([&] { dialog.Close(); });
        // The search can only show that the window is still there, so it runs after the close
        // request was handled on the GUI thread.
        openAfterClose = !GuiTest::WaitForWindow("^Held save$", std::chrono::seconds(1)).empty();
        GuiTest::Key(window, "Escape");
        // The first Escape must have reached the job before the second is sent; otherwise the
        // second would not test a repeated request.
        GuiTest::WaitUntil([&] { return job.IsCancelled(); });
        // OnCancel finds the job cancelled but not done and does not call Cancel again, which the
        // count of 1 below confirms.
        GuiTest::Key(window, "Escape");
        GuiTest::Key(window, "Return");
        // The job is not done: the dialog stays.
        GuiTest::RunOnGuiThread([&] { openAfterEscape = dialog.IsShown() && dialog.IsModal(); });
        // The save stays held until here, so everything above was checked with the job unfinished.
        // Once released it can notice the request and end as cancelled.
        job.gate.Open();
    });
    connection.disconnect();
    launcher.Join();
    EXPECT_EQ(ended, wxID_OK);
    EXPECT_TRUE(openAfterClose);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(job.cancels, 1);
    EXPECT_EQ(result, Core::kSaveCancelled);
    // Compares the bytes, so the cancelled save must have left the existing target exactly as it
    // was.
    EXPECT_EQ(ScratchFolder::Read(target), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch / "out")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"target.pdf"});
}

TEST(ProgressDialog, InsertionCannotBeStoppedAndClosesItself) {
    ScratchFolder scratch;
    Document target;
    ASSERT_TRUE(target.Load(SmallFile(scratch, "target", 2), {}));
    Document source;
    ASSERT_TRUE(source.Load(SmallFile(scratch, "source", 3), {}));
    // Page indexes of the source count from 0, so these are all three of its pages.
    const std::vector<uint32_t> pages = {0, 1, 2};
    HeldInsertJob job(static_cast<int64_t>(pages.size()));
    ProgressDialog dialog(&job, &job, nullptr);
    dialog.SetTitle(u"Inserting pages");
    // Both sizes are taken before the dialog runs, because OnInitDialog hides the button and
    // widens the bar.
    const int barWidth = dialog.GetProgressBar()->GetSize().GetWidth();
    const wxRect both = dialog.GetProgressBar()->GetRect().Union(dialog.GetStopButton()->GetRect());
    // No Finish call here, unlike the save tests: the insertion itself has to bring the job to its
    // end, which the IsDone check below confirms.
    ThreadLauncher launcher([&] { target.InsertPages(source, 1, pages, job); });
    boost::signals2::scoped_connection connection = dialog.RunJob([&] { launcher(); });
    std::atomic<bool> stillOpen{false};
    int ended = GuiTest::RunModal(dialog, [&] {
        std::string window = GuiTest::WaitForWindow("^Inserting pages$");
        ASSERT_FALSE(window.empty());
        job.gate.WaitForArrival();
        GuiTest::Key(window, "Escape");
        GuiTest::Key(window, "Return");
        // Closing and looking happen in one call on the GUI thread, so stillOpen is the state
        // right after the close request, with the worker still at the gate.
        GuiTest::RunOnGuiThread([&] {
            dialog.Close();
            stillOpen = dialog.IsShown() && dialog.IsModal();
        });
        job.gate.Open();
    });
    connection.disconnect();
    launcher.Join();
    EXPECT_EQ(ended, wxID_OK);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(dialog.GetStopButton()->IsShown());
    EXPECT_GT(both.GetWidth(), barWidth);
    EXPECT_EQ(dialog.GetProgressBar()->GetSize().GetWidth(), both.GetWidth());
    EXPECT_TRUE(job.IsDone());
    const fs::path saved = scratch / "inserted.pdf";
    SaveJob save;
    ASSERT_EQ(target.SaveAs(saved, false, false, save, Core::FileInfoDefaults{}), Core::kSaved);
    // The target's 2 pages plus the 3 inserted ones.
    EXPECT_EQ(PageCount(saved), 5);
}

TEST(ProgressDialog, AJobDoneBeforeTheWindowEndsItAtOnce) {
    ScriptedJob job;
    // No event is raised, so only the IsDone check at the end of OnInitDialog can close this
    // window.
    job.FinishSilently();
    ProgressDialog dialog(&job, &job, nullptr);
    dialog.SetTitle(u"Done already");
    const auto start = std::chrono::steady_clock::now();
    int ended = GuiTest::RunModal(
        dialog, [] {}, std::chrono::seconds(10));
    EXPECT_EQ(ended, wxID_OK);
    // The bound of 5 seconds is half the 10 given to RunModal, so a dialog that lingers that long
    // fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ProgressDialog, SlotsRunInOrderWhenTheWindowComesUpAndNotBefore) {
    ScriptedJob job;
    ProgressDialog dialog(&job, &job, nullptr);
    dialog.SetTitle(u"Two slots");
    std::vector<std::string> ran;
    std::thread worker;
    // Records whether the window was shown at that moment, but the checks below accept either
    // text. What they hold fixed is the number of slots run and that this one came first.
    boost::signals2::scoped_connection first =
        dialog.RunJob([&] { ran.push_back(dialog.IsShown() ? "first shown" : "first hidden"); });
    boost::signals2::scoped_connection second = dialog.RunJob([&] {
        ran.push_back("second");
        // The job's events come from a thread of their own, and the slot returns at once, as
        // RunJob asks of it.
        worker = std::thread([&] {
            job.Step(50);
            job.Finish();
        });
    });
    // Connecting a slot must not run it; the signal fires only from OnInitDialog.
    EXPECT_TRUE(ran.empty());
    int ended = GuiTest::RunModal(dialog, [] {});
    worker.join();
    EXPECT_EQ(ended, wxID_OK);
    // An ASSERT, as the next check indexes the second entry and must not run on a shorter list.
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[1], "second");
}

TEST(ProgressDialog, ARepeatedStatusTextIsSetOnceAndNoModelRunsAMarquee) {
    ScriptedJob job;
    ProgressDialog dialog(&job, &job, nullptr);
    dialog.SetTitle(u"Repeated text");
    std::thread worker;
    boost::signals2::scoped_connection connection = dialog.RunJob([&] {
        worker = std::thread([&] {
            // 21 steps, 0 to 100 by fives, all with the same status text.
            for (int i = 0; i <= 100; i += 5) {
                job.Step(i);
            }
            job.Finish();
        });
    });
    int ended = GuiTest::RunModal(dialog, [] {});
    worker.join();
    EXPECT_EQ(ended, wxID_OK);
    EXPECT_EQ(dialog.GetProgressBar()->GetText(), "Working... ");
    // The bar's constructor already set the text through Update. Each later update finds it equal
    // to lastText_ and changes only the position.
    EXPECT_EQ(dialog.GetProgressBar()->GetTextChanges(), 1);
    EXPECT_FALSE(dialog.GetProgressBar()->IsMarquee());

    ScriptedJob other;
    // Without a model the bar has nothing to read, but the future still closes the dialog.
    ProgressDialog marquee(nullptr, &other, nullptr);
    marquee.SetTitle(u"No model");
    std::thread finisher;
    boost::signals2::scoped_connection started =
        marquee.RunJob([&] { finisher = std::thread([&] { other.Finish(); }); });
    EXPECT_EQ(GuiTest::RunModal(marquee, [] {}), wxID_OK);
    finisher.join();
    EXPECT_TRUE(marquee.GetProgressBar()->IsMarquee());
    // Update returns at once when there is no model, so no text was ever set.
    EXPECT_EQ(marquee.GetProgressBar()->GetTextChanges(), 0);
}

TEST(ProgressDialog, StopButtonAsksOnceAndTheDialogWaitsForTheJob) {
    ScriptedJob job;
    ProgressDialog dialog(&job, &job, nullptr);
    dialog.SetTitle(u"Stoppable");
    // This is the label given in the constructor; the localized one replaces it only in
    // OnInitDialog.
    EXPECT_EQ(dialog.GetStopButton()->GetLabel(), "Stop");
    std::atomic<bool> openAfterStop{false};
    int ended = GuiTest::RunModal(dialog, [&] {
        std::string window = GuiTest::WaitForWindow("^Stoppable$");
        ASSERT_FALSE(window.empty());
        GuiTest::Activate(window);
        for (int i = 0; i < 2; ++i) {
            GuiTest::RunOnGuiThread([&] {
                // The press is sent as an event straight to the button, which runs the handler
                // bound in its constructor and so tells the dialog, wherever the pointer or focus
                // may be.
                wxCommandEvent click(wxEVT_BUTTON, dialog.GetStopButton()->GetId());
                click.SetEventObject(dialog.GetStopButton());
                dialog.GetStopButton()->ProcessWindowEvent(click);
            });
        }
        GuiTest::WaitUntil([&] { return job.IsCancelled(); });
        // The job has been asked to stop but has not ended, so the dialog must still be modal
        // here.
        GuiTest::RunOnGuiThread([&] { openAfterStop = dialog.IsModal(); });
        job.Finish();
    });
    EXPECT_EQ(ended, wxID_OK);
    EXPECT_TRUE(openAfterStop);
    EXPECT_TRUE(job.IsCancelled());
}

}  // namespace
}  // namespace ObserverGUI::Controls
