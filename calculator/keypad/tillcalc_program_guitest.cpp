// The tillcalc program as a new user starts it: in an empty folder, under the test display. Its
// keypad is compared with a stored screenshot; closing the tape window ends the program, and the
// next start puts the tape window back where it was. With a file of settings, a sale clicked on
// the keys sounds its refused key through the sound system and leaves its totals in the file.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <wx/dialog.h>

#include "app/shell/gui_test_support/gui_driver.h"
#include "calculator/engine/settings_file.h"
#include "calculator/keypad/dialog_units.h"
#include "calculator/keypad/keypad_keys.h"
#include "common/registry/registry.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"

namespace TillCalc {
namespace {

using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

// Runs tillcalc in the folder on a thread of its own until it ends.
class RunningProgram {
public:
    // `environment`: NAME=VALUE settings of the program's own.
    explicit RunningProgram(const ScratchFolder& folder,
                            std::vector<std::string> environment = {}) {
        thread_ = std::thread([this, path = folder.Path().string(), environment] {
            // Its error output joins the output, so that a failure shows what the program said.
            std::vector<std::string> command = {"env", "-C", path};
            command.insert(command.end(), environment.begin(), environment.end());
            command.insert(command.end(), {"sh", "-c", "exec \"$0\" 2>&1", TILLCALC});
            result_ = Platform::RunProgram(command, {std::chrono::seconds(40)});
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
        // The keypad's picture against the stored one, pixels differing by more than a tenth
        // counted; the subtotal field and key faces are what it holds, no clock. The program
        // draws its pictures in its first moments: looked at until they are there.
        std::string shot = (folder / "keypad.png").string();
        Platform::ProgramResult difference;
        GuiTest::WaitUntil(
            [&] {
                if (Platform::RunProgram({"import", "-window", keypad, shot}).exitCode != 0)
                    return false;
                difference = Platform::RunProgram(
                    {"convert", std::string(VORLA_TEST_SOURCE_DIR) + "/testdata/keypad.png", shot,
                     "-compose", "difference", "-composite", "-colorspace", "gray", "-threshold",
                     "10%", "-format", "%[fx:mean]", "info:"});
                return difference.exitCode == 0 && std::atof(difference.output.c_str()) < 0.01;
            },
            15s);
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
        GuiTest::WaitUntil([&] {
            const GuiTest::WindowGeometry g = GuiTest::Geometry(tape);
            return std::abs(g.x - placed.x) <= 2 && std::abs(g.y - placed.y) <= 2 &&
                   std::abs(g.width - placed.width) <= 2 && std::abs(g.height - placed.height) <= 2;
        });
        GuiTest::WindowGeometry again = GuiTest::Geometry(tape);
        EXPECT_NEAR(again.x, placed.x, 2);
        EXPECT_NEAR(again.y, placed.y, 2);
        EXPECT_NEAR(again.width, placed.width, 2);
        EXPECT_NEAR(again.height, placed.height, 2);
        CloseWithTheCloseBox(tape, program);
        ASSERT_TRUE(program.WaitForEnd());
    }
}

int32_t Word(const std::string& bytes, std::size_t offset) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(uint8_t(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(u);
}

// The sample bytes of a WAVE file's "data" chunk.
std::string WaveSamples(const std::string& wave) {
    for (std::size_t at = 12; at + 8 <= wave.size();) {
        std::size_t size = static_cast<uint32_t>(Word(wave, at + 4));
        if (wave.compare(at, 4, "data") == 0)
            return wave.substr(at + 8, size);
        at += 8 + size + (size & 1);
    }
    return {};
}

// The keys of the program's keypad clicked at their places: the key's place in dialog units of
// the keypad's font, from the keypad window's corner.
class KeyClicker {
public:
    explicit KeyClicker(const std::string& keypad) : origin_(GuiTest::Geometry(keypad)) {
        probe_.SetFont(TemplateFont());
    }
    void Click(const std::vector<int>& ids) {
        for (int id : ids) {
            const KeypadKey* key = FindKeypadKey(id);
            ASSERT_NE(key, nullptr) << id;
            wxPoint corner = probe_.ConvertDialogToPixels(wxPoint(key->x, key->y));
            wxSize size = probe_.ConvertDialogToPixels(wxSize(key->width, key->height));
            // Two clicks of one key are no double click: ClickAt waits out the time between.
            GuiTest::ClickAt(origin_.x + corner.x + size.x / 2, origin_.y + corner.y + size.y / 2);
        }
    }

private:
    GuiTest::WindowGeometry origin_;
    wxDialog probe_{nullptr, wxID_ANY, "probe"};
};

// The sound system's default output is a file, so that what the program plays can be read.
class SoundToFile {
public:
    explicit SoundToFile(const ScratchFolder& folder) : played_(folder / "played.wav") {
        std::filesystem::create_directories(folder / "alsa");
        std::ofstream(folder / "alsa" / "asoundrc")
            << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" << played_.string()
            << "\"\n  format \"wav\"\n}\n";
    }
    const std::filesystem::path& Played() const { return played_; }

private:
    std::filesystem::path played_;
};

// Key ids: digits 0 1015, 1 1006, 2 1007, 3 1012; department 1 1044; Total 1005; C 1022.
TEST(TillcalcProgram, ASaleOnTheKeysSoundsItsRefusedKeyAndTheTapesCloseWritesItsTotals) {
    ScratchFolder folder;
    ScratchFolder config;  // The program's settings store and its sound output.
    SoundToFile sound(config);
    SettingsRecord settings;
    settings.operateMode = 0;
    settings.taxSystem = 0;
    settings.taxRates[0] = 500;
    settings.departmentTaxTypes[0] = 1;
    ASSERT_TRUE(WriteSettingsFile(folder / kSettingsFileName, settings, TotalsRecord{}).ok);
    const std::string before = ScratchFolder::Read(folder / kSettingsFileName);
    ASSERT_EQ(before.size(), 3556u);
    {
        RunningProgram program(folder, {"XDG_CONFIG_HOME=" + config.Path().string()});
        std::string keypad = GuiTest::WaitForWindow("^TillDesk \\(Point of Sale\\)$");
        std::string tape = GuiTest::WaitForWindow("^TillDesk$");
        ASSERT_FALSE(keypad.empty());
        ASSERT_FALSE(tape.empty());
        KeyClicker keys(keypad);
        // 3.00 and 2.00 in department 1 with 5 % tax, 2.00 paid: only a tender ends it now, so
        // department 1 after 1.00 is refused with the sound; then the rest is paid.
        keys.Click({1012, 1015, 1015, 1044, 1007, 1015, 1015, 1044, 1007, 1015, 1015, 1005});
        keys.Click({1006, 1015, 1015, 1044});
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return std::filesystem::exists(sound.Played()); }));
        keys.Click({1022, 1005});
        // The window manager's close comes after the clicks in the program's queue.
        CloseWithTheCloseBox(tape, program);
        ASSERT_TRUE(program.WaitForEnd());
        EXPECT_EQ(program.Result().exitCode, 0) << program.Result().output;
    }
    // The refused key played our WAVE to the end.
    std::string played = WaveSamples(ScratchFolder::Read(sound.Played()));
    std::string wave = WaveSamples(ScratchFolder::Read(std::string(TILLCALC_ART_DIR) + "/196.wav"));
    ASSERT_FALSE(wave.empty());
    EXPECT_EQ(played.size(), wave.size());
    EXPECT_TRUE(played == wave);

    // The settings as they were, the totals of the sale after them.
    std::string after = ScratchFolder::Read(folder / kSettingsFileName);
    ASSERT_EQ(after.size(), 3556u);
    EXPECT_EQ(after.substr(0, 3000), before.substr(0, 3000));
    EXPECT_EQ(Word(after, 3000 + 4), 500);    // Department 1: 3.00 + 2.00,
    EXPECT_EQ(Word(after, 3000 + 36), 2);     // two items,
    EXPECT_EQ(Word(after, 3000 + 68), 25);    // tax 1 of 5 %,
    EXPECT_EQ(Word(after, 3000 + 152), 525);  // paid in cash
    EXPECT_EQ(Word(after, 3000 + 156), 2);    // in two tenders.
}

}  // namespace
}  // namespace TillCalc
