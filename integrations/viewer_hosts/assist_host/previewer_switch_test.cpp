#include "integrations/viewer_hosts/assist_host/previewer_switch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/records/conversion_context.h"
#include "common/records/serialization.h"
#include "common/registry/registry.h"
#include "common/sessions/session_helpers.h"
#include "integrations/file_manager/peek_handler/peek_registration.h"
#include "integrations/viewer_hosts/assist_host/com_previewer_switcher.h"
#include "integrations/viewer_hosts/assist_host/previewer_switch_set.h"
#include "integrations/viewer_hosts/assist_host/previewers.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Common::AssistHost::PreviewerSwitcherContext;

constexpr char16_t kPdfKey[] = u".pdf\\shellex\\{8895b1c6-b41f-4c1c-a562-0d564250836f}";
// Has to equal the class id that OutlookPreviewer writes; kOther just has to differ from it, as
// Apply() keeps a replaced handler when it is not our own.
constexpr char16_t kOurs[] = u"{21B72AA4-EFEA-4B16-BCAD-C5604BD61FA4}";
constexpr char16_t kOther[] = u"{84F66100-FF7C-4FB4-B0C0-02CD7FB668FE}";
constexpr char16_t kMime[] = u"Software\\Classes\\Mime\\Database\\Content Type\\application/pdf";
constexpr char kHost[] = "/usr/lib/vorla-pdf/vorla-foxdocconvert";
constexpr char kPeekHost[] = "/usr/lib/vorla-pdf/vorla-peekhost";

// Keeps a missing value (nullopt) apart from an empty one (u""); the tests of Restore() depend on
// the difference.
std::optional<std::u16string> Read(HKEY root, std::u16string_view key, std::u16string_view value) {
    std::u16string text;
    if (!Registry::ReadString(root, key, value, text))
        return std::nullopt;
    return text;
}

// Reads the test user's own store. A switch writes to the console user's store, so the two agree
// while the test's user counts as the one at the console.
std::optional<uint32_t> State(std::u16string_view host) {
    uint32_t value = 0;
    if (!Registry::ReadDWORD(HKEY_CURRENT_USER, PreviewerSwitch::kStateKey, host, value))
        return std::nullopt;
    return value;
}

// A user's stores and a package manager that lists the files of a package file of the test's.
class PreviewerSwitchTest : public ::testing::Test {
protected:
    // The environment has to be set before a test makes its first switch, since the manifest's
    // path and the package query depend on it.
    PreviewerSwitchTest() {
        environment_.Set("XDG_CONFIG_HOME", (scratch_ / "config").string());
        environment_.Set("XDG_DATA_HOME", (scratch_ / "data").string());
        environment_.Set("HOME", (scratch_ / "home").string());
        const char* path = ::getenv("PATH");
        // The scratch folder goes first so that its dpkg-query is found before a real one; the
        // rest of PATH stays, as the script itself needs dirname and cat.
        environment_.Set("PATH", (scratch_ / "bin").string() + ":" + (path ? path : "/usr/bin"));
        // Answers "-L vorla-pdf" alone and exits with 2 on other arguments. It prints the list
        // file beside it, or fails with 1 when there is none, which is how Uninstall() makes the
        // package vanish.
        const fs::path query = scratch_.Write(
            "bin/dpkg-query",
            "#!/bin/sh\n[ \"$1\" = -L ] && [ \"$2\" = vorla-pdf ] || exit 2\n"
            "list=\"$(dirname \"$0\")/package-files\"\n"
            "[ -f \"$list\" ] || { echo \"package 'vorla-pdf' is not installed\" >&2; exit 1; }\n"
            "cat \"$list\"\n");
        // Without the execute permission the script could not be run from PATH.
        fs::permissions(query, fs::perms::owner_all);
        Install({kHost, kPeekHost, "/usr/lib/vorla-pdf"});
    }
    // The console override is static and would otherwise carry over into the next test of the
    // process.
    ~PreviewerSwitchTest() override { PreviewerSwitch::SetConsoleSessionForTesting(std::nullopt); }

    // Replaces the whole list, so a file left out counts as not installed from then on:
    // Install({kHost}) takes the preview handler's component away.
    void Install(const std::vector<std::string>& files) {
        std::string list;
        for (const std::string& file : files)
            list += file + "\n";
        scratch_.Write("bin/package-files", list);
    }
    void Uninstall() { fs::remove(scratch_ / "bin" / "package-files"); }
    void SetState(std::u16string_view host, uint32_t value) {
        ASSERT_TRUE(
            Registry::WriteDWORD(HKEY_CURRENT_USER, PreviewerSwitch::kStateKey, host, value));
    }
    // Spells out the folder below HOME and takes just the file name from the code under test, so a
    // manifest written to another folder is noticed.
    fs::path Manifest() const {
        return scratch_ / "home" / ".mozilla" / "native-messaging-hosts" /
               MozillaPreviewer::ManifestFile().filename();
    }

    // Declared before environment_, so it is destroyed after it and the folder outlives the
    // changed environment.
    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

// The state table for a host whose component is installed: what each flag does for each state.
TEST_F(PreviewerSwitchTest, TheStateTable) {
    struct Case {
        std::optional<uint32_t> state;
        bool on;
        bool changed;
        std::optional<std::u16string> handler;  // the ".pdf" preview handler afterwards
        std::optional<std::u16string> kept;
        uint32_t stateAfter;
    };
    // In the first row the missing state becomes 0, so on is due: kOther moves to the kept value
    // and ours takes its place. In the last row 7 makes off due, but nothing was kept, so
    // Restore() writes an empty handler.
    const Case cases[] = {
        {std::nullopt, true, true, kOurs, kOther, 0},
        {std::nullopt, false, false, kOther, std::nullopt, 0},
        {0, true, true, kOurs, kOther, 0},
        {0, false, false, kOther, std::nullopt, 0},
        {7, true, false, kOther, std::nullopt, 7},
        {7, false, true, u"", std::nullopt, 7},
    };
    for (const Case& c : cases) {
        // 99 stands for a missing state in the trace text; no row uses it as a state.
        SCOPED_TRACE(std::to_string(c.state.value_or(99)) + (c.on ? " on" : " off"));
        // The rows share one fixture, so the state and the kept value of the row before have to go
        // first.
        Registry::DeleteKeyTree(HKEY_CURRENT_USER, u"Software");
        Registry::DeleteKeyTree(HKEY_CLASSES_ROOT, u".pdf");
        ASSERT_TRUE(Registry::WriteString(HKEY_CLASSES_ROOT, kPdfKey, u"", kOther));
        if (c.state)
            SetState(u"Outlook", *c.state);
        OutlookPreviewer outlook;
        EXPECT_EQ(c.on ? outlook.SwitchOn() : outlook.SwitchOff(), c.changed);
        EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kPdfKey, u""), c.handler);
        EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kPdfKey, u"Vorla PDF"), c.kept);
        EXPECT_EQ(State(u"Outlook"), c.stateAfter);
    }
}

TEST_F(PreviewerSwitchTest, OnlyAnInstalledComponentSwitches) {
    ASSERT_TRUE(Registry::WriteString(HKEY_CLASSES_ROOT, kPdfKey, u"", kOther));
    // The package is still there but no longer lists the peek host, so just the Outlook component
    // is missing.
    Install({kHost});
    EXPECT_FALSE(OutlookPreviewer().SwitchOn());
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kPdfKey, u""), kOther);
    // SwitchOn() stops at the component check, before ReadState() could create the value.
    EXPECT_EQ(State(u"Outlook"), std::nullopt) << "the state is not even read";
    Uninstall();
    EXPECT_FALSE(MozillaPreviewer().SwitchOn());
    EXPECT_FALSE(fs::exists(Manifest()));
    // No component of the browser's viewer control is ever installed: both flags do nothing.
    Install({kHost, kPeekHost, "/usr/lib/vorla-pdf/vorla-viewctl"});
    IEPreviewer ie;
    EXPECT_FALSE(ie.IsComponentInstalled());
    EXPECT_FALSE(ie.SwitchOn());
    // With state 1 switching off would be due, so the missing component is what stops it here.
    SetState(u"IE", 1);
    EXPECT_FALSE(ie.SwitchOff());
    EXPECT_FALSE(Registry::KeyExists(HKEY_LOCAL_MACHINE, kMime));
    // The component code is compared exactly.
    EXPECT_TRUE(PreviewerSwitch::FindInstalledComponent(u"{1184ADE3-F145-48D0-9569-3406C0509706}"));
    EXPECT_FALSE(
        PreviewerSwitch::FindInstalledComponent(u"{1184ade3-f145-48d0-9569-3406c0509706}"));
}

TEST_F(PreviewerSwitchTest, TheHostNamesAreTheStateValuesNames) {
    EXPECT_EQ(IEPreviewer().HostName(), u"IE");
    // These first reads also create the values, which the checks for 0 below rely on.
    EXPECT_FALSE(IEPreviewer().ReadState());
    EXPECT_FALSE(MozillaPreviewer().ReadState());
    EXPECT_FALSE(OutlookPreviewer().ReadState());
    EXPECT_EQ(State(u"IE"), 0u);
    EXPECT_EQ(State(u"Mozilla"), 0u);
    EXPECT_EQ(State(u"Outlook"), 0u);
    SetState(u"IE", 3);
    EXPECT_TRUE(IEPreviewer().ReadState());
}

// The IE switch's own steps, which no installed component ever reaches here.
TEST_F(PreviewerSwitchTest, KeptValuesOfTheRegistrySwitches) {
    IEPreviewer ie;
    // Called directly, past the checks of SwitchOn(). The key holds no CLSID yet, so there is
    // nothing to keep.
    EXPECT_TRUE(ie.Apply());
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, kMime, u"CLSID"), u"{DF849CEE-E31E-4BE6-AB8A-673C5431E082}");
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, kMime, u"Vorla PDF"), std::nullopt);
    // Restore without a kept value leaves an empty one.
    EXPECT_TRUE(ie.Restore());
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, kMime, u"CLSID"), u"");
    // Now the full round trip: Apply() moves kOther to the kept value, Restore() writes it back
    // and deletes the kept one.
    ASSERT_TRUE(Registry::WriteString(HKEY_LOCAL_MACHINE, kMime, u"CLSID", kOther));
    EXPECT_TRUE(ie.Apply());
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, kMime, u"Vorla PDF"), kOther);
    EXPECT_TRUE(ie.Restore());
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, kMime, u"CLSID"), kOther);
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, kMime, u"Vorla PDF"), std::nullopt);
}

// The service never changes the state: a second switch on must not keep our own handler as
// the replaced one, or switching off would leave the viewer on.
TEST_F(PreviewerSwitchTest, OnOnOffPutsTheEarlierHandlerBack) {
    ASSERT_TRUE(Registry::WriteString(HKEY_CLASSES_ROOT, kPdfKey, u"", kOther));
    EXPECT_TRUE(OutlookPreviewer().SwitchOn());
    // Returns true again because the state is still 0. Apply() finds our own handler this time and
    // leaves the kept kOther alone.
    EXPECT_TRUE(OutlookPreviewer().SwitchOn());
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kPdfKey, u"Vorla PDF"), kOther);
    // Off is not due at state 0, and the switches do not write 1 themselves.
    SetState(u"Outlook", 1);
    EXPECT_TRUE(OutlookPreviewer().SwitchOff());
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kPdfKey, u""), kOther);
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kPdfKey, u"Vorla PDF"), std::nullopt);
}

// Another user at the console: the state cannot be read and counts as 1, logged.
TEST_F(PreviewerSwitchTest, AnotherUserAtTheConsole) {
    ASSERT_TRUE(Registry::WriteString(HKEY_CLASSES_ROOT, kPdfKey, u"", kOurs));
    ASSERT_TRUE(Registry::WriteString(HKEY_CLASSES_ROOT, kPdfKey, u"Vorla PDF", kOther));
    // Session 41 is an arbitrary number; the lookup below gives it a user id other than the test's
    // own.
    PreviewerSwitch::SetConsoleSessionForTesting(41);
    SessionHelpers::SetSessionUserLookupForTesting([](uint32_t session) -> std::optional<uid_t> {
        if (session == 41)
            return ::geteuid() + 1000;
        return std::nullopt;
    });
    EXPECT_TRUE(OutlookPreviewer().ReadState());
    EXPECT_EQ(State(u"Outlook"), std::nullopt) << "the other user's store is not ours to write";
    // State 1 means that on is not due, while the same state lets SwitchOff() below go on and put
    // kOther back.
    EXPECT_FALSE(OutlookPreviewer().SwitchOn());
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kPdfKey, u""), kOurs);
    EXPECT_TRUE(OutlookPreviewer().SwitchOff());
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kPdfKey, u""), kOther);
    // No user at the console at all, as the login manager says: the same.
    SessionHelpers::SetSessionUserLookupForTesting(
        [](uint32_t) -> std::optional<uid_t> { return std::nullopt; });
    // This time there is no user for the session, so ConsoleUserToken() throws before a profile is
    // opened.
    EXPECT_TRUE(OutlookPreviewer().ReadState());
    // The fixture's destructor resets the console session but not this lookup.
    SessionHelpers::SetSessionUserLookupForTesting(nullptr);
}

TEST_F(PreviewerSwitchTest, TheBrowsersManifestNamesTheInstalledHost) {
    MozillaPreviewer mozilla;
    EXPECT_TRUE(mozilla.SwitchOn());
    const std::string manifest = Core::Testing::ScratchFolder::Read(Manifest());
    // The path comes from the package's file list, through GetProductComponentPath().
    EXPECT_NE(manifest.find("\"path\": \"/usr/lib/vorla-pdf/vorla-foxdocconvert\""),
              std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find("\"type\": \"stdio\""), std::string::npos);
    // SwitchOn() above met a missing state and made it 0.
    EXPECT_FALSE(mozilla.SwitchOff()) << "state 0: off is not due";
    SetState(u"Mozilla", 1);
    EXPECT_TRUE(mozilla.SwitchOff());
    EXPECT_FALSE(fs::exists(Manifest()));
    // Nothing to remove: the deletion's failure is the result.
    EXPECT_FALSE(mozilla.SwitchOff());
    // Without the product nothing is written.
    SetState(u"Mozilla", 0);
    // State 0 makes on due again, but the host program is no longer listed, so its component
    // counts as missing.
    Install({kPeekHost});
    EXPECT_FALSE(mozilla.SwitchOn());
    EXPECT_FALSE(fs::exists(Manifest()));
    EXPECT_EQ(
        PreviewerSwitch::GetProductComponentPath(u"Vorla PDF", MozillaPreviewer::kComponentCode),
        u"");
    // The same product still has the peek host, so the empty path above is due to the component
    // and not to the product.
    EXPECT_EQ(
        PreviewerSwitch::GetProductComponentPath(u"Vorla PDF", OutlookPreviewer::kComponentCode),
        u"/usr/lib/vorla-pdf/vorla-peekhost");
    // The product name is compared whole; a leading part of it does not match.
    EXPECT_EQ(PreviewerSwitch::GetProductComponentPath(u"Vorla", OutlookPreviewer::kComponentCode),
              u"");
}

// The file managers' entries follow the ".pdf" handler that the switch sets.
TEST_F(PreviewerSwitchTest, TheEntriesFollowTheHandler) {
    ASSERT_TRUE(Registry::WriteString(HKEY_CLASSES_ROOT, kPdfKey, u"", kOther));
    // No switch on comes first, so the kOther that SwitchOff() puts back below must have been kept
    // by Register().
    ASSERT_TRUE(PeekRegistration("/opt/v/vorla-peekhost").Register());
    ASSERT_TRUE(fs::exists(PeekRegistration::ThumbnailerEntry()));
    SetState(u"Outlook", 1);
    EXPECT_TRUE(OutlookPreviewer().SwitchOff());
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kPdfKey, u""), kOther);
    // ".zad" stays ours, so the entries stay for it alone.
    EXPECT_EQ(PeekRegistration::TypesPreviewed(), std::vector<std::string>{"application/x-zad"});
    SetState(u"Outlook", 0);
    // The class is already registered, so Apply() does not register the packaged program over it.
    EXPECT_TRUE(OutlookPreviewer().SwitchOn());
    EXPECT_EQ(PeekRegistration::TypesPreviewed(),
              (std::vector<std::string>{"application/pdf", "application/x-zad"}));
    const std::string entry =
        Core::Testing::ScratchFolder::Read(PeekRegistration::ThumbnailerEntry());
    // UpdateEntries() takes the program from the class's registration, hence the /opt path and not
    // the packaged one.
    EXPECT_NE(entry.find("TryExec=/opt/v/vorla-peekhost"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/pdf;application/x-zad;"), std::string::npos);
}

// The request's record: any root name, the three items in order; anything else changes nothing.
TEST_F(PreviewerSwitchTest, TheSwitchersRecord) {
    // Wraps the items in an archive whose root element has the given name, so a row can vary the
    // name and the items separately.
    auto document = [](const std::u16string& root, const std::u16string& items) {
        return u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
               u"<!DOCTYPE boost_serialization>\n"
               u"<boost_serialization signature=\"serialization::archive\" version=\"7\">\n<" +
               root + u" class_id=\"0\" tracking_level=\"0\" version=\"0\">\n" + items + u"</" +
               root + u">\n</boost_serialization>\n";
    };
    // The two zero flags ask for off, which is not due at state 0, so just the Outlook host acts.
    const std::u16string outlookOn = u"<Mozilla>0</Mozilla><IE>0</IE><Outlook>1</Outlook>";
    struct Case {
        std::optional<std::u16string> text;
        bool switched;
    };
    const Case cases[] = {
        {document(u"val", outlookOn), true},
        {document(u"res", outlookOn), true},
        {document(u"anything", outlookOn), true},
        {document(u"val", u"<IE>0</IE><Mozilla>0</Mozilla><Outlook>1</Outlook>"), false},
        {document(u"val", u"<Mozilla>0</Mozilla><IE>0</IE><Outlok>1</Outlok>"), false},
        {document(u"val", u"<Mozilla>0</Mozilla><IE>0</IE>"), false},
        {u"<val>", false},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? std::string(c.text->begin(), c.text->end()) : "null");
        // Puts the handler back to kOther, or a row that should change nothing would still see
        // ours from the row before.
        ASSERT_TRUE(Registry::WriteString(HKEY_CLASSES_ROOT, kPdfKey, u"", kOther));
        CCOMPreviewerSwitcher switcher;
        // The result is 0 for unreadable and null records too, so the handler has to show whether
        // the request was carried out.
        EXPECT_EQ(switcher.Switch(c.text ? &*c.text : nullptr), 0);
        EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kPdfKey, u""), c.switched ? kOurs : kOther);
    }
    // The client's own record.
    ASSERT_TRUE(Registry::WriteString(HKEY_CLASSES_ROOT, kPdfKey, u"", kOther));
    const std::u16string record =
        Common::Serialization::ToXmlBstr(PreviewerSwitcherContext{true, false, true});
    CCOMPreviewerSwitcher switcher;
    EXPECT_EQ(switcher.Switch(&record), 0);
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kPdfKey, u""), kOurs);
    // The Mozilla flag is true in this record, unlike in the rows above, so the manifest is
    // written as well.
    EXPECT_TRUE(fs::exists(Manifest()));
}

// All three flags false: each host is switched off.
TEST_F(PreviewerSwitchTest, AllFalseSwitchesEachOff) {
    ASSERT_TRUE(Registry::WriteString(HKEY_CLASSES_ROOT, kPdfKey, u"", kOther));
    // Creates the three things to undo or leave alone: the manifest, our handler with kOther kept,
    // and no IE key, as that component is not installed.
    PreviewerSwitchSet().Switch({true, true, true});
    ASSERT_TRUE(fs::exists(Manifest()));
    // The request's flag alone is not enough: at state 0 the switches would refuse to go off.
    SetState(u"Mozilla", 1);
    SetState(u"IE", 1);
    SetState(u"Outlook", 1);
    PreviewerSwitchSet().Switch({false, false, false});
    EXPECT_FALSE(fs::exists(Manifest()));
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kPdfKey, u""), kOther);
    // The IE switch stops at its component check in both requests, so even state 1 leaves the key
    // absent.
    EXPECT_FALSE(Registry::KeyExists(HKEY_LOCAL_MACHINE, kMime));
}

}  // namespace
