// The keypad on a real display, driven as a user drives it: key pictures clicked with xdotool,
// digits and Enter typed, the log-on and settings dialogs answered, the file checked after
// closing. The error sound goes to a counter.
#include "calculator/keypad/keypad_dialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <atomic>
#include <map>
#include <sstream>
#include <thread>

#include "app/shell/gui_test_support/gui_driver.h"
#include "calculator/keypad/keypad_keys.h"
#include "calculator/keypad/master_access_code.h"
#include "common/registry/registry.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace TillCalc {
namespace {

using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

class MemoryStore final : public PlacementStore {
public:
    std::map<std::string, std::string> texts;
    std::string Read(const std::string& s, const std::string& e, const std::string& f) override {
        auto it = texts.find(s + "/" + e);
        return it == texts.end() ? f : it->second;
    }
    void Write(const std::string& s, const std::string& e, const std::string& t) override {
        texts[s + "/" + e] = t;
    }
};

int32_t Word(const std::string& bytes, std::size_t offset) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(uint8_t(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(u);
}

// The tape's lines without their spaces, so that the font's widths do not count.
std::vector<std::string> Words(const std::string& tape) {
    std::vector<std::string> lines;
    std::istringstream in(tape);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::erase(line, ' ');
        lines.push_back(line);
    }
    return lines;
}

// Types the keys, named apart by spaces, into the window.
void Type(const std::string& window, const std::string& keys) {
    GuiTest::Activate(window);
    std::vector<std::string> argv = {"key", "--clearmodifiers"};
    std::istringstream in(keys);
    std::string key;
    while (in >> key)
        argv.push_back(key);
    GuiTest::Xdotool(argv);
}

class Keypad : public ::testing::Test {
protected:
    void Open() {
        KeypadServices services;
        services.folder = folder.Path();
        services.artFolder = TILLCALC_ART_DIR;
        services.placement = &store;
        services.errorSound = [this] { ++sounds; };
        services.masterCode = [](int password) { return MasterAccessCode::Matches(password); };
        keypad = new KeypadDialog(std::move(services));
        keypad->Show();
        GuiTest::WaitShown(*keypad);
    }
    void TearDown() override {
        if (keypad != nullptr)
            delete keypad;
    }
    // Clicks the keys one after another at their places on the screen.
    void Click(const std::vector<int>& ids) {
        for (int id : ids) {
            wxRect rect = keypad->KeyRect(id);
            GuiTest::ClickAt(rect.x + rect.width / 2, rect.y + rect.height / 2);
            GuiTest::Settle();
        }
    }
    void ClickFromDriver(const std::vector<int>& ids) {
        for (int id : ids) {
            wxPoint centre = GuiTest::OnGuiThread([&] {
                wxRect rect = keypad->KeyRect(id);
                return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
            });
            GuiTest::ClickAt(centre.x, centre.y);
        }
    }
    void WriteSettings(const SettingsRecord& settings) {
        ASSERT_TRUE(WriteSettingsFile(folder / kSettingsFileName, settings, TotalsRecord{}).ok);
    }
    static SettingsRecord SaleSettings() {
        SettingsRecord settings;
        settings.operateMode = 0;
        settings.taxSystem = 0;
        settings.taxRates[0] = 500;
        settings.departmentTaxTypes[0] = 1;
        settings.clerkPasswords = {1111, 2222, 4321, 4444};
        settings.managerPassword = 9876;
        return settings;
    }

    ScratchFolder folder;
    MemoryStore store;
    std::atomic<int> sounds{0};
    KeypadDialog* keypad = nullptr;
};

// Key ids: digits 0 1015, 1 1006, 2 1007, 3 1012; department 1 1044; Total 1005.
TEST_F(Keypad, ASaleClickedOnTheKeysAndItsTotalsAtClose) {
    WriteSettings(SaleSettings());
    Open();
    EXPECT_EQ(keypad->GetTitle(), kKeypadTitle);
    ASSERT_NE(keypad->Tape(), nullptr);
    Click({1012, 1015, 1015, 1044, 1007, 1015, 1015, 1044, 1007, 1015, 1015, 1015, 1005});
    GuiTest::PumpUntil([&] { return keypad->Tape()->TapeText().find("CG.") != std::string::npos; },
                       5s);
    std::vector<std::string> lines = Words(keypad->Tape()->TapeText());
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[0], ".1.");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 7),
              (std::vector<std::string>{"13.001TX.", "12.001TX.", "0.251TX.", "20.00CA.",
                                        "14.75CG.", "5.25."}));
    EXPECT_TRUE(lines[7].ends_with("01."));
    EXPECT_EQ(lines[8], "--------------------");
    EXPECT_EQ(lines[10], ".1.");
    EXPECT_EQ(keypad->SubtotalField()->GetLabel(), "5.25");
    EXPECT_EQ(keypad->Tape()->Display()->GetLabel(), "0.00");
    EXPECT_EQ(sounds, 0);

    std::string before = ScratchFolder::Read(folder / kSettingsFileName);
    wxWeakRef<KeypadDialog> closing(keypad);
    keypad->Close();
    keypad = nullptr;  // Destroyed by its close.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return closing.get() == nullptr; }));
    std::string after = ScratchFolder::Read(folder / kSettingsFileName);
    ASSERT_EQ(after.size(), 3556u);
    EXPECT_EQ(after.substr(0, 3000), before.substr(0, 3000));
    EXPECT_EQ(Word(after, 3004), 500);
    EXPECT_EQ(Word(after, 3152), 525);
}

TEST_F(Keypad, TypedDigitsAndEnterAndATenderOnlyState) {
    WriteSettings(SaleSettings());
    Open();
    GuiTest::Drive([&] {
        std::string window = GuiTest::WaitForWindow("^TillDesk \\(Point of Sale\\)$");
        ASSERT_FALSE(window.empty());
        Type(window, "5");
        Type(window, "0");
        Type(window, "0");
        GuiTest::WaitUntil([&] {
            std::atomic<bool> shown = false;
            GuiTest::RunOnGuiThread(
                [&] { shown = keypad->Tape()->Display()->GetLabel() == "5.00"; });
            return shown.load();
        });
        ClickFromDriver({1044});  // Department 1: 5.00 and 0.25 tax.
        // 2.00 against 5.25, then Enter.
        Type(window, "2 0 0 Return");
        GuiTest::WaitUntil([&] { return keypad->Engine().LastKey() == KeyState::PartialTender; });
        Type(window, "1");
        ClickFromDriver({1044});
        GuiTest::WaitUntil([&] { return sounds.load() == 1; });
    });
    EXPECT_EQ(keypad->Engine().BalanceDue(), 325);
    EXPECT_EQ(keypad->Tape()->Display()->GetLabel(), "0.01");
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(keypad->Engine().Totals().ReadKindTotal("CASH").amount, 200);
}

// The digits of the numeric keypad count as the main keyboard's, and its Enter totals.
TEST_F(Keypad, NumericKeypadDigitsAndEnter) {
    WriteSettings(SaleSettings());
    Open();
    GuiTest::Drive([&] {
        std::string window = GuiTest::WaitForWindow("^TillDesk \\(Point of Sale\\)$");
        ASSERT_FALSE(window.empty());
        // The test display starts with Num Lock off, where these keys move the cursor.
        Type(window, "Num_Lock");
        Type(window, "KP_3 KP_0 KP_0");
        GuiTest::WaitUntil([&] {
            std::atomic<bool> shown = false;
            GuiTest::RunOnGuiThread(
                [&] { shown = keypad->Tape()->Display()->GetLabel() == "3.00"; });
            return shown.load();
        });
        ClickFromDriver({1044});  // Department 1: 3.00 and 0.15 tax.
        Type(window, "KP_Enter");
        GuiTest::WaitUntil([&] { return keypad->Engine().TransactionNumber() == 1; });
        Type(window, "Num_Lock");
    });
    EXPECT_EQ(keypad->Engine().TransactionNumber(), 1);
    EXPECT_EQ(keypad->Engine().Totals().DepartmentAmount(1), 300);
    EXPECT_EQ(keypad->Engine().Totals().ReadKindTotal("CASH").amount, 315);
    EXPECT_EQ(sounds, 0);
}

TEST_F(Keypad, ClerkLogOn) {
    WriteSettings(SaleSettings());
    Open();
    GuiTest::WindowCloser messages("^TillCalc$");
    // One driver for the whole run: a dialog's modal loop holds the GUI thread until it closes.
    GuiTest::Drive([&] {
        auto chooseClerk3 = [&] {
            wxPoint centre = GuiTest::OnGuiThread([&] {
                wxRect rect = wxWindow::FindWindowById(1067)->GetScreenRect();
                return wxPoint(rect.x + 8, rect.y + rect.height / 2);
            });
            GuiTest::ClickAt(centre.x, centre.y);
            // Back into the password field, which the click on the radio left.
            centre = GuiTest::OnGuiThread([&] {
                wxRect rect =
                    wxWindow::FindWindowById(1301, wxWindow::FindWindowById(195))->GetScreenRect();
                return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
            });
            GuiTest::ClickAt(centre.x, centre.y);
        };
        // A wrong password: the message, the dialog stays; Escape then leaves clerk 1.
        ClickFromDriver({1053});
        std::string dialog = GuiTest::WaitForWindow("^Log onto TillDesk...$");
        ASSERT_FALSE(dialog.empty());
        chooseClerk3();
        Type(dialog, "1 2 3 4 Return");
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return messages.Seen() >= 1; }));
        GuiTest::SettleFromDriver();
        Type(dialog, "Escape");
        GuiTest::WaitUntil(
            [&] { return GuiTest::WaitForWindow("^Log onto TillDesk...$", 100ms).empty(); });
        // The right one.
        ClickFromDriver({1053});
        dialog = GuiTest::WaitForWindow("^Log onto TillDesk...$");
        ASSERT_FALSE(dialog.empty());
        chooseClerk3();
        Type(dialog, "4 3 2 1 Return");
        GuiTest::WaitUntil([&] { return keypad->Engine().ClerkNumber() == 3; });
        ClickFromDriver({1012, 1044, 1005});
        GuiTest::WaitUntil([&] { return keypad->Engine().TransactionNumber() == 1; });
    });
    EXPECT_EQ(messages.Seen(), 1);
    EXPECT_EQ(keypad->Engine().ClerkNumber(), 3);
    std::vector<std::string> tape = Words(keypad->Tape()->TapeText());
    ASSERT_GE(tape.size(), 3u);
    EXPECT_EQ(tape[0], ".1.");
    EXPECT_EQ(tape[1], "(3).");  // Nothing from the cancelled log-on.
    EXPECT_EQ(tape[tape.size() - 2], ".3.");
}

TEST_F(Keypad, SettingsPasswordAndTheSettingsSaved) {
    Open();  // No file: the opening values, an empty file.
    EXPECT_EQ(std::filesystem::file_size(folder / kSettingsFileName), 0u);
    GuiTest::WindowCloser messages("^TillCalc$");
    const char* passwordTitle = "^Enter Password / Entry point to Settings...$";
    GuiTest::Drive([&] {
        // Three digits: the range message; a wrong password: its message. Both keep the
        // dialog, which Escape then closes.
        ClickFromDriver({1031});
        std::string dialog = GuiTest::WaitForWindow(passwordTitle);
        ASSERT_FALSE(dialog.empty());
        Type(dialog, "1 2 3 Return");
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return messages.Seen() >= 1; }));
        GuiTest::SettleFromDriver();
        Type(dialog, "ctrl+a BackSpace 5 5 5 5 Return");
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return messages.Seen() >= 2; }));
        GuiTest::SettleFromDriver();
        Type(dialog, "Escape");
        GuiTest::WaitUntil([&] { return GuiTest::WaitForWindow(passwordTitle, 100ms).empty(); });

        // The manager's password of the opening values (0) cannot be typed; a master code
        // opens the settings.
        ASSERT_TRUE(MasterAccessCode::Set("7319"));
        ClickFromDriver({1031});
        dialog = GuiTest::WaitForWindow(passwordTitle);
        Type(dialog, "7 3 1 9 Return");
        std::string settings = GuiTest::WaitForWindow("^TillDesk Settings...$");
        ASSERT_FALSE(settings.empty());
        // Journal Tape, tax 1 500, department 1 "tax1", PLU 7 at 10.00.
        GuiTest::RunOnGuiThread([&] {
            // Ids repeat across the program's windows: look inside the settings dialog.
            wxWindow* dialog = wxWindow::FindWindowById(193);
            auto find = [&](int id) { return wxWindow::FindWindowById(id, dialog); };
            static_cast<wxRadioButton*>(find(1059))->SetValue(true);
            static_cast<wxTextCtrl*>(find(1301))->ChangeValue("500");
            static_cast<wxChoice*>(find(1042))->SetSelection(1);
            static_cast<wxTextCtrl*>(find(1052))->ChangeValue("7");
            static_cast<wxTextCtrl*>(find(1055))->ChangeValue("1000");
        });
        for (int button : {1080, 1079, static_cast<int>(wxID_OK)}) {
            wxPoint centre = GuiTest::OnGuiThread([&] {
                wxWindow* control = wxWindow::FindWindowById(button, wxWindow::FindWindowById(193));
                wxRect rect = control->GetScreenRect();
                return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
            });
            GuiTest::ClickAt(centre.x, centre.y);
            GuiTest::SettleFromDriver();
        }
        GuiTest::WaitUntil([&] {
            std::error_code ec;
            return std::filesystem::file_size(folder / kSettingsFileName, ec) == 3556;
        });
    });
    EXPECT_EQ(messages.Seen(), 2);
    std::string bytes = ScratchFolder::Read(folder / kSettingsFileName);
    ASSERT_EQ(bytes.size(), 3556u);
    EXPECT_EQ(Word(bytes, 0), 0);
    EXPECT_EQ(Word(bytes, 20), 500);
    EXPECT_EQ(Word(bytes, 36), 1);
    EXPECT_EQ(Word(bytes, 192), 1000);
    EXPECT_EQ(keypad->Engine().Settings().operateMode, 0);
    EXPECT_EQ(keypad->Engine().LastKey(), KeyState::Idle);
    // The stored form holds no code in the clear: a salt and a SHA-256 hash.
    std::u16string stored;
    ASSERT_TRUE(Registry::ReadString(HKEY_LOCAL_MACHINE, u"Software\\TillCalc", u"MasterAccessCode",
                                     stored));
    std::string form(stored.begin(), stored.end());
    EXPECT_TRUE(form.starts_with("sha256:")) << form;
    EXPECT_EQ(form.size(), 7u + 32 + 1 + 64);
    EXPECT_TRUE(MasterAccessCode::Matches(7319));
    EXPECT_FALSE(MasterAccessCode::Matches(7318));
}

// A right click on the keypad offers "&About TillCalc...", which opens the about box.
TEST_F(Keypad, TheContextMenuOpensTheAboutBox) {
    WriteSettings(SaleSettings());
    Open();
    GuiTest::WindowCloser about("^About TillCalc$");
    GuiTest::Drive([&] {
        // On the keypad's face between its keys, right of the subtotal field.
        wxPoint spot = GuiTest::OnGuiThread([&] {
            wxRect field = keypad->SubtotalField()->GetScreenRect();
            return wxPoint(field.GetRight() + 6, field.y + field.height / 2);
        });
        // The menu takes the keyboard once it is up: its first item, then the choice. A menu
        // not up in time is asked for again.
        for (int attempt = 0; attempt < 3 && about.Seen() == 0; ++attempt) {
            GuiTest::MoveMouse(spot.x, spot.y);
            GuiTest::Xdotool({"click", "3"});
            GuiTest::SettleFromDriver();
            GuiTest::Xdotool({"key", "Down"});
            GuiTest::SettleFromDriver();
            GuiTest::Xdotool({"key", "Return"});
            GuiTest::WaitUntil([&] { return about.Seen() >= 1; }, 3s);
        }
    });
    EXPECT_EQ(about.Seen(), 1);
}

// Without a master code only the manager's password of the file opens the settings, which show
// the file's values; their Cancel leaves the file as it was.
TEST_F(Keypad, WithoutAMasterCodeOnlyTheManagersPasswordOpensTheSettings) {
    ScratchFolder store;  // A settings store of its own, so that no other test's code is in it.
    Platform::Testing::ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", store.Path().string());
    ASSERT_FALSE(MasterAccessCode::IsSet());
    WriteSettings(SaleSettings());
    const std::string before = ScratchFolder::Read(folder / kSettingsFileName);
    Open();
    GuiTest::WindowCloser messages("^TillCalc$");
    const char* passwordTitle = "^Enter Password / Entry point to Settings...$";
    std::string taxShown;
    bool journalShown = false;
    GuiTest::Drive([&] {
        ClickFromDriver({1031});
        std::string dialog = GuiTest::WaitForWindow(passwordTitle);
        ASSERT_FALSE(dialog.empty());
        // A clerk's password is not the manager's.
        Type(dialog, "1 1 1 1 Return");
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return messages.Seen() >= 1; }));
        GuiTest::SettleFromDriver();
        Type(dialog, "ctrl+a BackSpace 9 8 7 6 Return");
        std::string settings = GuiTest::WaitForWindow("^TillDesk Settings...$");
        ASSERT_FALSE(settings.empty());
        GuiTest::RunOnGuiThread([&] {
            wxWindow* dialog = wxWindow::FindWindowById(193);
            taxShown = static_cast<wxTextCtrl*>(wxWindow::FindWindowById(1301, dialog))
                           ->GetValue()
                           .ToStdString();
            journalShown =
                static_cast<wxRadioButton*>(wxWindow::FindWindowById(1059, dialog))->GetValue();
        });
        wxPoint centre = GuiTest::OnGuiThread([&] {
            wxWindow* cancel = wxWindow::FindWindowById(wxID_CANCEL, wxWindow::FindWindowById(193));
            wxRect rect = cancel->GetScreenRect();
            return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
        });
        GuiTest::ClickAt(centre.x, centre.y);
        GuiTest::WaitUntil(
            [&] { return GuiTest::WaitForWindow("^TillDesk Settings...$", 100ms).empty(); });
    });
    EXPECT_EQ(messages.Seen(), 1);
    EXPECT_EQ(taxShown, "500");
    EXPECT_TRUE(journalShown);
    EXPECT_EQ(ScratchFolder::Read(folder / kSettingsFileName), before);
    EXPECT_FALSE(MasterAccessCode::IsSet());
}

}  // namespace
}  // namespace TillCalc
