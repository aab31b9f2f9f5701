// The printer list from a private scheduler, asked for on a thread of its own too: the worker
// reaches the scheduler the environment names, as the caller's own thread does; each queue with
// its state and what the scheduler says of it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cups/ipp.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/printing/printer_list.h"
#include "platform/printing/printer_list_request.h"
#include "platform/process/run_program.h"
#include "tests/support/private_cups.h"
#include "tests/support/test_scratch_folder.h"

namespace {

std::vector<std::string> NamesOf(const std::vector<Platform::PrinterInfo>& printers) {
    std::vector<std::string> names;
    for (const Platform::PrinterInfo& printer : printers)
        names.push_back(printer.name + " / " + printer.description + " / " +
                        std::to_string(printer.papers.size()) + " papers");
    return names;
}

// A private scheduler with the suite's queue and a second one.
class PrinterListTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a private scheduler needs root here";
        ::chmod(folder_.Path().c_str(), 0755);
        cups_.emplace(folder_ / "cups", PrintingTesting::PrivateCups::Queue::kPdf);
        ASSERT_TRUE(cups_->Ready()) << cups_->Problem();
        ASSERT_TRUE(cups_->AddQueue("Second", folder_ / "second.pdf"));
    }

    Core::Testing::ScratchFolder folder_;
    std::optional<PrintingTesting::PrivateCups> cups_;
};

TEST_F(PrinterListTest, TheRequestListsTheQueuesOfTheSchedulerTheEnvironmentNames) {
    // As lpadmin made them: the default queue first, each with the A4 and Letter of its
    // description.
    const std::vector<std::string> expected = {"Vorla_PDF / Vorla PDF / 2 papers",
                                               "Second / Second / 2 papers"};
    Platform::PrinterListRequest request;
    EXPECT_EQ(NamesOf(request.Take()), expected);
    EXPECT_EQ(NamesOf(Platform::ListPrinters()), expected);
    // Several at once, one left untaken: its thread is waited for.
    Platform::PrinterListRequest first;
    Platform::PrinterListRequest second;
    { Platform::PrinterListRequest untaken; }
    EXPECT_EQ(NamesOf(second.Take()), expected);
    EXPECT_EQ(NamesOf(first.Take()), expected);
}

TEST_F(PrinterListTest, EachQueueHasItsStateAndTheSchedulersWordsOnIt) {
    // As lpstat -l -p shows it: a stopped queue's reason is the message on its state.
    ASSERT_EQ(
        Platform::RunProgram({"cupsdisable", "-r", "Out of paper in tray 2", "Second"}).exitCode,
        0);
    const struct {
        const char* queue;
        int state;
        const char* message;
    } kQueues[] = {{"Vorla_PDF", IPP_PSTATE_IDLE, ""},
                   {"Second", IPP_PSTATE_STOPPED, "Out of paper in tray 2"}};
    const std::vector<Platform::PrinterInfo> printers = Platform::ListPrinters();
    for (const auto& queue : kQueues) {
        SCOPED_TRACE(queue.queue);
        const auto found =
            std::find_if(printers.begin(), printers.end(),
                         [&](const Platform::PrinterInfo& p) { return p.name == queue.queue; });
        ASSERT_NE(found, printers.end());
        EXPECT_EQ(found->state, queue.state);
        EXPECT_EQ(found->stateMessage, queue.message);
    }
}

}  // namespace
