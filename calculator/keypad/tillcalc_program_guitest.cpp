// The tillcalc program as a new user starts it: in an empty folder, under the test display. Its
// keypad is compared with a stored screenshot; closing the tape window ends the program, and the
// next start puts the tape window back where it was.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "Common/registry/registry.h"
#include "app/gui_test_support/gui_driver.h"
#include "base/test_scratch_folder.h"
#include "platform/process/run_program.h"

namespace TillCalc {
namespace {

using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

// Runs tillcalc in the folder on a thread of its own until it ends.
class RunningProgram {
public:
    explicit RunningProgram(const ScratchFolder& folder) {
        thread_ = std::thread([this, path = folder.Path().string()] {
            // Its error output joins the output, so that a failure shows what the program said.
            result_ =
                Platform::RunProgram({"env", "-C", path, "sh", "-c", "exec \"$0\" 2>&1", TILLCALC},
                                     {std::chrono::seconds(40)});
            ended_ = true;
        });
    }
    ~RunningProgram() {
        if (thread_.joinable())
            thread_.join();
    }
    bool WaitForEnd() {
        return GuiTest::WaitUntil([&] { return ended_.load(); }, 15s);
    }
    const Platform::ProgramResult& Result() const { return result_; }

private:
    std::thread thread_;
    std::atomic<bool> ended_{false};
    Platform::ProgramResult result_;
};

void CloseWithTheCloseBox(const std::string& window, RunningProgram& program) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        GuiTest::Activate(window);
        GuiTest::Xdotool({"key", "alt+F4"});
        if (GuiTest::WaitUntil([&] { return GuiTest::WaitForWindow("^TillDesk$", 50ms).empty(); },
                               2s))
            return;
    }
    (void)program;
}

TEST(TillcalcProgram, StartsInAnEmptyFolderAndKeepsItsPlace) {
    ScratchFolder folder;
    GuiTest::WindowGeometry placed;
    {
        RunningProgram program(folder);
        std::string keypad = GuiTest::WaitForWindow("^TillDesk \\(Point of Sale\\)$");
        std::string tape = GuiTest::WaitForWindow("^TillDesk$");
        ASSERT_FALSE(keypad.empty());
        ASSERT_FALSE(tape.empty());
        std::this_thread::sleep_for(1500ms);  // The clock's first seconds, the pictures drawn.

        // The keypad's picture against the stored one, pixels differing by more than a tenth
        // counted; the subtotal field and key faces are what it holds, no clock.
        std::string shot = (folder / "keypad.png").string();
        ASSERT_EQ(Platform::RunProgram({"import", "-window", keypad, shot}).exitCode, 0);
        Platform::ProgramResult difference = Platform::RunProgram(
            {"convert", std::string(VORLA_TEST_SOURCE_DIR) + "/testdata/keypad.png", shot,
             "-compose", "difference", "-composite", "-colorspace", "gray", "-threshold", "10%",
             "-format", "%[fx:mean]", "info:"});
        ASSERT_EQ(difference.exitCode, 0) << difference.output;
        EXPECT_LT(std::atof(difference.output.c_str()), 0.01) << difference.output;

        placed = GuiTest::Geometry(tape);
        CloseWithTheCloseBox(tape, program);
        ASSERT_TRUE(program.WaitForEnd());
        EXPECT_EQ(program.Result().exitCode, 0) << program.Result().output;
    }
    // An empty file was made at the start and nothing written into it at the close.
    ASSERT_TRUE(std::filesystem::exists(folder / "initialSetting.dat"));
    EXPECT_EQ(std::filesystem::file_size(folder / "initialSetting.dat"), 0u);
    std::u16string stored;
    EXPECT_TRUE(Registry::ReadString(HKEY_CURRENT_USER, u"Software\\TillCalc\\TillCalc\\RollPad",
                                     u"Window", stored));

    // The next start puts the tape window where the last one was.
    {
        RunningProgram program(folder);
        std::string tape = GuiTest::WaitForWindow("^TillDesk$");
        ASSERT_FALSE(tape.empty());
        std::this_thread::sleep_for(800ms);
        GuiTest::WindowGeometry again = GuiTest::Geometry(tape);
        EXPECT_NEAR(again.x, placed.x, 2);
        EXPECT_NEAR(again.y, placed.y, 2);
        EXPECT_NEAR(again.width, placed.width, 2);
        EXPECT_NEAR(again.height, placed.height, 2);
        CloseWithTheCloseBox(tape, program);
        ASSERT_TRUE(program.WaitForEnd());
    }
}

}  // namespace
}  // namespace TillCalc
