// The two security dialogs in the process, on a document without security: what they show at
// first, the box and copying rules, the permissions each control state gives, and the
// refusals of Finish, and every text whole in the desktop's font.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "app/dialogs/command_dialogs/security_settings_dialog.h"
#include "common/localization/localization.h"

namespace {

// SetValue changes the box without sending an event, so the click is built by hand and handed to
// the box. ProcessWindowEvent runs the handlers before it returns, and the caller can check their
// effect on the next line. SetInt carries the new state for handlers that read it from the event
// instead of the box.
void Tick(wxCheckBox* box, bool on) {
    box->SetValue(on);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetInt(on ? 1 : 0);
    click.SetEventObject(box);
    box->ProcessWindowEvent(click);
}

// With no document the dialogs have no settings to read and show their defaults. InitDialog runs
// the initialisation that ShowModal would otherwise trigger, so no modal loop is needed here or in
// the tests below.
TEST(SecuritySettingsDialogs, AnUnprotectedDocumentOpensBothWithTheDefaults) {
    UserPasswordDialog user(nullptr, nullptr);
    user.InitDialog();
    EXPECT_EQ(user.GetTitle(), "Change Password");
    EXPECT_FALSE(user.GetBox()->GetValue());
    EXPECT_TRUE(user.GetPassword()->GetValue().empty());
    EXPECT_EQ(user.GetAlgorithmList()->GetStringSelection(), "256-bit AES");
    EXPECT_FALSE(user.GetAlgorithmList()->IsEnabled());
    EXPECT_FALSE(user.GetPassword()->IsEnabled());

    OwnerPasswordDialog owner(nullptr, nullptr);
    owner.InitDialog();
    EXPECT_EQ(owner.GetTitle(), "Security Settings");
    EXPECT_FALSE(owner.GetBox()->GetValue());
    EXPECT_EQ(owner.GetAlgorithmList()->GetSelection(), 3);
    EXPECT_EQ(owner.GetPrintingList()->GetStringSelection(), "High Resolution");
    EXPECT_EQ(owner.GetChangesList()->GetSelection(), 4);
    EXPECT_TRUE(owner.GetCopying()->GetValue());
    EXPECT_TRUE(owner.GetScreenReader()->GetValue());
    for (wxWindow* control :
         {static_cast<wxWindow*>(owner.GetPrintingList()),
          static_cast<wxWindow*>(owner.GetChangesList()),
          static_cast<wxWindow*>(owner.GetCopying()), static_cast<wxWindow*>(owner.GetPassword())})
        EXPECT_FALSE(control->IsEnabled());
    // -1028 is the complement of 1027 = 1024 + 2 + 1. The two lowest bits, which a PDF permission
    // value keeps at 0, and the assembly bit 1024 are clear, and the other bits are set. The value
    // is built although the controls are disabled.
    EXPECT_EQ(owner.BuildPermissions(), -1028);
    // The box clear: Finish passes with nothing typed.
    EXPECT_EQ(owner.Validate(), 0u);
    EXPECT_EQ(user.Validate(), 0u);
}

// The toolkit's own measure of each label and check box (its preferred size, the indicator
// included) fits in the control's box, inside the dialog and over no other control, and the longest
// texts keep every word (the texts as the strings table has them).
// Each text and check box of both dialogs in the language's strings.
void ExpectEveryTextInItsBox(SecuritySettingsDialog& dialog) {
    SCOPED_TRACE(dialog.GetTitle().utf8_string());
    std::vector<wxWindow*> controls;
    // Group boxes are left out because they surround other controls and would count as overlapping
    // them.
    for (wxWindow* child : dialog.GetChildren())
        if (dynamic_cast<wxStaticBox*>(child) == nullptr)
            controls.push_back(child);
    for (wxWindow* child : controls) {
        // Only labels and check boxes are measured, but lists and edit fields stay in the vector
        // so that a text growing into one of them is caught below.
        const bool text = dynamic_cast<wxStaticText*>(child) != nullptr ||
                          dynamic_cast<wxCheckBox*>(child) != nullptr;
        if (!text)
            continue;
        wxString shown = child->GetLabel();
        // A text broken into lines is put back on one line, so that a failure names the control
        // legibly.
        shown.Replace(wxS("\n"), wxS(" "));
        SCOPED_TRACE(shown.utf8_string());
        EXPECT_LE(child->GetBestSize().x, child->GetSize().x);
        EXPECT_LE(child->GetBestSize().y, child->GetSize().y);
        EXPECT_TRUE(wxRect(dialog.GetClientSize()).Contains(child->GetRect()));
        // Rectangles that merely touch do not intersect, so a text may end exactly where the next
        // control begins.
        for (wxWindow* other : controls)
            if (other != child)
                EXPECT_FALSE(child->GetRect().Intersects(other->GetRect()))
                    << other->GetLabel().utf8_string();
    }
}

// Wrapping puts a line break where a space stood. Turning each break back into a space lets a
// label be compared with its unbroken text, wherever the desktop's font made it wrap.
std::string Joined(wxWindow* control) {
    wxString text = control->GetLabel();
    text.Replace(wxS("\n"), wxS(" "));
    return text.utf8_string();
}

TEST(SecuritySettingsDialogs, EveryTextFitsItsBoxWholeInTheDesktopsFont) {
    for (const uint32_t language :
         {Localization::Language::English, Localization::Language::Spanish}) {
        SCOPED_TRACE(language);
        // The language is set before the dialogs are built, so that both their construction and
        // their initialisation load texts in it.
        Localization::SetLanguage(language);
        UserPasswordDialog user(nullptr, nullptr);
        user.InitDialog();
        OwnerPasswordDialog owner(nullptr, nullptr);
        owner.InitDialog();
        ExpectEveryTextInItsBox(user);
        ExpectEveryTextInItsBox(owner);
        // Spanish is checked for its layout alone; the exact words are compared in English.
        if (language != Localization::Language::English)
            continue;
        EXPECT_EQ(Joined(owner.GetBox()),
                  "Require a password to change security settings and access specific functions");
        // This label has no accessor, so it is found by its control id.
        EXPECT_EQ(Joined(owner.FindWindow(3451)),
                  "Create a new security setting or use an existing setting. Restrict the "
                  "permissions and specify any password to protect the permissions.");
    }
    // The language outlives this test's dialogs. Tests that run later compare English texts such
    // as "Change Password", so it is put back.
    Localization::SetLanguage(Localization::Language::English);
}

// Follows the box through on and off in both dialogs: ticking enables the fields, and unticking
// disables them again and drops what was typed, so a password cannot linger behind a cleared box.
TEST(SecuritySettingsDialogs, TheBoxTurnsTheFieldsOnAndClearingItEmptiesThem) {
    OwnerPasswordDialog owner(nullptr, nullptr);
    owner.InitDialog();
    Tick(owner.GetBox(), true);
    EXPECT_TRUE(owner.GetPassword()->IsEnabled());
    EXPECT_TRUE(owner.GetPrintingList()->IsEnabled());
    // Copying is ticked: the screen reader is ticked and held.
    EXPECT_FALSE(owner.GetScreenReader()->IsEnabled());
    owner.GetPassword()->SetValue("secret");
    owner.GetConfirmation()->SetValue("secret");
    Tick(owner.GetBox(), false);
    EXPECT_TRUE(owner.GetPassword()->GetValue().empty());
    EXPECT_TRUE(owner.GetConfirmation()->GetValue().empty());
    EXPECT_FALSE(owner.GetChangesList()->IsEnabled());

    UserPasswordDialog user(nullptr, nullptr);
    user.InitDialog();
    Tick(user.GetBox(), true);
    EXPECT_TRUE(user.GetAlgorithmList()->IsEnabled());
    EXPECT_TRUE(user.GetConfirmation()->IsEnabled());
    user.GetPassword()->SetValue("u1");
    Tick(user.GetBox(), false);
    EXPECT_TRUE(user.GetPassword()->GetValue().empty());
}

TEST(SecuritySettingsDialogs, CopyingHoldsTheScreenReaderTicked) {
    OwnerPasswordDialog owner(nullptr, nullptr);
    owner.InitDialog();
    Tick(owner.GetBox(), true);
    // Unticking copying frees the screen-reader box but leaves its tick, so the user has to clear
    // that one separately.
    Tick(owner.GetCopying(), false);
    EXPECT_TRUE(owner.GetScreenReader()->IsEnabled());
    EXPECT_TRUE(owner.GetScreenReader()->GetValue());
    // The tick is removed first, so that the next step proves that copying sets it again and does
    // not merely disable the box.
    Tick(owner.GetScreenReader(), false);
    Tick(owner.GetCopying(), true);
    EXPECT_TRUE(owner.GetScreenReader()->GetValue());
    EXPECT_FALSE(owner.GetScreenReader()->IsEnabled());
}

// Checks BuildPermissions and LoadPermissions against each other: the controls are set and the
// number compared, then a second dialog loads that number and must show the same controls.
TEST(SecuritySettingsDialogs, TheControlsGiveTheirPermissionsAndReadThemBack) {
    struct Case {
        int printing;
        int changes;
        bool copying;
        bool reader;
        int32_t p;
    };
    // A set bit allows something. -3900 is the complement of 3899, so of the low twelve bits only
    // 128, 64 and 4 remain, 4 being printing. -3392 has 512, the screen reader, in place of 4, and
    // -2880 has 1024, assembly. In the -1324 case copying and the screen reader both bring 512;
    // adding them would give 1024 and so allow assembly, while ORing keeps 512.
    const Case cases[] = {
        {1, 0, false, false, -3900},
        {2, 4, true, true, -1028},
        // Copying ORed, not added: the screen-reader bit once, assembly left clear.
        {2, 0, true, true, -1324},
        {0, 0, false, true, -3392},
        {0, 1, false, false, -2880},
    };
    for (const Case& c : cases) {
        OwnerPasswordDialog owner(nullptr, nullptr);
        owner.InitDialog();
        Tick(owner.GetBox(), true);
        // SetSelection sends no event, which is enough here because the number is compared
        // straight from the selections.
        owner.GetPrintingList()->SetSelection(c.printing);
        owner.GetChangesList()->SetSelection(c.changes);
        // Copying goes first because its rule changes the screen-reader box. When copying is on,
        // that box is already held ticked, so it is set by hand only when copying is off.
        Tick(owner.GetCopying(), c.copying);
        if (!c.copying)
            Tick(owner.GetScreenReader(), c.reader);
        EXPECT_EQ(owner.BuildPermissions(), c.p) << c.printing << " " << c.changes;

        OwnerPasswordDialog reread(nullptr, nullptr);
        reread.InitDialog();
        // Both boxes start ticked and loading never clears them. Without these two lines a case
        // with copying off, such as -3900, would read back as on.
        reread.GetCopying()->SetValue(false);
        reread.GetScreenReader()->SetValue(false);
        reread.LoadPermissions(c.p);
        EXPECT_EQ(reread.GetPrintingList()->GetSelection(), c.printing);
        EXPECT_EQ(reread.GetChangesList()->GetSelection(), c.changes);
        EXPECT_EQ(reread.GetCopying()->GetValue(), c.copying);
        EXPECT_EQ(reread.GetScreenReader()->GetValue(), c.reader);
    }
}

// Runs the same passwords through both dialogs. Their refusals differ only for an empty password,
// where each dialog has its own text: 3425 for the permissions password and 3424 for the open
// password.
TEST(SecuritySettingsDialogs, FinishRefusesAnEmptyOrUnconfirmedPassword) {
    struct Case {
        const char* password;
        const char* confirmation;
        uint32_t ownerRefusal;
        uint32_t userRefusal;
    };
    // Two empty fields match each other and are still refused. "Abc" against "abc" shows that case
    // counts, and "abc" against nothing is a mismatch, not an empty password. 0 means accepted.
    for (const Case& c : {Case{"", "", 3425, 3424}, Case{"Abc", "abc", 3426, 3426},
                          Case{"abc", "", 3426, 3426}, Case{"abc", "abc", 0, 0}}) {
        OwnerPasswordDialog owner(nullptr, nullptr);
        owner.InitDialog();
        // The box has to be ticked, since with it clear Validate passes empty fields, as the first
        // test shows.
        Tick(owner.GetBox(), true);
        owner.GetPassword()->SetValue(c.password);
        owner.GetConfirmation()->SetValue(c.confirmation);
        EXPECT_EQ(owner.Validate(), c.ownerRefusal) << c.password << "/" << c.confirmation;
        UserPasswordDialog user(nullptr, nullptr);
        user.InitDialog();
        Tick(user.GetBox(), true);
        user.GetPassword()->SetValue(c.password);
        user.GetConfirmation()->SetValue(c.confirmation);
        EXPECT_EQ(user.Validate(), c.userRefusal) << c.password << "/" << c.confirmation;
    }
}

}  // namespace
