// tillcalc-keys run as a user runs it, in a folder of its own; the file it leaves read with od.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "calculator/engine/settings_file.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"

namespace TillCalc {
namespace {

using Core::Testing::ScratchFolder;

Platform::ProgramResult RunKeys(const ScratchFolder& folder, std::vector<std::string> keys) {
    std::vector<std::string> argv = {
        "env", "-C", folder.Path().string(), TILLCALC_KEYS, "--time=09: 30: 00", "--date=12-27-26"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return Platform::RunProgram(argv);
}

// The file's words by offset, as od prints them.
std::map<long, int32_t> OdWords(const std::filesystem::path& file) {
    Platform::ProgramResult od =
        Platform::RunProgram({"od", "-v", "-A", "d", "-t", "d4", file.string()});
    EXPECT_EQ(od.exitCode, 0);
    std::map<long, int32_t> words;
    std::istringstream lines(od.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        long offset = 0;
        fields >> offset;
        int32_t word = 0;
        for (long at = offset; fields >> word; at += 4)
            words[at] = word;
    }
    return words;
}

TEST(TillcalcKeys, SaleOnTheTapeAndInTheFile) {
    ScratchFolder folder;
    SettingsRecord settings;
    settings.operateMode = 0;
    settings.taxSystem = 0;
    settings.taxRates[0] = 500;
    settings.departmentTaxTypes[0] = 1;
    ASSERT_TRUE(WriteSettingsFile(folder / kSettingsFileName, settings, TotalsRecord{}).ok);

    Platform::ProgramResult run = RunKeys(folder, {"300", "D1", "200", "D1", "2000", "TOTAL"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
              "display: 0.00\n"
              "tape: .1.\n"
              "display: 0.03\ndisplay: 0.30\ndisplay: 3.00\n"
              "tape: 1                 3.00   1  TX.\n"
              "subtotal: 3.00\n"
              "display: 0.02\ndisplay: 0.20\ndisplay: 2.00\n"
              "tape: 1                 2.00   1  TX.\n"
              "subtotal: 5.00\n"
              "display: 0.02\ndisplay: 0.20\ndisplay: 2.00\ndisplay: 20.00\n"
              "tape:              0.25   1  TX.\n"
              "subtotal: 5.25\n"
              "tape:             20.00      CA.\n"
              "display: 14.75\n"
              "tape:             14.75      CG.\n"
              "tape:              5.25        .\n"
              "tape: 09: 30: 00        01.\n"
              "tape: --------------------\n"
              "tape: \n"
              "tape: .1.\n"
              "tape: 12-27-26        .\n"
              "display: 0.00\n");

    std::map<long, int32_t> words = OdWords(folder / kSettingsFileName);
    EXPECT_EQ(words.size(), 3556u / 4);
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[20], 500);
    EXPECT_EQ(words[36], 1);
    EXPECT_EQ(words[3004], 500);  // Department 1: amount and count.
    EXPECT_EQ(words[3036], 2);
    EXPECT_EQ(words[3068], 25);   // Tax 1.
    EXPECT_EQ(words[3152], 525);  // Cash.
    EXPECT_EQ(words[3156], 1);

    // The next session starts from those totals.
    run = RunKeys(folder, {"100", "D1", "TOTAL"});
    ASSERT_EQ(run.exitCode, 0);
    words = OdWords(folder / kSettingsFileName);
    EXPECT_EQ(words[3004], 600);
    EXPECT_EQ(words[3152], 630);
    EXPECT_EQ(words[3156], 2);
}

TEST(TillcalcKeys, WithoutAFileNothingIsSaved) {
    ScratchFolder folder;
    Platform::ProgramResult run = RunKeys(folder, {"5", "D1", "FEED"});
    ASSERT_EQ(run.exitCode, 0);
    // The opening settings program no department: the key sounds.
    EXPECT_NE(run.output.find("display: 0.05\nsound\ntape: .\n"), std::string::npos) << run.output;
    ASSERT_TRUE(std::filesystem::exists(folder / kSettingsFileName));
    EXPECT_EQ(std::filesystem::file_size(folder / kSettingsFileName), 0u);
}

TEST(TillcalcKeys, AnUnknownKeyNameStops) {
    ScratchFolder folder;
    Platform::ProgramResult run = RunKeys(folder, {"5", "D9"});
    EXPECT_EQ(run.exitCode, 2);
}

}  // namespace
}  // namespace TillCalc
