// The password prompt: its size from the message (a 300-pixel column at least, an empty line as
// high as a space), where it puts the field and the buttons, the 127-character limit as typed,
// OK and Cancel, and the open loop of an encrypted file through the prompt itself.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/textctrl.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/ask_password_dialog.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/view_test_support.h"
#include "engine/document/structure/file_info.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

AskPasswordDialog* OpenPrompt() {
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* prompt = dynamic_cast<AskPasswordDialog*>(window); prompt && prompt->IsShown())
            return prompt;
    }
    return nullptr;
}

// The extent of a text in the prompt's font, measured apart from the prompt.
wxSize Extent(const AskPasswordDialog& prompt, const wxString& text) {
    wxClientDC dc(const_cast<AskPasswordDialog*>(&prompt));
    dc.SetFont(prompt.GetFont());
    return dc.GetTextExtent(text);
}

TEST(AskPasswordDialog, TheMessageSizesTheDialogAndPlacesItsControls) {
    const std::u16string longLine(90, u'W');
    const struct {
        const char* name;
        std::u16string message;
        int lines;
        bool widened;
    } cases[] = {
        {"one short line", u"Short", 1, false},
        {"a long line", longLine, 1, true},
        {"an empty middle line", u"first\n\nthird", 3, false},
        {"the open prompt",
         u"Document \"x.pdf\" is protected.\nPlease enter a Document Open Password", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AskPasswordDialog prompt(c.message, nullptr);
        prompt.InitDialog();
        EXPECT_EQ(prompt.GetTitle(), "Document Password");
        const wxRect message = prompt.GetMessageRect();
        EXPECT_EQ(message.GetPosition(), wxPoint(9, 9));
        const int lineHeight = Extent(prompt, wxS(" ")).y;
        EXPECT_EQ(message.height, c.lines * lineHeight);
        if (c.widened)
            EXPECT_EQ(message.width, Extent(prompt, ToWxString(longLine)).x);
        else
            EXPECT_EQ(message.width, 300);

        const wxSize client = prompt.GetClientSize();
        EXPECT_EQ(client.x, message.width + 18);
        const wxRect edit = prompt.GetPasswordField()->GetRect();
        const wxRect ok = prompt.FindWindow(wxID_OK)->GetRect();
        const wxRect cancel = prompt.FindWindow(wxID_CANCEL)->GetRect();
        EXPECT_EQ(client.y, message.height + edit.height + ok.height + 36);
        EXPECT_EQ(edit.x, 9);
        EXPECT_EQ(edit.y, 9 + message.height + 9);
        EXPECT_EQ(edit.GetRight() + 1, client.x - 9);
        EXPECT_EQ(cancel.GetRight() + 1, client.x - 9);
        EXPECT_EQ(cancel.y, edit.GetBottom() + 1 + 9);
        EXPECT_EQ(ok.GetRight() + 1, cancel.x - 9);
        EXPECT_EQ(ok.y, cancel.y);
        // Centred on the screen; no main window here, so kept above the others.
        const wxRect screen = wxDisplay(0u).GetGeometry();
        const wxRect window = prompt.GetRect();
        EXPECT_NEAR(window.x, (screen.width - window.width) / 2, 1);
        EXPECT_NEAR(window.y, (screen.height - window.height) / 2, 1);
        EXPECT_TRUE(prompt.HasFlag(wxSTAY_ON_TOP));
    }
}

TEST(AskPasswordDialog, A128thCharacterCannotBeTypedAndOkKeepsThePassword) {
    AskPasswordDialog prompt(u"Please enter a password", nullptr);
    const std::string typed(130, 'k');
    const int result = GuiTest::RunModal(prompt, [&] {
        const std::string window = GuiTest::WaitForWindow("^Document Password$", 10s);
        GuiTest::Activate(window);
        GuiTest::Xdotool({"type", "--delay", "5", typed});
        GuiTest::WaitUntil(
            [] {
                return GuiTest::OnGuiThread([] {
                           return wxPoint(static_cast<int>(
                                              OpenPrompt()->GetPasswordField()->GetValue().size()),
                                          0);
                       }).x >= 127;
            },
            10s);
        GuiTest::SettleFromDriver();
        GuiTest::Key(window, "Return");
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(prompt.GetPassword(), std::u16string(127, u'k'));
}

TEST(AskPasswordDialog, CancelLeavesNoPassword) {
    AskPasswordDialog prompt(u"Please enter a password", nullptr);
    const int result = GuiTest::RunModal(prompt, [] {
        const std::string window = GuiTest::WaitForWindow("^Document Password$", 10s);
        GuiTest::Activate(window);
        GuiTest::Xdotool({"type", "--delay", "20", "secret"});
        GuiTest::SettleFromDriver();
        GuiTest::Key(window, "Escape");
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(prompt.GetPassword().empty());
}

// What the prompts showed while a driver answered them.
struct Prompts {
    std::vector<std::u16string> messages;
    std::vector<size_t> startLengths;
};

// Runs `work` on the GUI thread while a driver types each password into the prompt that comes
// up (nullptr: Escape); a prompt left over is cancelled, so that a lost key fails the test.
template <typename Work>
Prompts Answer(std::vector<const char*> passwords, Work work) {
    Prompts seen;
    std::atomic<bool> done{false};
    std::thread driver([&] {
        for (const char* password : passwords) {
            const std::string window = GuiTest::WaitForWindow("^Document Password$", 10s);
            if (window.empty())
                break;
            GuiTest::RunOnGuiThread([&] {
                AskPasswordDialog* prompt = OpenPrompt();
                seen.messages.push_back(prompt->GetMessage());
                seen.startLengths.push_back(prompt->GetPasswordField()->GetValue().size());
            });
            GuiTest::Activate(window);
            if (password == nullptr) {
                GuiTest::Key(window, "Escape");
            } else {
                GuiTest::Xdotool({"type", "--delay", "20", password});
                GuiTest::WaitUntil([&] {
                    return GuiTest::OnGuiThread([] {
                               AskPasswordDialog* prompt = OpenPrompt();
                               return wxPoint(
                                   prompt != nullptr
                                       ? static_cast<int>(
                                             prompt->GetPasswordField()->GetValue().size())
                                       : -1,
                                   0);
                           }).x == static_cast<int>(std::string(password).size());
                });
                GuiTest::Key(window, "Return");
            }
            // This prompt goes before the next one is looked for.
            GuiTest::WaitUntil([&] {
                return GuiTest::OnGuiThread([] {
                           return wxPoint(OpenPrompt() == nullptr ? 1 : 0, 0);
                       }).x == 1;
            });
        }
        GuiTest::WaitUntil(
            [] {
                return GuiTest::OnGuiThread([] {
                           return wxPoint(OpenPrompt() != nullptr ? 1 : 0, 0);
                       }).x == 1;
            },
            500ms);
        if (GuiTest::OnGuiThread([] { return wxPoint(OpenPrompt() != nullptr ? 1 : 0, 0); }).x)
            GuiTest::EndAllModal();
        done = true;
    });
    work();
    GuiTest::PumpUntil([&] { return done.load(); }, 30s);
    driver.join();
    return seen;
}

// A file that qpdf encrypted with the open password "u1" and the owner password "o1": opening
// asks with text 3204 until "u1" is typed, a wrong password bringing the prompt back empty and
// saying first that the password was wrong; the owner's prompt (text 3205) then asks until "o1".
// Cancel ends either.
TEST(AskPasswordDialog, TheOpenAndOwnerLoopsAskUntilThePasswordFits) {
    const fs::path file = ViewTesting::FixtureFolder() / "prompt-u1.pdf";
    const CodecInterop::ToolResult qpdf = CodecInterop::RunTool(
        ViewTesting::FixtureFolder(),
        {"qpdf", "--encrypt", "u1", "o1", "256", "--",
         ViewTesting::MakePdf("prompt-plain", ViewTesting::Letters(1)).string(), file.string()});
    ASSERT_EQ(qpdf.exitCode, 0) << qpdf.err;
    PDFDocument::Services services;
    services.askPassword = [](const std::u16string& message) {
        return AskPasswordDialog::Ask(nullptr, message);
    };
    PDFDocument::SetServices(services);
    const std::u16string path = FromWxString(wxString::FromUTF8(file.string()));

    auto document = std::make_unique<PDFDocument>();
    bool loaded = false;
    const Prompts open =
        Answer({"wrong", "u1"}, [&] { loaded = document->Load(file, Core::FileInfoDefaults{}); });
    EXPECT_TRUE(loaded);
    const std::u16string openMessage =
        u"Document \"" + path + u"\" is protected.\nPlease enter a Document Open Password";
    const std::u16string wrong = u"The password you have entered is incorrect\n";
    EXPECT_EQ(open.messages, (std::vector<std::u16string>{openMessage, wrong + openMessage}));
    EXPECT_EQ(open.startLengths, (std::vector<size_t>{0, 0}));

    bool owner = false;
    const Prompts asked = Answer({"u1", "o1"}, [&] { owner = document->AskOwnerPassword(u""); });
    EXPECT_TRUE(owner);
    const std::u16string ownerMessage =
        u"Document \"" + path + u"\" is protected.\nPlease enter a Document Owner Password";
    EXPECT_EQ(asked.messages, (std::vector<std::u16string>{ownerMessage, wrong + ownerMessage}));
    // Given once, the owner password is remembered.
    EXPECT_TRUE(document->AskOwnerPassword(u"Report"));

    // Cancel refuses: the load ends, and the owner's prompt (named as asked) answers false.
    auto again = std::make_unique<PDFDocument>();
    bool second = true;
    Answer({nullptr}, [&] {
        try {
            second = again->Load(file, Core::FileInfoDefaults{});
        } catch (const std::exception&) {
            second = false;
        }
    });
    EXPECT_FALSE(second);
    auto third = std::make_unique<PDFDocument>();
    Answer({"u1"}, [&] { ASSERT_TRUE(third->Load(file, Core::FileInfoDefaults{})); });
    bool refused = true;
    const Prompts named = Answer({nullptr}, [&] { refused = third->AskOwnerPassword(u"Report"); });
    EXPECT_FALSE(refused);
    EXPECT_EQ(named.messages, (std::vector<std::u16string>{
                                  u"Document \"Report\" is protected.\nPlease enter a Document "
                                  u"Owner Password"}));
    PDFDocument::SetServices({});
}

}  // namespace
