// A converter's question while its progress dialog runs: the worker asks through the relay the
// program installs, the question stands over the progress dialog, and the button clicked with
// xdotool is the worker's answer.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/toplevel.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/dialogs/message_box/message_dialog.h"
#include "app/dialogs/progress_dialog/progress_dialog.h"
#include "app/shell/frame/gui_message_relay.h"
#include "app/shell/frame/worker_dialog_windows.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "convert/base_converter.h"
#include "convert/html_cell_text_param_analyser.h"
#include "engine/document/model/document.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

class Document final : public Core::Document {
public:
    // Answers at once, so that loading cannot stop on a question of its own.
    bool RequestPassword() override { return true; }
};

// Stopped before its first page: its end asks whether to keep what it has.
class AskingConverter final : public Converter::BaseConverter {
public:
    using BaseConverter::BaseConverter;
    // Stays -1 until Finish has run, then 1 for keep and 0 for drop. Atomic, as the job's thread
    // writes it and the test reads it.
    std::atomic<int> kept{-1};

protected:
    bool Begin() override {
        // Cancelled before any page, yet reported as begun, so that the run goes on to Finish,
        // where the question is asked.
        Cancel();
        return true;
    }
    void ProcessPage(Converter::PageData&) override {}
    void Finish() override { kept = ShouldSave(true) ? 1 : 0; }
    std::shared_ptr<Core::BaseCellTextParamAnalyser> CreateAnalyser() override {
        return std::make_shared<Converter::HtmlConverter::CellTextParamAnalyser>();
    }
};

TEST(WorkerDialogWindows, AWorkersKeepQuestionOverItsProgressDialogAnswersTheButtonClicked) {
    ScratchFolder scratch;
    const fs::path ps = scratch.Write("two.ps",
                                      "%!PS\n/Helvetica findfont 20 scalefont setfont\n"
                                      "72 700 moveto (one) show showpage\n"
                                      "72 700 moveto (two) show showpage\n");
    const fs::path pdf = scratch / "two.pdf";
    // Needs ps2pdf on the machine; without it the test ends here.
    ASSERT_EQ(Platform::RunProgram({"ps2pdf", ps.string(), pdf.string()}).exitCode, 0);
    Document document;
    ASSERT_TRUE(document.Load(pdf, {}));
    // The windows get no owner, so a question can have the progress dialog as its parent only if
    // the search for the modal dialog finds it.
    auto relay = std::make_shared<GuiMessageRelay>(
        std::this_thread::get_id(),
        [](std::function<void()> task) { wxTheApp->CallAfter(std::move(task)); },
        WorkerDialogWindows::MakeWindows(nullptr));
    Converter::SetWorkerDialogs(relay);
    // The results of the two buttons: 6 keeps what was converted, 7 drops it. Each round has a job
    // and a dialog of its own.
    for (const int32_t clicked : {6, 7}) {
        SCOPED_TRACE(clicked);
        AskingConverter job(&document, {0, 1});
        ObserverGUI::Controls::ProgressDialog dialog(&job, &job, nullptr);
        // The number in the title keeps the wait below from matching the dialog of the round
        // before.
        const std::string title = "Converting " + std::to_string(clicked);
        dialog.SetTitle(std::u16string(title.begin(), title.end()));
        boost::signals2::scoped_connection connection = dialog.RunJob([&] { job.Start(); });
        std::atomic<bool> overProgress{false};
        // The steps run beside the modal loop and off the GUI thread, so they look at window
        // objects just inside OnGuiThread.
        const int ended = GuiTest::RunModal(dialog, [&] {
            ASSERT_FALSE(GuiTest::WaitForWindow("^" + title + "$").empty());
            ASSERT_FALSE(GuiTest::WaitForWindow("^Vorla PDF$").empty());
            const wxPoint centre = GuiTest::OnGuiThread([&] {
                for (wxWindow* window : wxTopLevelWindows) {
                    auto* question = dynamic_cast<Message::Dialog*>(window);
                    if (question == nullptr || !question->IsShown())
                        continue;
                    // Noted here and checked after the loop, because the question is gone by then.
                    overProgress = question->GetParent() == &dialog;
                    wxButton* button = question->GetButton(clicked);
                    if (button != nullptr)
                        return button->GetScreenRect().GetPosition() +
                               wxPoint(button->GetSize().x / 2, button->GetSize().y / 2);
                }
                // No question or no such button: the assertion on the centre stops the steps
                // before a click lands elsewhere.
                return wxPoint(-1, -1);
            });
            ASSERT_GE(centre.x, 0);
            GuiTest::ClickAt(centre.x, centre.y);
        });
        // Both answers end the dialog alike; only the job's own value tells them apart.
        EXPECT_EQ(ended, wxID_OK);
        EXPECT_TRUE(overProgress);
        EXPECT_TRUE(job.IsDone());
        EXPECT_EQ(job.kept, clicked == 6 ? 1 : 0);
    }
    // The installed relay is shared by the whole program, so it is taken out before it is closed;
    // a later job would otherwise ask a relay that answers 0.
    Converter::SetWorkerDialogs({});
    relay->Close();
}

}  // namespace
