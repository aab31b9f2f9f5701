// The printer list from a private scheduler, asked for on a thread of its own too: the worker
// reaches the scheduler the environment names, as the caller's own thread does; each queue with
// its state and what the scheduler says of it, and each paper once by its description's name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cups/ipp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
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
    std::array<std::optional<Platform::PrinterListRequest>, 6> requests;
    for (auto& request : requests)
        request.emplace();
    { Platform::PrinterListRequest untaken; }
    for (auto& request : requests)
        EXPECT_EQ(NamesOf(request->Take()), expected);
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

// A driver's description offers A4 with and without borders and names JIS B5, which has no
// standard media name at its measures: each paper is listed once, by the name the description
// gives it (as its "*PageSize" lines read), with its size in tenths of a millimetre worked out
// from the description's points (518 x 727 pt is 182.74 x 256.47 mm).
TEST_F(PrinterListTest, EachPaperOnceByTheNameItsDescriptionGivesIt) {
    const std::string ppd = std::string(VORLA_FIXTURES_DIR) + "/printing/sizes-with-borderless.ppd";
    ASSERT_EQ(Platform::RunProgram({"lpadmin", "-p", "Sizes", "-E", "-v",
                                    "file://" + (folder_ / "sizes.out").string(), "-P", ppd})
                  .exitCode,
              0)
        << cups_->ErrorLog();
    const struct {
        const char* name;
        int32_t width;
        int32_t length;
    } kPapers[] = {{"B5 (JIS)", 1827, 2565}, {"A4", 2099, 2970}, {"US Letter", 2159, 2794}};
    const std::vector<Platform::PrinterInfo> printers = Platform::ListPrinters();
    const auto sizes =
        std::find_if(printers.begin(), printers.end(),
                     [](const Platform::PrinterInfo& printer) { return printer.name == "Sizes"; });
    ASSERT_NE(sizes, printers.end());
    ASSERT_EQ(sizes->papers.size(), std::size(kPapers));
    for (size_t i = 0; i < std::size(kPapers); ++i) {
        SCOPED_TRACE(kPapers[i].name);
        EXPECT_EQ(sizes->papers[i].name, kPapers[i].name);
        EXPECT_EQ(sizes->papers[i].width, kPapers[i].width);
        EXPECT_EQ(sizes->papers[i].length, kPapers[i].length);
    }
    // The default the queue is given is one of the papers listed.
    const struct {
        const char* media;
        size_t index;
    } kDefaults[] = {{"iso_a4_210x297mm", 1}, {"na_letter_8.5x11in", 2}};
    for (const auto& [media, index] : kDefaults) {
        SCOPED_TRACE(media);
        ASSERT_EQ(Platform::RunProgram(
                      {"lpadmin", "-p", "Sizes", "-o", std::string("media-default=") + media})
                      .exitCode,
                  0);
        const std::vector<Platform::PrinterInfo> again = Platform::ListPrinters();
        const auto queue = std::find_if(again.begin(), again.end(), [](const auto& printer) {
            return printer.name == "Sizes";
        });
        ASSERT_NE(queue, again.end());
        EXPECT_EQ(queue->defaultMedia, media);
        ASSERT_EQ(queue->papers.size(), std::size(kPapers));
        EXPECT_EQ(queue->papers[index].media, media);
        EXPECT_EQ(queue->papers[index].name, kPapers[index].name);
    }
    // The pass-through queue's description names its two papers too.
    const auto second =
        std::find_if(printers.begin(), printers.end(),
                     [](const Platform::PrinterInfo& printer) { return printer.name == "Second"; });
    ASSERT_NE(second, printers.end());
    std::vector<std::string> names;
    for (const Platform::PrinterPaper& paper : second->papers)
        names.push_back(paper.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A4", "US Letter"}));
}

}  // namespace
