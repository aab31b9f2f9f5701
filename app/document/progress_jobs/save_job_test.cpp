// The save and insertion jobs as a progress dialog sees them: the model's percentage and texts in
// both languages, the future's states, and the events each change raises.
#include "app/document/progress_jobs/save_job.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/document/progress_jobs/insert_pages_job.h"
#include "common/localization/language.h"
#include "common/localization/localization.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace ObserverGUI {
namespace {

// Records what a dialog would be told.
class Recorder : public Events::ChangeListener<ProgressModel>,
                 public Events::PropertyChangeListener<Future> {
public:
    // Text and percentage are read while the event is being raised, so each entry holds the state
    // at that notification and not the final one.
    void StateChanged(Events::ChangeEvent<ProgressModel>& event) override {
        texts.push_back(event.GetSource()->GetStatusText());
        percents.push_back(event.GetSource()->GetProgress());
    }
    void PropertyChange(Events::PropertyChangeEvent<Future>& event) override {
        codes.push_back(event.GetProperty());
        // Sampled inside the callback, which shows whether the job already counted as done when
        // the event went out.
        doneWhenTold.push_back(event.GetSource()->IsDone());
    }
    std::vector<std::u16string> texts;
    std::vector<int> percents;
    std::vector<int32_t> codes;
    std::vector<bool> doneWhenTold;
};

// The variable is set before ReadLanguage runs, so the user's own configuration folder stays out
// of the test. The language is process-wide, which is why TearDown puts English back for the tests
// that follow.
class SaveJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment_.Set("XDG_CONFIG_HOME", scratch_.Path().string());
        Localization::ReadLanguage();
    }
    void TearDown() override { Localization::SetLanguage(Localization::Language::English); }

    // Declared before environment_ and so destroyed after it: the folder outlives the variable
    // that names it.
    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

TEST_F(SaveJobTest, StagesReachTheDialogAsTextsAndPercents) {
    SaveJob job;
    Recorder recorder;
    job.AddChangeListener(recorder);
    job.AddPropertyChangeListener(recorder);
    EXPECT_EQ(job.GetStatusText(), u"");
    EXPECT_TRUE(job.HasStatusText());
    EXPECT_TRUE(job.IsCancelable());
    job.Reset();
    job.BeginPages(1);
    job.PageSaved();
    EXPECT_EQ(job.GetProgress(), 100);
    EXPECT_EQ(job.GetStatusText(), u"Pages saving... ");
    job.BeginPages(8);
    job.PageSaved();
    // One page of eight is 12.5 percent, which rounds up to 13.
    EXPECT_EQ(job.GetProgress(), 13);
    // Reset, both BeginPages calls and both PageSaved calls raise one event each.
    EXPECT_EQ(recorder.texts.size(), 5u);
    EXPECT_EQ(recorder.percents, (std::vector<int>{0, 0, 100, 0, 13}));
    EXPECT_TRUE(job.Cancel());
    EXPECT_TRUE(job.IsCancelled());
    job.Finish();
    EXPECT_TRUE(job.IsDone());
    EXPECT_EQ(job.GetStatusText(), u"Document saved ");
    // A cancel request does not keep Finish from completing the job: both events arrive, and only
    // the second finds IsDone true.
    EXPECT_EQ(recorder.codes, (std::vector<int32_t>{kCancellationRequested, kCompleted}));
    EXPECT_EQ(recorder.doneWhenTold, (std::vector<bool>{false, true}));
}

TEST_F(SaveJobTest, StageTextsInSpanish) {
    Localization::SetLanguage(Localization::Language::Spanish);
    SaveJob job;
    job.BeginObjects(2);
    EXPECT_EQ(job.GetStatusText(), u"Guardando objetos... ");
    job.Finish();
    EXPECT_EQ(job.GetStatusText(), u"Documento guardado ");
}

TEST(InsertPagesJob, StaysAtZeroWithoutPagesUntilFinished) {
    InsertPagesJob job(0);
    Recorder recorder;
    job.AddChangeListener(recorder);
    job.AddPropertyChangeListener(recorder);
    EXPECT_FALSE(job.IsCancelable());
    EXPECT_FALSE(job.HasStatusText());
    EXPECT_FALSE(job.Cancel());
    EXPECT_TRUE(recorder.codes.empty());
    // With a total of zero pages an insertion cannot move the percentage; Finish alone takes it to
    // 100.
    job.PageInserted();
    EXPECT_EQ(job.GetProgress(), 0);
    job.Finish();
    EXPECT_EQ(job.GetProgress(), 100);
    EXPECT_TRUE(job.IsDone());
    EXPECT_EQ(recorder.codes, (std::vector<int32_t>{kCompleted}));

    InsertPagesJob three(3);
    three.PageInserted();
    // 1 of 3 is 33.3 and rounds down to 33, while 2 of 3 is 66.7 and rounds up to 67.
    EXPECT_EQ(three.GetProgress(), 33);
    three.PageInserted();
    EXPECT_EQ(three.GetProgress(), 67);
}

}  // namespace
}  // namespace ObserverGUI
