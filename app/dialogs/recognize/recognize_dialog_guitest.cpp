// The text recognition dialog on a real display: a scanned page read and copied to the clipboard
// as a user would copy it, Stop and closing while the worker runs, a blank picture, and a
// dialog destroyed before it was ever shown.
#include "app/dialogs/recognize/recognize_dialog.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/dialogs/progress_dialog/text_progress_ctrl.h"
#include "app/dialogs/recognize/scan_test_support.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/timer_driver.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/decoded_element_image.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/image1.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

// Searches depth first in the order of the sequence, so a picture inside a nested sequence is
// found before a later one beside that sequence. Returns null when there is none.
Core::GraphicsObject* FindImage(Core::PageElementSequence& sequence) {
    for (size_t i = 0; i < sequence.size(); ++i) {
        Core::PageElement* element = sequence.GetChild(i);
        if (element->GetType() == Core::PageElement::kInlineImage ||
            element->GetType() == Core::PageElement::kRasterImage)
            return dynamic_cast<Core::GraphicsObject*>(element);
        // Only nested sequences are entered; other elements fail the cast and are passed over.
        if (auto* inner = dynamic_cast<Core::PageElementSequence*>(element)) {
            if (Core::GraphicsObject* found = FindImage(*inner))
                return found;
        }
    }
    return nullptr;
}

// The first picture of the file's first page, decoded.
std::shared_ptr<Core::Image1> PictureOf(const fs::path& pdf) {
    PDFDocument document;
    // A file that does not load, a missing page and a page without a picture all give null, which
    // the calling test asserts against.
    if (!document.Load(pdf, {}))
        return nullptr;
    Core::Page* page = document.GetPage(0);
    if (page == nullptr)
        return nullptr;
    // The page is loaded before its content is searched.
    page->Load();
    Core::GraphicsObject* element = FindImage(page->GetContent());
    return element != nullptr ? Core::DecodedElementImage(*element) : nullptr;
}

// A grey picture, every pixel from the function.
std::shared_ptr<Core::Image1> GreyPicture(int32_t width, int32_t height,
                                          const std::function<uint8_t(int32_t, int32_t)>& value) {
    // Eight bits of a single grey component make one byte per pixel, with 0 black and 255 white.
    // The byte of column 2 in row 3 is therefore at 3 * GetRowBytes() + 2; the row length is asked
    // of the picture because it need not equal the width.
    auto image =
        std::make_shared<Core::Image1>(width, height, 8, Core::ColorSpaceDeviceGray::GetShared());
    uint8_t* rows = image->GetData(Core::Image1::kWrite);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            rows[static_cast<size_t>(y) * image->GetRowBytes() + static_cast<size_t>(x)] =
                value(x, y);
    }
    image->SetResolution(300.0f, 300.0f);
    return image;
}

// Speckles read slowly: time enough to stop the recognition in the middle.
std::shared_ptr<Core::Image1> Noise() {
    // The fixed seed gives the same speckles in every run. The unsigned arithmetic wraps at 32
    // bits, and bit 16 of each state picks the colour: the first state is 3554416254, its bit 16
    // is 0, so the first pixel is white (255).
    uint32_t state = 12345;
    return GreyPicture(700, 700, [&state](int32_t, int32_t) {
        state = state * 1103515245u + 12345u;
        return static_cast<uint8_t>((state >> 16) & 1 ? 0 : 255);
    });
}

class RecognizeDialogTest : public ::testing::Test {
protected:
    // Runs ahead of the test body, which makes the dialog and with it the Timer it owns.
    void SetUp() override { InstallToolkitTimerDriver(); }

    // Runs the dialog's picture interface on the GUI thread while the driver works beside it;
    // a dialog the driver leaves open is ended after 40 seconds.
    void Recognize(IRecognizeDialog& dialog, std::shared_ptr<Core::Image1> image,
                   const std::function<void()>& driver) {
        // Atomic because the driver's thread writes it while the watchdog's thread reads it.
        std::atomic<bool> done{false};
        std::thread beside([&] {
            driver();
            done = true;
        });
        std::thread watchdog([&] {
            if (!Polling::Holds([&] { return done.load(); }, "the driver done", 40s))
                GuiTest::EndAllModal();
        });
        // The modal dialog occupies this thread until it ends, which is why the clicks and keys
        // come from a thread of their own.
        dialog.RecognizeImage(std::move(image));
        // Both threads use locals of this method by reference, so they must have ended before it
        // returns.
        beside.join();
        watchdog.join();
    }

    // Called from the driver's thread; the label is read on the GUI thread, the only one that may
    // touch a window.
    static std::string Status(RecognizeDialog& dialog) {
        std::string status;
        GuiTest::RunOnGuiThread([&] { status = dialog.GetStatus()->GetLabel().utf8_string(); });
        return status;
    }
    static bool WaitForStatus(RecognizeDialog& dialog, const std::string& status) {
        return GuiTest::WaitUntil([&] { return Status(dialog) == status; }, 60s);
    }
    // Takes a function instead of a window pointer so that the getter, too, runs on the GUI
    // thread. A window at x 100 that is 50 wide gives 125, in screen coordinates as a click needs
    // them.
    static wxPoint CentreOf(const std::function<wxWindow*()>& window) {
        return GuiTest::OnGuiThread([&] {
            const wxRect rect = window()->GetScreenRect();
            return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
        });
    }
};

// The command line tool reads the same scan first, and its output is the measure for both the text
// box and the clipboard.
TEST_F(RecognizeDialogTest, AScannedPageReadsAsPdfcoreReadsItAndCopiesToTheClipboard) {
    ScratchFolder scratch;
    const fs::path scan = RecognizeTesting::Scan(scratch);
    ASSERT_FALSE(scan.empty());
    const Platform::ProgramResult expected = Platform::RunProgram(
        {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore", "ocr", scan.string(), "1"});
    ASSERT_EQ(expected.exitCode, 0) << expected.output;
    // Makes sure that the tool really read words of the page; otherwise two empty texts would
    // compare equal.
    ASSERT_NE(expected.output.find("quick brown"), std::string::npos) << expected.output;
    std::shared_ptr<Core::Image1> picture = PictureOf(scan);
    ASSERT_NE(picture, nullptr);

    std::shared_ptr<IRecognizeDialog> shared = CreateRecognizeDialog(nullptr);
    // The controls and the worker are reached through the concrete class; the reference stays
    // valid as long as `shared` holds the dialog.
    auto& dialog = dynamic_cast<RecognizeDialog&>(*shared);
    std::string waiting;
    std::string title;
    bool blackOnBar = false;
    bool stopShown = false;
    std::string shownText;
    bool cancelShown = false;
    // Outside the bar's range of 0 to 100, so a driver that returned early at an ASSERT cannot
    // pass for a full bar.
    int barAtEnd = -1;
    std::string copied;
    Recognize(*shared, picture, [&] {
        const std::string window = GuiTest::WaitForWindow("^Recognize$", 20s);
        ASSERT_FALSE(window.empty());
        // All four values are read in one call on the GUI thread. ShowDone runs on that thread as
        // well and cannot come between them, so status and buttons belong to the same moment.
        GuiTest::RunOnGuiThread([&] {
            waiting = dialog.GetStatus()->GetLabel().utf8_string();
            title = dialog.GetTitle().utf8_string();
            blackOnBar = dialog.GetProgressBar()->GetTextOnBarColour() == *wxBLACK;
            stopShown = dialog.GetStopButton()->IsShown() && !dialog.GetCancelButton()->IsShown();
        });
        ASSERT_TRUE(WaitForStatus(dialog, "Done"));
        GuiTest::RunOnGuiThread([&] {
            shownText = dialog.GetTextControl()->GetValue().utf8_string();
            cancelShown = dialog.GetCancelButton()->IsShown() && !dialog.GetStopButton()->IsShown();
            barAtEnd = dialog.GetProgressBar()->GetPos();
        });
        // Selected and copied with the keys, read back by xclip.
        GuiTest::Activate(window);
        // The click gives the text box the focus, so that the two key combinations go there.
        const wxPoint text = CentreOf([&] { return dialog.GetTextControl(); });
        GuiTest::ClickAt(text.x, text.y);
        GuiTest::Key(window, "ctrl+a");
        GuiTest::Key(window, "ctrl+c");
        // The copy takes effect some time after the key is sent, so the clipboard is asked until
        // it holds something. This thread does the waiting, which leaves the GUI thread free to
        // hand the selection to xclip.
        GuiTest::WaitUntil(
            [&] {
                copied = Platform::RunProgram({"xclip", "-o", "-selection", "clipboard"}).output;
                return !copied.empty();
            },
            5s);
        const wxPoint cancel = CentreOf([&] { return dialog.GetCancelButton(); });
        GuiTest::ClickAt(cancel.x, cancel.y);
    });
    EXPECT_EQ(title, "Recognize");
    // The status before the worker's text comes may already be the end.
    EXPECT_TRUE(waiting == "Waiting..." || waiting == "Done") << waiting;
    EXPECT_TRUE(blackOnBar);
    // A quick worker may have finished before the reading above; Stop is then rightly hidden
    // already.
    EXPECT_TRUE(stopShown || waiting == "Done");
    EXPECT_EQ(shownText, expected.output);
    EXPECT_TRUE(cancelShown);
    EXPECT_EQ(barAtEnd, 100);
    EXPECT_EQ(copied, expected.output);
    EXPECT_FALSE(dialog.GetWorker().IsRunning());
}

TEST_F(RecognizeDialogTest, StopShowsCanceledByUserWithNoTextAndCancelClosesTheWindow) {
    std::shared_ptr<IRecognizeDialog> shared = CreateRecognizeDialog(nullptr);
    auto& dialog = dynamic_cast<RecognizeDialog&>(*shared);
    std::string status;
    // Not empty at first, so that the expected empty text must really have been read from the box.
    std::string text = "-";
    bool cancelShown = false;
    bool workerEnded = false;
    Recognize(*shared, Noise(), [&] {
        const std::string window = GuiTest::WaitForWindow("^Recognize$", 20s);
        ASSERT_FALSE(window.empty());
        // Cancel takes Stop's place once the text has arrived, so a click there after the end
        // would close the window instead of stopping the worker.
        ASSERT_EQ(Status(dialog), "Waiting...");
        const wxPoint stop = CentreOf([&] { return dialog.GetStopButton(); });
        GuiTest::ClickAt(stop.x, stop.y);
        ASSERT_TRUE(WaitForStatus(dialog, "Canceled by user"));
        // A text that might still be on its way must not arrive: the worker ends, and what it
        // posted is handled.
        GuiTest::WaitUntil([&] {
            bool running = true;
            GuiTest::RunOnGuiThread([&] { running = dialog.GetWorker().IsRunning(); });
            return !running;
        });
        // Lets a call posted by OnDone run before the box is read, so that a text wrongly let
        // through would show up.
        GuiTest::SettleFromDriver();
        GuiTest::RunOnGuiThread([&] {
            status = dialog.GetStatus()->GetLabel().utf8_string();
            text = dialog.GetTextControl()->GetValue().utf8_string();
            cancelShown = dialog.GetCancelButton()->IsShown() && !dialog.GetStopButton()->IsShown();
            workerEnded = !dialog.GetWorker().IsRunning();
        });
        // The same spot on the screen as the click on Stop, now held by Cancel.
        const wxPoint cancel = CentreOf([&] { return dialog.GetCancelButton(); });
        GuiTest::ClickAt(cancel.x, cancel.y);
    });
    EXPECT_EQ(status, "Canceled by user");
    EXPECT_EQ(text, "");
    EXPECT_TRUE(cancelShown);
    EXPECT_TRUE(workerEnded);
}

TEST_F(RecognizeDialogTest, ClosingTheWindowWhileItReadsEndsTheWorkerFirst) {
    std::shared_ptr<IRecognizeDialog> shared = CreateRecognizeDialog(nullptr);
    auto& dialog = dynamic_cast<RecognizeDialog&>(*shared);
    // Guards against an empty success: had the worker finished before Escape, the test would prove
    // nothing about closing during the work.
    bool wasReading = false;
    Recognize(*shared, Noise(), [&] {
        const std::string window = GuiTest::WaitForWindow("^Recognize$", 20s);
        ASSERT_FALSE(window.empty());
        GuiTest::RunOnGuiThread([&] { wasReading = dialog.GetWorker().IsRunning(); });
        GuiTest::Activate(window);
        // Escape reaches the dialog's key hook, which calls Close; OnClose then stops the worker
        // and only after that ends the modal loop.
        GuiTest::Key(window, "Escape");
    });
    EXPECT_TRUE(wasReading);
    // The modal loop has ended: the worker ended before it.
    EXPECT_FALSE(dialog.GetWorker().IsRunning());
    // The box can still be read because closing only ended the modal loop; `shared` keeps the
    // dialog and its children. No driver is left, so it is read directly.
    EXPECT_EQ(dialog.GetTextControl()->GetValue(), "");
}

TEST_F(RecognizeDialogTest, AWhitePictureEndsDoneWithAnEmptyText) {
    std::shared_ptr<IRecognizeDialog> shared = CreateRecognizeDialog(nullptr);
    auto& dialog = dynamic_cast<RecognizeDialog&>(*shared);
    std::string text = "-";
    // 300 x 200 pixels, all white: there is nothing to read, yet the run must end as Done and not
    // as canceled.
    Recognize(*shared, GreyPicture(300, 200, [](int32_t, int32_t) { return uint8_t{255}; }), [&] {
        ASSERT_FALSE(GuiTest::WaitForWindow("^Recognize$", 20s).empty());
        ASSERT_TRUE(WaitForStatus(dialog, "Done"));
        GuiTest::RunOnGuiThread([&] { text = dialog.GetTextControl()->GetValue().utf8_string(); });
        const wxPoint cancel = CentreOf([&] { return dialog.GetCancelButton(); });
        GuiTest::ClickAt(cancel.x, cancel.y);
    });
    EXPECT_EQ(text, "");
}

TEST_F(RecognizeDialogTest, ADialogDestroyedBeforeItWasShownEndsItsWaitingWorker) {
    // Made directly, not through CreateRecognizeDialog, because the test calls the class's own
    // Recognize, which starts the worker without showing the window. OnInitDialog never runs, so
    // ready_ stays unset.
    auto dialog = std::make_unique<RecognizeDialog>(nullptr);
    dialog->Recognize(Noise());
    // The worker waits for the window, which never came: it has read nothing.
    ASSERT_TRUE(Polling::Quiet());
    // A worker that still waits for the event counts as running, although its progress has not
    // left 0.
    EXPECT_TRUE(dialog->GetWorker().IsRunning());
    EXPECT_EQ(dialog->GetWorker().GetProgress(), 0);
    // Returns (a hang would outlast the test's time) with the worker ended.
    dialog.reset();
}

}  // namespace
