// The settings dialog over a register of its own: what it opens with from the file, the range
// check at saving, and rows that keep their texts when the decimal places change.
#include "calculator/keypad/settings_dialog.h"

#include <gtest/gtest.h>
#include <wx/dataview.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <thread>

#include "app/shell/gui_test_support/gui_driver.h"
#include "calculator/engine/recording_outputs.h"
#include "tests/support/test_scratch_folder.h"

namespace TillCalc {
namespace {

using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

TEST(SettingsDialog, OpensWithTheFileAndRefusesARateOutOfRange) {
    ScratchFolder folder;
    SettingsRecord settings;
    settings.taxRates[0] = 725;
    settings.departmentTaxTypes[2] = 8;
    settings.presetPrices[2] = 0;
    settings.plus[7] = {4, 1, 1000};
    ASSERT_TRUE(WriteSettingsFile(folder / kSettingsFileName, settings, TotalsRecord{}).ok);
    std::string before = ScratchFolder::Read(folder / kSettingsFileName);

    RecordingOutputs outputs;
    FixedAdvanceMeasurer measurer(4);
    RegisterEngine engine(outputs, measurer, folder.Path());
    SettingsDialog dialog(nullptr, engine);
    wxDataViewListCtrl* departments = dialog.DepartmentList();
    wxDataViewListCtrl* plus = dialog.PluList();
    ASSERT_EQ(departments->GetItemCount(), 8u);
    ASSERT_EQ(plus->GetItemCount(), 99u);
    EXPECT_EQ(departments->GetTextValue(2, 1), "tax2 ang tax3");
    EXPECT_EQ(departments->GetTextValue(2, 2), "0.00");
    EXPECT_EQ(departments->GetTextValue(0, 1), "");
    EXPECT_EQ(plus->GetTextValue(6, 1), "10.00");
    EXPECT_EQ(plus->GetTextValue(6, 2), "Opened");
    EXPECT_EQ(plus->GetTextValue(6, 3), "4");
    EXPECT_TRUE(static_cast<wxRadioButton*>(dialog.FindWindow(1060))->GetValue());

    GuiTest::WindowCloser messages("^TillCalc$");
    int result = GuiTest::RunModal(dialog, [&] {
        GuiTest::RunOnGuiThread([&] {
            static_cast<wxTextCtrl*>(dialog.FindWindow(1301))->ChangeValue("100001");
            // Another number of places leaves the rows as they are until the next opening.
            static_cast<wxRadioButton*>(dialog.FindWindow(1048))->SetValue(true);
        });
        wxPoint centre = GuiTest::OnGuiThread([&] {
            wxRect rect = dialog.FindWindow(wxID_OK)->GetScreenRect();
            return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
        });
        GuiTest::ClickAt(centre.x, centre.y);
        GuiTest::WaitUntil([&] { return messages.Seen() >= 1; });
        GuiTest::SettleFromDriver();
        GuiTest::RunOnGuiThread([&] { dialog.EndModal(wxID_CANCEL); });
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(messages.Seen(), 1);
    EXPECT_EQ(plus->GetTextValue(6, 1), "10.00");
    EXPECT_EQ(ScratchFolder::Read(folder / kSettingsFileName), before);
}

// Another number of places saved: the open dialog's rows keep their texts, the next opening
// shows them in the new places; the register gets the places and keeps its open sale.
TEST(SettingsDialog, NewDecimalPlacesShowOnlyAtTheNextOpening) {
    ScratchFolder folder;
    SettingsRecord settings;
    settings.taxSystem = 0;
    settings.departmentTaxTypes[0] = 0;
    settings.presetPrices[0] = 250;
    settings.plus[7] = {1, 0, 1000};
    ASSERT_TRUE(WriteSettingsFile(folder / kSettingsFileName, settings, TotalsRecord{}).ok);

    RecordingOutputs outputs;
    FixedAdvanceMeasurer measurer(4);
    RegisterEngine engine(outputs, measurer, folder.Path());
    engine.LoadSettingsFile();
    engine.Digit(3);
    engine.Department(1);  // An open sale of 0.03.
    ASSERT_EQ(engine.Items().size(), 1u);
    {
        SettingsDialog dialog(nullptr, engine);
        int result = GuiTest::RunModal(dialog, [&] {
            GuiTest::RunOnGuiThread(
                [&] { static_cast<wxRadioButton*>(dialog.FindWindow(1048))->SetValue(true); });
            wxPoint centre = GuiTest::OnGuiThread([&] {
                wxRect rect = dialog.FindWindow(wxID_OK)->GetScreenRect();
                return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
            });
            GuiTest::ClickAt(centre.x, centre.y);
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(dialog.PluList()->GetTextValue(6, 1), "10.00");
        EXPECT_EQ(dialog.DepartmentList()->GetTextValue(0, 2), "2.50");
    }
    EXPECT_EQ(engine.Settings().decimalPlaces, 0);
    EXPECT_EQ(engine.Items().size(), 1u);
    EXPECT_EQ(engine.LastKey(), KeyState::Idle);

    SettingsDialog again(nullptr, engine);
    EXPECT_EQ(again.PluList()->GetTextValue(6, 1), "1000");
    EXPECT_EQ(again.DepartmentList()->GetTextValue(0, 2), "250");
}

}  // namespace
}  // namespace TillCalc
