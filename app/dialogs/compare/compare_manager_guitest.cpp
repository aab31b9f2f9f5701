// The comparison behind the worker progress window on a real display: a finished comparison
// with its report, and one stopped from the window before it began, which leaves no report.
#include "app/dialogs/compare/compare_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/dialogs/worker_progress/progress_dialog.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/timer_driver.h"
#include "common/localization/localization.h"
#include "common/sync/event.h"
#include "engine/base/runtime/ui_texts.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

// A PDF of one A4 page per text, written by Ghostscript.
fs::path Written(const ScratchFolder& scratch, const std::string& name,
                 const std::vector<std::string>& pages) {
    std::string ps = "%!PS\n/Helvetica findfont 24 scalefont setfont\n";
    for (const std::string& text : pages)
        ps += "72 700 moveto (" + text + ") show showpage\n";
    const fs::path source = scratch.Write(name + ".ps", ps);
    const fs::path pdf = scratch / (name + ".pdf");
    EXPECT_EQ(Platform::RunProgram({"ps2pdf", source.string(), pdf.string()}).exitCode, 0);
    return pdf;
}

fs::path EmptyTemplate() {
    return fs::path(VORLA_BINARY_DIR) / "app" / "Templates" / "Empty.template";
}

struct Documents {
    PDFDocument older;
    PDFDocument newer;
    PDFDocument report;
};

std::unique_ptr<Documents> Load(const ScratchFolder& scratch) {
    // As the program starts: the timers tick in the toolkit's loop, and the engine's texts
    // come from the program's tables.
    InstallToolkitTimerDriver();
    Core::SetUITextLookup([](uint32_t id) { return Localization::LoadText(id); });
    auto documents = std::make_unique<Documents>();
    EXPECT_TRUE(documents->older.Load(Written(scratch, "older", {"one two three"}), {}));
    EXPECT_TRUE(documents->newer.Load(Written(scratch, "newer", {"one too three"}), {}));
    EXPECT_TRUE(documents->report.Load(EmptyTemplate(), {}));
    documents->older.SetTitle(u"older");
    documents->newer.SetTitle(u"newer");
    return documents;
}

TEST(CompareManager, AFinishedComparisonClosesTheWindowAndKeepsItsReport) {
    ScratchFolder scratch;
    std::unique_ptr<Documents> documents = Load(scratch);
    CompareManager manager(documents->report, {});
    Event start(true);
    ProgressDialog progress(&manager.GetThread(), &start, true, nullptr);
    ASSERT_TRUE(manager.Start(&start, &documents->older, 0, 0, &documents->newer, 0, 0));
    EXPECT_EQ(manager.GetStatus() == 0 || manager.GetStatus() == 1, true);
    manager.Watch(progress);
    EXPECT_EQ(GuiTest::RunModal(progress, [] {}), 1);
    manager.StopWatching();
    EXPECT_EQ(manager.GetStatus(), 1);
    EXPECT_EQ(manager.GetTitle(), u"Compare-[older] and [newer]");
    EXPECT_TRUE(fs::exists(manager.GetReportPath()));
    EXPECT_EQ(documents->report.GetPageCount(), 2);
    const fs::path report = manager.GetReportPath();
    manager.CleanUp();
    EXPECT_FALSE(fs::exists(report));
}

TEST(CompareManager, StopBeforeTheComparisonBeganLeavesNoReport) {
    ScratchFolder scratch;
    std::unique_ptr<Documents> documents = Load(scratch);
    CompareManager manager(documents->report, {});
    // The comparison waits for an event the window never sets: Stop comes first.
    Event windowUp(true);
    Event never(true);
    ProgressDialog progress(&manager.GetThread(), &windowUp, true, nullptr);
    progress.SetTitle("-");
    ASSERT_TRUE(manager.Start(&never, &documents->older, 0, 0, &documents->newer, 0, 0));
    manager.Watch(progress);
    const int ended = GuiTest::RunModal(progress, [] {
        // The manager gives the window its caption.
        const std::string window = GuiTest::WaitForWindow("^Compare Documents$");
        ASSERT_FALSE(window.empty());
        GuiTest::Activate(window);
        GuiTest::Key(window, "Escape");
    });
    manager.StopWatching();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(manager.GetStatus(), -1);
    manager.CleanUp();
    const fs::path report = manager.GetReportPath();
    EXPECT_TRUE(report.empty() || !fs::exists(report));
    // The report was never filled: it still is the template's one page.
    EXPECT_EQ(documents->report.GetPageCount(), 1);
}

}  // namespace
