// Properties in the real main frame: new keywords typed into the dialog, OK and Save, read
// back by pdfinfo; and on a document whose owner forbids changes, the notice and then the
// description read-only.
#include <gtest/gtest.h>

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "app/dialogs/command_dialogs/document_properties_dialog.h"
#include "app/document/controller/permission_dialog.h"
#include "app/shell/frame/frame_document_test.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

constexpr uint32_t kProperties = 2403;
constexpr uint32_t kSave = 57603;

// Walks wxWidgets' own list of top-level windows, so the driver threads call it inside
// RunOnGuiThread. Gives nullptr while no properties dialog is shown.
DocumentPropertiesDialog* OpenPropertiesDialog() {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<DocumentPropertiesDialog*>(window);
        if (dialog != nullptr && dialog->IsShown())
            return dialog;
    }
    return nullptr;
}

// Runs pdfinfo on the file as it lies on disk, so the tests compare saved bytes and not the
// program's memory. A missing field and an empty one both give "".
std::string PdfinfoField(const fs::path& pdf, const std::string& field) {
    const Platform::ProgramResult result = Platform::RunProgram({"pdfinfo", pdf.string()});
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        // The colon is part of the match, so a longer label that begins with the same word is not
        // taken. For "Title:   Letter" the search for the value starts at index 6, after the
        // colon, and skips the padding.
        if (line.rfind(field + ":", 0) == 0) {
            const size_t value = line.find_first_not_of(' ', field.size() + 1);
            return value == std::string::npos ? "" : line.substr(value);
        }
    }
    return "";
}

class PropertiesCommands : public ShellTesting::FrameDocumentTest {
protected:
    // The letter is made once for both tests. Each test works on its own file in scratch_, so the
    // original stays as it was written.
    static void SetUpTestSuite() {
        Original() = ShellTesting::WrittenByLibreOffice(Fixtures(), "letter", {"Dear reader"});
    }
    // Built on first use and kept until the program ends, so the original outlives each single
    // test.
    static ScratchFolder& Fixtures() {
        static ScratchFolder folder;
        return folder;
    }
    static fs::path& Original() {
        static fs::path path;
        return path;
    }
    void SetUp() override {
        PDFDocument::Services services;
        // controller_ is looked up when a save happens, not here, because no document is open yet
        // at this point. Without a controller the save reports false.
        services.save = [this](PDFDocument&, const fs::path& path, bool copy) {
            return controller_ && controller_->Save(path, copy);
        };
        PDFDocument::SetServices(std::move(services));
        ShowFrame();
    }
    void TearDown() override {
        // The save service holds this fixture's pointer, so it is taken out before the fixture
        // goes.
        PDFDocument::SetServices({});
        CloseFrame();
    }
};

TEST_F(PropertiesCommands, TypedKeywordsAreSavedByTheSaveCommand) {
    const fs::path work = scratch_ / "letter.pdf";
    fs::copy_file(Original(), work);
    // Read before the document is opened, as the values that must come through the save unchanged.
    const std::string title = PdfinfoField(work, "Title");
    const std::string author = PdfinfoField(work, "Author");
    Open(work);
    std::atomic<bool> done{false};
    // The driver runs beside the GUI thread and starts before the command, so the dialog can be
    // worked even while ExecuteAction has not returned.
    std::thread driver([&] {
        const std::string window = GuiTest::WaitForWindow("^Document Properties$", 15s);
        if (window.empty()) {
            ADD_FAILURE() << "no properties dialog";
            // Set on the failing path too, or the pump below would wait its full 30 seconds.
            done = true;
            return;
        }
        // The rectangle is read on the GUI thread and only the finished point comes back to the
        // driver. A control at x 100 with width 80 gives x 140.
        const auto centre = [](wxWindow* control) {
            return GuiTest::OnGuiThread([control] {
                const wxRect rect = control->GetScreenRect();
                return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
            });
        };
        wxWindow* keywords = nullptr;
        wxWindow* ok = nullptr;
        GuiTest::RunOnGuiThread([&] {
            DocumentPropertiesDialog* dialog = OpenPropertiesDialog();
            keywords = dialog->GetDescription()->GetEdit(3);
            ok = dialog->FindWindow(DocumentPropertiesDialog::kOkId);
        });
        GuiTest::Activate(window);
        const wxPoint into = centre(keywords);
        GuiTest::ClickAt(into.x, into.y);
        // Old keywords are cleared first, so the field ends up holding exactly the typed text.
        GuiTest::Xdotool({"key", "ctrl+a", "BackSpace"});
        GuiTest::Xdotool({"type", "--delay", "20", "spring report"});
        // Lets the typed keys be handled before OK is clicked.
        GuiTest::SettleFromDriver();
        const wxPoint press = centre(ok);
        GuiTest::ClickAt(press.x, press.y);
        done = true;
    });
    ActionRegistry::Instance().ExecuteAction(kProperties);
    GuiTest::PumpUntil([&] { return done.load(); }, 30s);
    // The join comes after the pump because the driver needs a running event loop for its GUI
    // calls. done is its last step.
    driver.join();
    EXPECT_TRUE(document_->IsModified());
    ActionRegistry::Instance().ExecuteAction(kSave);
    // The save counts as finished once the modified mark is gone; only then is the file read back.
    GuiTest::PumpUntil([&] { return !document_->IsModified(); }, 10s);
    EXPECT_EQ(PdfinfoField(work, "Keywords"), "spring report");
    EXPECT_EQ(PdfinfoField(work, "Title"), title);
    EXPECT_EQ(PdfinfoField(work, "Author"), author);
    EXPECT_EQ(PdfinfoField(work, "Producer"), "Vorla PDF");
}

TEST_F(PropertiesCommands, ADocumentThatForbidsChangesShowsTheNoticeThenReadOnlyEdits) {
    const fs::path locked = scratch_ / "locked.pdf";
    // The user password is empty, so the file opens without one, while the owner password "o"
    // guards the ban on changes.
    ASSERT_EQ(Platform::RunProgram({"qpdf", "--encrypt", "", "o", "256", "--modify=none", "--",
                                    Original().string(), locked.string()})
                  .exitCode,
              0);
    Open(locked);
    std::atomic<bool> noticeSeen{false};
    std::atomic<bool> done{false};
    // Stays at -1 if the dialog never appears, which keeps that case apart from a true count of 0
    // enabled fields.
    int enabledEdits = -1;
    std::thread driver([&] {
        const std::string notice = GuiTest::WaitForWindow("^Secure Permissions$", 15s);
        GuiTest::RunOnGuiThread([&] {
            for (wxWindow* window : wxTopLevelWindows) {
                // The window title alone could belong to another dialog, so the type is checked as
                // well.
                if (dynamic_cast<PermissionDialog*>(window) != nullptr && window->IsShown())
                    noticeSeen = true;
            }
        });
        // The notice has to be closed before the driver waits for the properties dialog that
        // follows it.
        if (!notice.empty())
            GuiTest::Key(notice, "Escape");
        const std::string window = GuiTest::WaitForWindow("^Document Properties$", 15s);
        if (!window.empty()) {
            GuiTest::RunOnGuiThread([&] {
                enabledEdits = 0;
                for (int i = 0; i < 4; ++i)
                    enabledEdits +=
                        OpenPropertiesDialog()->GetDescription()->GetEdit(i)->IsEnabled();
            });
            GuiTest::Activate(window);
            GuiTest::Key(window, "Escape");
        }
        done = true;
    });
    ActionRegistry::Instance().ExecuteAction(kProperties);
    GuiTest::PumpUntil([&] { return done.load(); }, 40s);
    driver.join();
    EXPECT_TRUE(noticeSeen);
    EXPECT_EQ(enabledEdits, 0);
    EXPECT_FALSE(document_->IsModified());
}

}  // namespace
