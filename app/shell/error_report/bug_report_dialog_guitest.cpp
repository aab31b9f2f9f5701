// The error report on the display as a user meets it: name, e-mail and description typed, two
// PDFs attached through Browse, Send, the confirmation list, the upload and the message; the
// stand-in service holds the envelope, the screenshot and the files. The attachment panel's
// limits, and the outcomes of a refused upload and an unreachable service.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dialogs/message_box/message_dialog.h"
#include "app/dialogs/skin_dialog/report_control.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/shell/error_report/attach_documents_ctrl.h"
#include "app/shell/error_report/bug_report_dialog.h"
#include "app/shell/error_report/bug_report_info_dialog.h"
#include "app/shell/error_report/report_test_support.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Binary mode keeps the bytes as they are on disk, so the result can be compared with an uploaded
// part byte for byte. A file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The middle of the window in screen coordinates, which is what ClickAt takes. A window at (100,
// 50) that is 80 wide and 24 high gives (140, 62). The rectangle is read through OnGuiThread,
// because the scenario steps call this while a dialog is running.
wxPoint CentreOf(wxWindow* window) {
    return GuiTest::OnGuiThread([window] {
        const wxRect rect = window->GetScreenRect();
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    });
}

void Click(wxWindow* window) {
    const wxPoint centre = CentreOf(window);
    GuiTest::ClickAt(centre.x, centre.y);
}

// Finds a window by its C++ type, which tells apart dialogs that share a title. Hidden windows are
// passed over, so a dialog that has closed but is not yet deleted does not count. It walks
// wxWidgets' own window list, so call it inside OnGuiThread, as the tests here do. Gives nullptr
// when there is no match.
template <class T>
T* Shown() {
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* found = dynamic_cast<T*>(window); found != nullptr && found->IsShown())
            return found;
    }
    return nullptr;
}

// The main window behind the report: a frame of a known client size and colour.
class MainWindow {
public:
    // The client size is fixed because the first test expects a screenshot of exactly 640 by 480.
    // The panel is the frame's only child, so wxFrame stretches it over the whole client area and
    // its colour fills the picture.
    MainWindow() {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("Main Window"), wxPoint(20, 20));
        auto* panel = new wxPanel(frame_);
        panel->SetBackgroundColour(wxColour(40, 120, 200));
        frame_->SetClientSize(640, 480);
        frame_->Show();
        wxTheApp->SetTopWindow(frame_);
        GuiTest::WaitShown(*frame_);
    }
    // The application must let go of the frame before it is destroyed, or it would keep a pointer
    // to a deleted top window. Destroy only queues a frame for deletion, hence the Settle after
    // it.
    ~MainWindow() {
        wxTheApp->SetTopWindow(nullptr);
        frame_->Destroy();
        GuiTest::Settle();
    }
    wxFrame* Get() const { return frame_; }

private:
    wxFrame* frame_;
};

// Gives each test its own scratch folder and a local stub service, with settings that point at
// that stub. The answers set in SetUp describe a service that accepts everything; a test overrides
// the one it wants to fail.
class BugReport : public ::testing::Test {
protected:
    // Without the tools the stub needs, the skip leaves SetUp early and GoogleTest does not run
    // the test body, so no test meets an unready stub.
    void SetUp() override {
        if (!stub_.Ready())
            GTEST_SKIP() << "openssl or python3 is missing";
        settings_ = ReportTesting::Settings(stub_);
        // The service call is answered with bug number 42, which the upload has to carry back.
        // Addresses containing the upload handler's name get their own answer.
        stub_.SetAnswer(200, 0, ReportTesting::Answer("42"));
        stub_.SetAnswerFor("AttachManager.ashx", 200, 0, "ok");
    }

    // Writes a file that starts like a PDF and is padded to the wanted size. The name in the
    // second line makes two files differ in content, so a mix-up would show. The padding runs
    // through 71 printable characters, from '0' (48) to 'v' (118). A size smaller than the header
    // does not cut the header short.
    fs::path Pdf(const std::string& name, size_t size) {
        std::string bytes = "%PDF-1.4\n%" + name + "\n";
        for (size_t i = bytes.size(); i < size; ++i)
            bytes += static_cast<char>('0' + i % 71);
        return scratch_.Write(name, bytes);
    }

    // Must stay declared before the stub, whose folder lies inside it: members are built in this
    // order and destroyed in reverse.
    Core::Testing::ScratchFolder scratch_;
    UpdateTesting::UpdateStub stub_{scratch_ / "stub"};
    ErrorReport::ServiceSettings settings_;
};

// The whole path through the real windows: the scenario lambda plays the user while RunModal runs
// the dialog, and the checks on the received requests follow once the dialog has closed.
TEST_F(BugReport, AUserSendsAReportWithTwoDocumentsAndItArrivesWhole) {
    MainWindow main;
    const fs::path first = Pdf("first.pdf", 30000);
    const fs::path second = Pdf("second.pdf", 4000);
    BugReportDialog dialog(main.Get());
    // Has to happen before Send is clicked, so that the report goes to the stub.
    dialog.GetSending().SetSettings(settings_);
    // Both are filled from inside the scenario, while the list and the message box are still on
    // the display, and checked after those windows are gone.
    std::vector<BugReportInfoDialog::Row> confirmed;
    std::u16string message;
    // A failed ASSERT inside the lambda leaves only the lambda, so the checks after RunModal still
    // run and may report further failures.
    const int result = GuiTest::RunModal(
        dialog,
        [&] {
            const std::string window = GuiTest::WaitForWindow("^Error Report$");
            ASSERT_FALSE(window.empty());
            GuiTest::Activate(window);
            // Keystrokes go to whatever has the focus. The steps rely on the name field having it
            // first and on the Tab order name, e-mail, description.
            GuiTest::Xdotool({"type", "--delay", "20", "Ann Smith"});
            GuiTest::Key(window, "Tab");
            GuiTest::Xdotool({"type", "--delay", "20", "ann@example.org"});
            GuiTest::Key(window, "Tab");
            GuiTest::Xdotool({"type", "--delay", "20", "Opens slowly"});
            // A tab within the text, as pasted from elsewhere.
            GuiTest::RunOnGuiThread([&] {
                static_cast<wxTextCtrl*>(dialog.FindWindow(8504))->AppendText("\tthen stops");
            });
            Click(dialog.FindWindow(8541));
            // The Browse button lies in the attachment panel, so the panel has to be visible
            // before the first click on it. The yes or no travels back from the GUI thread as the
            // x of a wxPoint, here and in the waits below.
            ASSERT_TRUE(GuiTest::WaitUntil([&] {
                return GuiTest::OnGuiThread([&] {
                           return wxPoint(dialog.GetAttachments()->IsShown() ? 1 : 0, 0);
                       }).x == 1;
            }));
            // The number of documents the report holds, read on the GUI thread. It rises only once
            // a chosen file has been taken, so it shows that the chooser's result arrived.
            const auto listed = [&] {
                return GuiTest::OnGuiThread([&] {
                           return wxPoint(
                               static_cast<int>(dialog.GetReport().GetInfo().documents.size()), 0);
                       })
                    .x;
            };
            int count = 0;
            for (const fs::path& pdf : {first, second}) {
                Click(dialog.GetAttachments()->FindWindow(10023));
                const std::string chooser = GuiTest::WaitForWindow("^(Select a file|Open)");
                ASSERT_FALSE(chooser.empty());
                // In the GTK file chooser this opens the location entry, where a whole path can be
                // typed.
                GuiTest::Key(chooser, "ctrl+l");
                GuiTest::Xdotool({"type", "--delay", "10", pdf.string()});
                GuiTest::Key(chooser, "Return");
                ++count;
                ASSERT_TRUE(GuiTest::WaitUntil([&] { return listed() == count; }));
                // The old chooser must be gone before the next round. Otherwise the wait for the
                // second chooser could match the first one while it closes, and the second path
                // would be typed into it.
                ASSERT_TRUE(GuiTest::WaitUntil(
                    [&] { return GuiTest::WaitForWindow("^(Select a file|Open)", 50ms).empty(); }));
            }
            Click(dialog.FindWindow(wxID_OK));
            // Waits for the confirmation by type and copies its rows in the same step on the GUI
            // thread, so the list cannot change or vanish between the two.
            ASSERT_TRUE(GuiTest::WaitUntil([&] {
                return GuiTest::OnGuiThread([&] {
                           auto* info = Shown<BugReportInfoDialog>();
                           if (info == nullptr)
                               return wxPoint(0, 0);
                           const wxListCtrl* list = info->GetList();
                           // The condition may run more than once; clearing keeps rows from an
                           // earlier pass from being counted again.
                           confirmed.clear();
                           for (int row = 0; row < list->GetItemCount(); ++row)
                               confirmed.push_back({FromWxString(list->GetItemText(row, 0)),
                                                    FromWxString(list->GetItemText(row, 1))});
                           return wxPoint(1, 0);
                       }).x == 1;
            }));
            const std::string yes = GuiTest::WaitForWindow("^Vorla PDF$");
            ASSERT_FALSE(yes.empty());
            // Return works as Yes, because that button is the default one and has the focus.
            GuiTest::Key(yes, "Return");
            // The message box bears the same title as the confirmation, so only its type proves
            // that the next stage was reached. The long limit leaves time for the service call and
            // the upload, which come before the message.
            ASSERT_TRUE(GuiTest::WaitUntil(
                [&] {
                    return GuiTest::OnGuiThread([&] {
                               auto* box = Shown<Message::Dialog>();
                               if (box == nullptr)
                                   return wxPoint(0, 0);
                               message = box->GetText();
                               return wxPoint(1, 0);
                           }).x == 1;
                },
                30s));
            GuiTest::Key(GuiTest::WaitForWindow("^Vorla PDF$"), "Return");
        },
        60s);
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(message, u"Thank you for submitting!");

    // The confirmation list: the description without its tab, both documents by name.
    ASSERT_GE(confirmed.size(), 14u);
    EXPECT_EQ(confirmed[0].value, u"ann@example.org");
    // The tab is missing only on the display: the envelope checked further down still has it.
    EXPECT_EQ(confirmed[1].value, u"Opens slowlythen stops");
    EXPECT_EQ(confirmed.back().name, u"Attached Docs");
    EXPECT_EQ(confirmed.back().value, u"first.pdf;second.pdf;");

    ASSERT_NE(dialog.GetSending().GetWorker(), nullptr);
    EXPECT_EQ(dialog.GetSending().GetWorker()->GetProgress(), 100);

    // The stub numbers requests from 1 in order of arrival: 1 is the service call and 2 the
    // upload.
    const ReportTesting::Request call = ReportTesting::Split(stub_.Raw(1));
    EXPECT_EQ(call.path, "/service.asmx");
    EXPECT_EQ(ReportTesting::ElementText(call.body, "title"), "ann@example.org");
    EXPECT_EQ(ReportTesting::ElementText(call.body, "testerName"), "Ann Smith");
    EXPECT_EQ(ReportTesting::ElementText(call.body, "description"), "Opens slowly\tthen stops");
    EXPECT_EQ(ReportTesting::ElementText(call.body, "attachName"), "autoshot.jpg");
    const std::string jpeg = ReportTesting::Unbase64(ReportTesting::ElementText(call.body, "data"));
    ASSERT_GT(jpeg.size(), 4u);
    // These three bytes open a JPEG file. The size on the next line matches the main window's
    // client area, so the picture is of that window and not of the report dialog.
    EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_EQ(ReportTesting::JpegSize(jpeg), (std::pair<int, int>{640, 480}));

    const std::vector<ReportTesting::Part> parts =
        ReportTesting::Parts(ReportTesting::Split(stub_.Raw(2)));
    // Three parts for each document, its content first and its name second, put the second
    // document at 3 and 4. The bug number from the service's answer follows at 6, after 2 * 3
    // parts.
    ASSERT_EQ(parts.size(), 8u);
    EXPECT_EQ(parts[0].content, ReadFile(first));
    EXPECT_EQ(parts[1].content, "first.pdf");
    EXPECT_EQ(parts[3].content, ReadFile(second));
    EXPECT_EQ(parts[4].content, "second.pdf");
    EXPECT_EQ(parts[6].content, "42");
}

// Escape on the confirmation must lead back to the report with nothing prepared and nothing sent.
// Cancel then ends the dialog, which is why the result is wxID_CANCEL.
TEST_F(BugReport, DecliningTheConfirmationKeepsTheDialogAndTakesNoScreenshot) {
    MainWindow main;
    BugReportDialog dialog(main.Get());
    dialog.GetSending().SetSettings(settings_);
    bool stillOpen = false;
    const int result = GuiTest::RunModal(dialog, [&] {
        const std::string window = GuiTest::WaitForWindow("^Error Report$");
        ASSERT_FALSE(window.empty());
        Click(dialog.FindWindow(wxID_OK));
        const std::string confirm = GuiTest::WaitForWindow("^Vorla PDF$");
        ASSERT_FALSE(confirm.empty());
        GuiTest::Key(confirm, "Escape");
        // Waits until the confirmation has really closed, so that the next look at the report
        // window and the click on Cancel are not made while it still covers the report.
        ASSERT_TRUE(GuiTest::WaitUntil([&] {
            return GuiTest::OnGuiThread([&] {
                       return wxPoint(Shown<BugReportInfoDialog>() == nullptr ? 1 : 0, 0);
                   }).x == 1;
        }));
        stillOpen = !GuiTest::WaitForWindow("^Error Report$").empty();
        Click(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(stillOpen);
    // An empty picture and name show that the screenshot is taken only after Yes. The empty first
    // request shows that the service was not called.
    EXPECT_TRUE(dialog.GetReport().GetInfo().attachment.empty());
    EXPECT_TRUE(dialog.GetReport().GetInfo().attachmentName.empty());
    EXPECT_EQ(stub_.Raw(1), "");
}

// Sends the report of the dialog as Send does, answering the confirmation and the message.
uint32_t SendAndAnswer(BugReportDialog& dialog) {
    uint32_t outcome = 0;
    GuiTest::RunModal(dialog, [&] {
        ASSERT_FALSE(GuiTest::WaitForWindow("^Error Report$").empty());
        // The confirmation and the message have the same title, so one closer answers both, and a
        // count of 2 means that both have appeared.
        GuiTest::WindowCloser closer("^Vorla PDF$");
        Click(dialog.FindWindow(wxID_OK));
        // Yes to the confirmation, then OK to the message.
        GuiTest::WaitUntil(
            [&] {
                // The second half waits until no such window is left, so the closer is not
                // destroyed while the message is still waiting for its answer.
                return closer.Seen() >= 2 && GuiTest::WaitForWindow("^Vorla PDF$", 50ms).empty();
            },
            30s);
    });
    outcome = dialog.GetSending().GetOutcomeText();
    return outcome;
}

// The three blocks share one stub, so request numbers run on: the first block makes requests 1 and
// 2, the second makes 3, and the third makes none. Text 8702 is the failure message and 8701 the
// thanks.
TEST_F(BugReport, ARefusedUploadOrAnUnreachableServiceEndsWithTheFailureMessage) {
    MainWindow main;
    const fs::path pdf = Pdf("a.pdf", 1000);
    {
        // The service registers the bug; the upload handler answers 500.
        stub_.SetAnswerFor("AttachManager.ashx", 500, 0, "no");
        BugReportDialog dialog(main.Get());
        dialog.GetSending().SetSettings(settings_);
        // Set directly in the record, as the attachment panel is not used here. Both the list and
        // the flag are needed before an upload is tried; the next block sets only the list.
        dialog.GetReport().GetInfo().documents.push_back(pdf.u16string());
        dialog.GetReport().GetInfo().attachDocuments = 1;
        dialog.GetReport().GetInfo().attachScreenshot = 0;
        EXPECT_EQ(SendAndAnswer(dialog), 8702u);
        EXPECT_NE(stub_.Raw(2), "");
    }
    {
        // No documents meant to go: the refused upload does not matter.
        BugReportDialog dialog(main.Get());
        dialog.GetSending().SetSettings(settings_);
        dialog.GetReport().GetInfo().documents.push_back(pdf.u16string());
        EXPECT_EQ(SendAndAnswer(dialog), 8701u);
        // Request 3 was this block's service call; a fourth would have been the upload.
        EXPECT_EQ(stub_.Raw(4), "");
    }
    {
        // Without a service nothing is uploaded either.
        ErrorReport::ServiceSettings none = settings_;
        // An empty address does not start with https, so Report::Send gives up before any request
        // is made.
        none.serviceAddress.clear();
        BugReportDialog dialog(main.Get());
        dialog.GetSending().SetSettings(none);
        dialog.GetReport().GetInfo().documents.push_back(pdf.u16string());
        dialog.GetReport().GetInfo().attachDocuments = 1;
        EXPECT_EQ(SendAndAnswer(dialog), 8702u);
        EXPECT_EQ(stub_.Raw(4), "");
    }
}

// The limit is 5242880 bytes. Two files of 2 MiB fit with 4 MiB, a third would make 6 MiB, and a
// single file of exactly 5 MiB must still be accepted.
TEST(AttachDocuments, ThePanelKeepsTheTotalUnderFiveMebibytes) {
    Core::Testing::ScratchFolder scratch;
    const auto pdf = [&](const std::string& name, size_t size) {
        return scratch.Write(name, std::string(size, 'p')).u16string();
    };
    const std::u16string a = pdf("a.pdf", 2 * 1048576);
    const std::u16string b = pdf("b.pdf", 2 * 1048576);
    const std::u16string c = pdf("c.pdf", 2 * 1048576);
    const std::u16string zad = pdf("d.zad", 10);
    // The capital extension also checks that the letter case of the extension does not matter.
    const std::u16string whole = pdf("whole.PDF", 5242880);

    auto* host = new wxFrame(nullptr, wxID_ANY, wxS("Host"));
    std::vector<std::u16string> documents;
    // The panel works on this vector itself, so the checks below read its additions and removals
    // straight from it.
    auto* panel = new AttachDocumentsCtrl(documents, host);
    host->Show();
    EXPECT_EQ(panel->GetMaximumSizeText(), wxS("Max Size: 5.00 Mb"));
    EXPECT_EQ(panel->GetCurrentSizeText(), wxS("Current Size: 0.00 B"));
    EXPECT_FALSE(panel->CanRemove());

    int refusals = 0;
    {
        GuiTest::WindowCloser closer("^Vorla PDF$");
        EXPECT_TRUE(panel->AddFile(a));
        EXPECT_TRUE(panel->CanRemove());
        // Only b gets in. Neither c, which would go over the limit, nor the file with the other
        // extension is added, and the whole call raises a single message.
        panel->AddChosen({b, c, zad});
        refusals = closer.Seen();
    }
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(documents, (std::vector<std::u16string>{a, b}));
    EXPECT_EQ(panel->GetList()->GetItemCount(), 2u);
    EXPECT_EQ(panel->GetList()->GetTextValue(0, 0), wxS("a.pdf"));
    EXPECT_EQ(panel->GetList()->GetTextValue(0, 1), wxS("2.00 Mb"));
    EXPECT_EQ(panel->GetCurrentSizeText(), wxS("Current Size: 4.00 Mb"));

    // The same file again, also with the other separator: once.
    std::u16string backslashed = a;
    std::replace(backslashed.begin(), backslashed.end(), u'/', u'\\');
    EXPECT_FALSE(panel->AddFile(a));
    EXPECT_FALSE(panel->AddFile(backslashed));
    EXPECT_TRUE(AttachDocumentsCtrl::SamePath(u"C:\\x/a.pdf", u"C:/x\\a.pdf"));
    EXPECT_FALSE(AttachDocumentsCtrl::SamePath(u"/x/a.pdf", u"/x/A.pdf"));
    EXPECT_EQ(documents.size(), 2u);

    // Removing the first row must take a out of the vector and move b up to row 0, so that rows
    // and documents keep the same order.
    panel->GetList()->SelectRow(0);
    panel->OnRemove();
    EXPECT_EQ(documents, (std::vector<std::u16string>{b}));
    EXPECT_EQ(panel->GetList()->GetTextValue(0, 0), wxS("b.pdf"));
    panel->OnRemoveAll();
    EXPECT_TRUE(documents.empty());
    EXPECT_FALSE(panel->CanRemove());
    EXPECT_EQ(panel->GetCurrentSizeText(), wxS("Current Size: 0.00 B"));

    // Exactly the limit is accepted.
    panel->AddChosen({whole});
    EXPECT_EQ(documents, (std::vector<std::u16string>{whole}));
    EXPECT_EQ(panel->GetCurrentSizeText(), wxS("Current Size: 5.00 Mb"));
    host->Destroy();
}

// Opening the attachment panel adds its height to the dialog and moves the Send button down by the
// same amount; closing it must undo both exactly.
TEST(BugReportDialogLayout, CheckingTheDocumentsBoxTwiceReturnsToTheFirstSize) {
    BugReportDialog dialog(nullptr);
    dialog.Show();
    GuiTest::PumpUntil([&] { return dialog.IsShownOnScreen(); });
    const wxSize first = dialog.GetClientSize();
    const wxPoint send = dialog.FindWindow(wxID_OK)->GetPosition();
    auto* box = static_cast<wxCheckBox*>(dialog.FindWindow(8541));
    // SetValue sends no event in wxWidgets, so the handler is called by hand after each change.
    box->SetValue(true);
    dialog.OnAttachDocuments();
    const int grown = dialog.GetClientSize().GetHeight() - first.GetHeight();
    EXPECT_EQ(grown, dialog.GetAttachments()->GetSize().GetHeight());
    EXPECT_TRUE(dialog.GetAttachments()->IsShown());
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetPosition().y, send.y + grown);
    // Closes, opens and closes again. A size that drifted by a pixel in each round would show in
    // the comparison with the first size.
    box->SetValue(false);
    dialog.OnAttachDocuments();
    box->SetValue(true);
    dialog.OnAttachDocuments();
    box->SetValue(false);
    dialog.OnAttachDocuments();
    EXPECT_EQ(dialog.GetClientSize(), first);
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetPosition(), send);
    EXPECT_FALSE(dialog.GetAttachments()->IsShown());
    dialog.Hide();
}

}  // namespace

namespace {

TEST(BugReportInfoDialogLayout, TheListFillsTheDialogAndItIsNoSmallerThan400By300) {
    ErrorReport::Report report;
    BugReportInfoDialog dialog(report, nullptr);
    dialog.Show();
    GuiTest::PumpUntil([&] { return dialog.IsShownOnScreen(); });
    EXPECT_EQ(dialog.GetTitle(), wxS("Vorla PDF"));
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), wxS("Yes"));
    // The fixed rows only: a new report has no documents, so their row is left out.
    EXPECT_EQ(dialog.GetList()->GetItemCount(), 13);
    // Asks for less than the minimum; the frame has to stay at 400 by 300 or more.
    dialog.SetSize(wxSize(200, 100));
    GuiTest::Settle();
    EXPECT_GE(dialog.GetSize().GetWidth(), 400);
    EXPECT_GE(dialog.GetSize().GetHeight(), 300);
    dialog.SetClientSize(wxSize(600, 500));
    GuiTest::PumpUntil([&] { return dialog.GetClientSize() == wxSize(600, 500); });
    const wxRect list = dialog.GetList()->GetRect();
    // From a client area of 600 by 500: the width is 600 - 20 and the height 500 - 100.
    EXPECT_EQ(list, wxRect(10, 35, 580, 400));
    const wxRect yes = dialog.FindWindow(wxID_OK)->GetRect();
    // GetRight is the last pixel inside the rectangle, so one is added to get the edge. That edge
    // lies 10 left of the middle at 300, and Cancel starts 10 right of it.
    EXPECT_EQ(yes.GetRight() + 1, 300 - 10);
    EXPECT_EQ(yes.y, 500 - 30);
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetPosition(), wxPoint(310, 470));
    dialog.Hide();
}

}  // namespace
