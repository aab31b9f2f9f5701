// The program's small dialogs on a real display, driven with the mouse and keys: a digital ID
// imported from PKCS #12 files that OpenSSL wrote, the missing-font notice and its flag for the
// run, the update consent and what it stores, and the About box's pictures against their goldens.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/dialogs/command_dialogs/about_dialog.h"
#include "app/dialogs/command_dialogs/absent_font_dialog.h"
#include "app/dialogs/command_dialogs/check_for_update_dialog.h"
#include "app/dialogs/command_dialogs/dialog_test_support.h"
#include "app/dialogs/command_dialogs/new_digital_id_dialog.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "common/localization/localization.h"
#include "common/registry/registry.h"
#include "engine/security/signatures/signature_certificates.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"
#include "vorla_version.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;
using DialogTesting::AnswerMessage;
using DialogTesting::Click;

// The key and value name the registry entry that the update consent test deletes first and
// StoredConsent reads back. They have to match what the dialog writes, or that test looks at a
// value nobody stores.
constexpr char16_t kSettingsKey[] = u"Software\\Vorla Office Vovodoz\\Settings";
constexpr char16_t kAllowUpdates[] = u"allow automatic updates";

// The helper returns void because GoogleTest's ASSERT macros leave the function with a bare
// return. On a failure the message carries the program's name and its output, which is where
// OpenSSL gives its reason.
void Run(const std::vector<std::string>& command) {
    const Platform::ProgramResult result = Platform::RunProgram(command);
    ASSERT_EQ(result.exitCode, 0) << command.front() << ": " << result.output;
}

// A key and self-signed certificate of "Test Signer" in a PKCS #12 file of that password, in
// OpenSSL's current algorithms or, with `legacy`, in RC2 and 3DES.
fs::path MakeId(const ScratchFolder& scratch, const std::string& name, const std::string& password,
                bool legacy = false) {
    // The key, the certificate and the finished ID share one stem, so two calls in the same
    // scratch folder need different names to keep from overwriting each other.
    const std::string key = (scratch / (name + ".key")).string();
    const std::string certificate = (scratch / (name + ".crt")).string();
    const fs::path id = scratch / (name + ".p12");
    // With -nodes the private key is written without a passphrase, so the export below can read it
    // without stopping to ask for one. The common name in -subj is the name the tests later expect
    // the imported signer to have.
    Run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Test Signer",
         "-days", "30", "-keyout", key, "-out", certificate});
    // Passing the password on the command line keeps OpenSSL from prompting. An empty password
    // gives a bare "pass:", which OpenSSL takes as the empty password.
    std::vector<std::string> exporting = {
        "openssl", "pkcs12", "-export",   "-in",      certificate,       "-inkey",
        key,       "-out",   id.string(), "-passout", "pass:" + password};
    // The -legacy switch takes no argument, so it can stand at the end of the list after -passout
    // and its value.
    if (legacy)
        exporting.push_back("-legacy");
    Run(exporting);
    return id;
}

TEST(NewDigitalId, AWrongPasswordOrNoFileIsRefusedAndTheRightOneAddsTheSigner) {
    const ScratchFolder scratch;
    const fs::path file = MakeId(scratch, "signer", "secret");
    SignatureCertificates list(scratch / "ids");
    // Everything later is measured against this count, so the test holds whatever the list
    // contains at the start. A new ID is expected at index `before`, and the count then becomes
    // before + 1.
    const int32_t before = list.GetCount();
    NewDigitalIDDialog dialog(list, nullptr);
    // The driver lambda fills these in while the dialog is up. They live outside it so that they
    // can be checked once RunModal has returned.
    DialogTesting::ShownMessage noPath;
    DialogTesting::ShownMessage wrongPassword;
    bool stayed = false;
    const int result = GuiTest::RunModal(dialog, [&] {
        GuiTest::WaitForWindow("^New Digital ID$");
        // OK with no file chosen.
        Click(dialog, NewDigitalIDDialog::kOkButton);
        noPath = AnswerMessage();
        // The path comes only from Browse; the file's field takes no typing.
        GuiTest::RunOnGuiThread([&] { dialog.GetFileField()->ChangeValue(file.string()); });
        // The click puts the focus in the password field, since xdotool types into whatever has
        // the focus.
        Click(dialog, NewDigitalIDDialog::kPasswordField);
        GuiTest::Xdotool({"type", "--delay", "30", "wrong"});
        Click(dialog, NewDigitalIDDialog::kOkButton);
        wrongPassword = AnswerMessage();
        // Widgets are touched on the GUI thread only, so the driver hands this work over. The
        // field is cleared because the next typing would otherwise add to what is there and give
        // "wrongsecret".
        GuiTest::RunOnGuiThread([&] {
            stayed = dialog.IsShown();
            dialog.GetPasswordField()->Clear();
        });
        Click(dialog, NewDigitalIDDialog::kPasswordField);
        GuiTest::Xdotool({"type", "--delay", "30", "secret"});
        Click(dialog, NewDigitalIDDialog::kOkButton);
    });
    EXPECT_EQ(noPath.text, u"Choose file path, please");
    EXPECT_EQ(noPath.caption, u"Vorla PDF");
    EXPECT_FALSE(noPath.hasIcon);
    EXPECT_EQ(wrongPassword.text, u"Error during digital ID creation");
    EXPECT_FALSE(wrongPassword.hasIcon);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(result, wxID_OK);
    EXPECT_FALSE(dialog.GetFileField()->IsEditable());
    EXPECT_EQ(dialog.GetIndex(), before);
    // This has to be an ASSERT: without the added entry, GetAt(before) on the next line would ask
    // for an index past the end.
    ASSERT_EQ(list.GetCount(), before + 1);
    EXPECT_EQ(list.GetAt(before)->GetName(), u"Test Signer");

    // The same file again finds the ID it added.
    NewDigitalIDDialog again(list, nullptr);
    // wxWidgets calls InitDialog when a dialog is shown. This one never is, so the test calls it,
    // fills the fields directly and runs Accept as the OK button's work.
    again.InitDialog();
    again.GetFileField()->ChangeValue(file.string());
    again.GetPasswordField()->ChangeValue("secret");
    // Zero means accepted. A duplicate counts as success: the index points at the entry already
    // there and the count stays at before + 1.
    EXPECT_EQ(again.Accept(), 0u);
    EXPECT_EQ(again.GetIndex(), before);
    EXPECT_EQ(list.GetCount(), before + 1);
}

TEST(NewDigitalId, LegacyFilesAndPasswordsBeyondAsciiImport) {
    const ScratchFolder scratch;
    struct Case {
        const char* name;
        std::string password;
        bool legacy;
    };
    // The cases cover the older algorithms, a password with characters of two and three bytes in
    // UTF-8, and no password at all.
    const Case cases[] = {
        {"legacy", "secret", true}, {"accents", "pässwörd€", false}, {"empty", "", false}};
    for (const Case& c : cases) {
        // Each case has its own ID folder, so an ID imported by one case is not found as a
        // duplicate by the next.
        SignatureCertificates list(scratch / (std::string("ids-") + c.name));
        const int32_t before = list.GetCount();
        NewDigitalIDDialog dialog(list, nullptr);
        dialog.InitDialog();
        EXPECT_EQ(dialog.GetIndex(), 0) << c.name;
        dialog.GetFileField()->ChangeValue(MakeId(scratch, c.name, c.password, c.legacy).string());
        // OpenSSL was given the password as UTF-8 bytes, so the field's text is decoded from the
        // same bytes. A plain conversion from std::string would go by the locale and could give
        // other characters.
        dialog.GetPasswordField()->ChangeValue(wxString::FromUTF8(c.password));
        EXPECT_EQ(dialog.Accept(), 0u) << c.name;
        EXPECT_EQ(dialog.GetIndex(), before) << c.name;
        ASSERT_EQ(list.GetCount(), before + 1) << c.name;
        EXPECT_EQ(list.GetAt(before)->GetName(), u"Test Signer") << c.name;
        // Another password is refused and adds nothing.
        dialog.GetPasswordField()->ChangeValue("other");
        // The file field still holds the same path, so only the password differs. The refusal
        // comes although this file's ID is already in the list, and it holds for the file with the
        // empty password too.
        EXPECT_EQ(dialog.Accept(), NewDigitalIDDialog::kNotImported) << c.name;
        EXPECT_EQ(list.GetCount(), before + 1) << c.name;
    }
    // A file that is no PKCS #12 file.
    SignatureCertificates list(scratch / "ids-text");
    NewDigitalIDDialog dialog(list, nullptr);
    dialog.InitDialog();
    // The file exists and can be read, so the refusal comes from its content and not from a lack
    // of a path.
    dialog.GetFileField()->ChangeValue(scratch.Write("id.p12", "not an id").string());
    EXPECT_EQ(dialog.Accept(), NewDigitalIDDialog::kNotImported);
}

TEST(AbsentFontNotice, EscapeKeepsItAndATickedBoxKeepsItAwayForTheRun) {
    // The flag belongs to the class and outlasts each dialog, so a test that ran earlier in this
    // process could have left the notice turned off.
    AbsentProperSysFontDlg::ResetForTesting();
    {
        AbsentProperSysFontDlg notice;
        EXPECT_EQ(GuiTest::RunModal(notice,
                                    [] {
                                        const std::string window = GuiTest::WaitForWindow(
                                            "^Absent Appropriate System Font$");
                                        GuiTest::Activate(window);
                                        GuiTest::Key(window, "Escape");
                                    }),
                  wxID_CANCEL);
        // Only the first 33 characters of the text are compared, which is why the expected string
        // stops in the middle of a word.
        EXPECT_EQ(FromWxString(notice.FindWindow(AbsentProperSysFontDlg::kTextId)->GetLabel())
                      .substr(0, 33),
                  u"There is no available glyph(s) fo");
        EXPECT_EQ(FromWxString(notice.GetCheckBox()->GetLabel()),
                  u"Do not show this message next time");
    }
    // Escape left the box clear, and the notice is still due.
    EXPECT_TRUE(AbsentProperSysFontDlg::WillShow());
    {
        // OK with the box clear shows it again next time.
        AbsentProperSysFontDlg notice;
        EXPECT_EQ(GuiTest::RunModal(notice,
                                    [&] {
                                        GuiTest::WaitForWindow("^Absent Appropriate System Font$");
                                        Click(notice, wxID_OK);
                                    }),
                  wxID_OK);
    }
    EXPECT_TRUE(AbsentProperSysFontDlg::WillShow());
    {
        AbsentProperSysFontDlg notice;
        EXPECT_EQ(GuiTest::RunModal(notice,
                                    [&] {
                                        GuiTest::WaitForWindow("^Absent Appropriate System Font$");
                                        Click(notice, AbsentProperSysFontDlg::kCheckId);
                                        // The click travels through the display server and is
                                        // handled later. Waiting until the box reads as ticked
                                        // makes sure that OK is not pressed before the tick has
                                        // taken effect.
                                        GuiTest::WaitUntil([&] {
                                            bool ticked = false;
                                            GuiTest::RunOnGuiThread(
                                                [&] { ticked = notice.GetCheckBox()->GetValue(); });
                                            return ticked;
                                        });
                                        Click(notice, wxID_OK);
                                    }),
                  wxID_OK);
    }
    // It took both the tick and OK to turn the notice off; OK alone, above, did not.
    EXPECT_FALSE(AbsentProperSysFontDlg::WillShow());
    // Nothing is shown now: the answer comes at once.
    EXPECT_EQ(AbsentProperSysFontDlg().DoModal(), -1);
    // Clears the flag again so that later tests in the same process still get the notice.
    AbsentProperSysFontDlg::ResetForTesting();
}

// The keys a typist sends on while the notice comes up are kept for the text; the keys that
// work a dialog still work it, and a space works the controls once the user has turned to them.
TEST(AbsentFontNotice, KeepsTheCharactersTypedAtItAndStillAnswersItsKeys) {
    // How the user turns to the check box before the last keys are sent: not at all, with the Tab
    // key, or with a mouse click that also ticks it.
    enum class Turn { kNone, kTabToBox, kClickBox };
    struct Case {
        const char* name;
        const char* typed;  // xdotool type, before the turn to the box
        Turn turn;
        const char* keys;  // xdotool key, after the turn
        int result;
        std::u16string kept;
        bool ticked;
    };
    // In the first case the space is part of the text, so "ab c" is kept whole. In the last, "z"
    // is kept, the click ticks the box, the space then clears it and Return accepts, so the box
    // ends clear and the text has no space in it.
    const Case cases[] = {
        {"letters and a space, then Return", "ab c", Turn::kNone, "Return", wxID_OK, u"ab c",
         false},
        {"a letter, then Escape", "q", Turn::kNone, "Escape", wxID_CANCEL, u"q", false},
        {"Tab to the box, space ticks it", "", Turn::kTabToBox, "space Return", wxID_OK, u"", true},
        {"a click ticks the box, space clears it", "z", Turn::kClickBox, "space Return", wxID_OK,
         u"z", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset is needed for each case: the third one ends with the box ticked and OK, and
        // the fourth notice would then not come up at all.
        AbsentProperSysFontDlg::ResetForTesting();
        AbsentProperSysFontDlg notice;
        const auto boxTicked = [&] {
            bool ticked = false;
            GuiTest::RunOnGuiThread([&] { ticked = notice.GetCheckBox()->GetValue(); });
            return ticked;
        };
        const int result = GuiTest::RunModal(notice, [&] {
            const std::string window = GuiTest::WaitForWindow("^Absent Appropriate System Font$");
            GuiTest::Activate(window);
            // The Tab case types nothing, so xdotool is not called with an empty text.
            if (*c.typed != '\0')
                GuiTest::Xdotool({"type", "--delay", "15", c.typed});
            if (c.turn == Turn::kTabToBox) {
                const auto boxFocused = [&] {
                    bool focused = false;
                    GuiTest::RunOnGuiThread(
                        [&] { focused = wxWindow::FindFocus() == notice.GetCheckBox(); });
                    return focused;
                };
                // At least one Tab: the focus may start on the box.
                for (int tabs = 0; tabs == 0 || (tabs < 3 && !boxFocused()); ++tabs) {
                    // At most three Tabs are sent. Each one is left to settle before the focus is
                    // read again, or the loop could judge by the old focus and go past the box.
                    GuiTest::Xdotool({"key", "Tab"});
                    GuiTest::SettleFromDriver();
                }
            } else if (c.turn == Turn::kClickBox) {
                Click(notice, AbsentProperSysFontDlg::kCheckId);
                GuiTest::WaitUntil(boxTicked);
            }
            // Splits a list such as "space Return" into single key presses. Settling after each
            // lets the space change the box before Return closes the notice.
            std::istringstream keys(c.keys);
            for (std::string key; keys >> key;) {
                GuiTest::Xdotool({"key", key});
                GuiTest::SettleFromDriver();
            }
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(notice.GetTypedText(), c.kept);
        EXPECT_EQ(notice.GetCheckBox()->GetValue(), c.ticked);
        // The notice is silenced only by a ticked box together with OK. That makes WillShow false
        // in the third case alone; the second ends in Cancel, and the others end with the box
        // clear.
        EXPECT_EQ(AbsentProperSysFontDlg::WillShow(), !(c.ticked && c.result == wxID_OK));
    }
    AbsentProperSysFontDlg::ResetForTesting();
}

uint32_t StoredConsent() {
    // The starting number is neither 0 nor 1, the two values the cases expect, so it cannot be
    // mistaken for a stored answer.
    uint32_t value = 0xFFFFFFFF;
    Registry::ReadDWORD(HKEY_CURRENT_USER, kSettingsKey, kAllowUpdates, value);
    return value;
}

TEST(UpdateConsent, ContinueStoresTheBoxAndCancelStoresNothing) {
    // With the old value gone, the 0 expected in the first case has to come from the dialog and
    // not from an earlier run.
    Registry::DeleteValue(HKEY_CURRENT_USER, kSettingsKey, kAllowUpdates);
    struct Case {
        bool tick;
        bool proceed;
        int result;
        uint32_t stored;
    };
    // The order matters, because the cases share one registry value: the first leaves 0, the
    // second 1, and the third starts from that 1 and expects it still there.
    const Case cases[] = {{false, true, Message::kOk, 0},
                          {true, true, Message::kOk, 1},
                          {true, false, Message::kCancel, 1}};
    for (const Case& c : cases) {
        CheckForUpdateDialog dialog(nullptr);
        bool startedClear = false;
        const int result = GuiTest::RunModal(dialog, [&] {
            const std::string window = GuiTest::WaitForWindow("^Check for Updates$");
            // Read before any click, so it shows the state in which the dialog opened.
            GuiTest::RunOnGuiThread([&] { startedClear = !dialog.GetAllowBox()->GetValue(); });
            if (c.tick) {
                Click(dialog, CheckForUpdateDialog::kAllowId);
                GuiTest::WaitUntil([&] {
                    bool ticked = false;
                    GuiTest::RunOnGuiThread([&] { ticked = dialog.GetAllowBox()->GetValue(); });
                    return ticked;
                });
            }
            if (c.proceed) {
                Click(dialog, wxID_OK);
            } else {
                GuiTest::Activate(window);
                GuiTest::Key(window, "Escape");
            }
        });
        // Even after 1 was stored, the box starts clear.
        EXPECT_TRUE(startedClear) << c.tick << c.proceed;
        // This dialog ends with the message box's codes, Message::kOk and Message::kCancel, and
        // not with wxWidgets IDs, although its button has the ID wxID_OK.
        EXPECT_EQ(result, c.result) << c.tick << c.proceed;
        EXPECT_EQ(StoredConsent(), c.stored) << c.tick << c.proceed;
        // The accepting button keeps the standard ID, which Click relies on above, and only its
        // label differs.
        EXPECT_EQ(FromWxString(dialog.FindWindow(wxID_OK)->GetLabel()), u"Continue");
    }
}

TEST(AboutBox, LooksAsItsGoldensWithTheLanguagesPictures) {
    const ScratchFolder scratch;
    // The language is a setting of the whole process, so the current one is kept here and put back
    // after the loop.
    const uint32_t before = Localization::GetLanguage();
    for (const auto& [language, name] :
         std::vector<std::pair<uint32_t, std::string>>{{0, "about-0"}, {5, "about-5"}}) {
        // The language is set before the dialog is built, so that the box is constructed under the
        // language its golden was made for.
        Localization::SetLanguage(language);
        AboutDialog dialog(nullptr);
        GuiTest::RunModal(dialog, [&] {
            GuiTest::WaitForWindow("^About Vorla PDF$");
            DialogTesting::ExpectLooksAsGolden(dialog, scratch, name);
            // Nothing is pressed in this box. The driver ends the modal loop itself once the
            // picture has been compared.
            GuiTest::EndAllModal();
        });
        const std::vector<wxRect> places = dialog.PicturePlaces();
        // Guards the three index accesses that follow.
        ASSERT_EQ(places.size(), 3u);
        // The first picture has a place in both languages. The other two are expected to be empty
        // for language 5 and filled for language 0.
        EXPECT_FALSE(places[0].IsEmpty()) << name;
        // Japanese has no pictures of its own.
        EXPECT_EQ(places[1].IsEmpty(), language == 5) << name;
        EXPECT_EQ(places[2].IsEmpty(), language == 5) << name;
        // The two string literals are joined by the compiler, so the macro must expand to a
        // literal. The expected text then follows the version header without being edited here.
        EXPECT_EQ(dialog.GetVersionLine()->GetLabel(), "Version " VORLA_VERSION_STRING) << name;
    }
    Localization::SetLanguage(before);
}

}  // namespace
