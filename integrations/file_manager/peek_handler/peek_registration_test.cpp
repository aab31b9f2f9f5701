/*
 * Checks what registering and unregistering leave in the registry and in the two desktop files.
 * The fixture points the config and data folders into a scratch folder, so the tests work on a
 * store and entries of their own. One test runs a table of earlier handlers and repeated calls,
 * one compares the class and host keys with ids written out here, and one parses the entries back
 * into command words.
 */
#include "integrations/file_manager/peek_handler/peek_registration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/file_association/desktop_entry.h"
#include "common/registry/registry.h"
#include "integrations/file_manager/peek_handler/peek_handler.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Keys = PeekRegistration;

constexpr char16_t kOther[] = u"{84F66100-FF7C-4FB4-B0C0-02CD7FB668FE}";
// Written out instead of taken from PeekHandler, so a changed id there fails the tests.
constexpr char16_t kOurs[] = u"{21B72AA4-EFEA-4B16-BCAD-C5604BD61FA4}";

// A key of the thumbnailer entry's one group, as the thumbnail services read it.
std::optional<std::string> ThumbnailerKey(const fs::path& file, const std::string& key) {
    std::istringstream lines(Core::Testing::ScratchFolder::Read(file));
    std::string line;
    if (!std::getline(lines, line) || line != "[Thumbnailer Entry]")
        return std::nullopt;
    while (std::getline(lines, line)) {
        // The match starts at the line's first character and includes the equals sign, so asking
        // for Exec passes over the TryExec line that comes before it. The text after the sign is
        // returned raw, without undoing escapes.
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return std::nullopt;
}

// An absent value gives nullopt and an empty one an empty string; the table of cases below needs
// the two kept apart.
std::optional<std::u16string> Read(std::u16string_view key, std::u16string_view value) {
    std::u16string text;
    if (!Registry::ReadString(HKEY_CLASSES_ROOT, key, value, text))
        return std::nullopt;
    return text;
}

class PeekRegistrationTest : public ::testing::Test {
protected:
    // The data folder is looked up at each call and registration_ stores just its path, so setting
    // the variables here, after the members exist, is early enough.
    PeekRegistrationTest() {
        environment_.Set("XDG_CONFIG_HOME", (scratch_ / "config").string());
        environment_.Set("XDG_DATA_HOME", (scratch_ / "data").string());
    }

    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
    // The program need not exist, as just its path is written. The blank in its folder makes the
    // quoting of Exec matter.
    PeekRegistration registration_{"/opt/vorla dir/vorla-peekhost"};
};

// What a file type had before, and what registering (once or twice) and unregistering
// (once or twice) leave of it.
TEST_F(PeekRegistrationTest, KeptHandlersAndOurEntries) {
    struct Case {
        const char* name;
        std::optional<std::u16string> before;  // both types' handler before
        int registrations;
        int unregistrations;
        // After the registrations.
        std::optional<std::u16string> keptAfterRegistering;
        // After the unregistrations.
        std::optional<std::u16string> defaultAtEnd;
    };
    // With no handler before, unregistering has nothing to put back, so our id stays as the
    // default value; TypesPreviewed still comes back empty because the class key is gone.
    const Case cases[] = {
        {"none before", std::nullopt, 1, 1, std::nullopt, std::u16string(kOurs)},
        {"another before", std::u16string(kOther), 1, 1, std::u16string(kOther),
         std::u16string(kOther)},
        {"another before, registered twice", std::u16string(kOther), 2, 1, std::u16string(kOther),
         std::u16string(kOther)},
        {"another before, unregistered twice", std::u16string(kOther), 1, 2, std::u16string(kOther),
         std::u16string(kOther)},
        {"none before, registered twice", std::nullopt, 2, 1, std::nullopt, std::u16string(kOurs)},
        // An empty text is a value all the same: kept and put back.
        {"an empty value before", std::u16string(), 1, 1, std::u16string(), std::u16string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left. After the fourth case kOther is still the default
        // value, and without this the fifth would save it although it expects nothing kept.
        fs::remove_all(scratch_ / "config");
        fs::remove_all(scratch_ / "data");
        for (const char16_t* key : {Keys::kPdfKey, Keys::kZadKey}) {
            if (c.before)
                ASSERT_TRUE(Registry::WriteString(HKEY_CLASSES_ROOT, key, u"", *c.before));
        }
        // A second call finds our own id as the handler and skips the saving, so kOther stays the
        // kept value.
        for (int i = 0; i < c.registrations; ++i)
            EXPECT_TRUE(registration_.Register());
        EXPECT_EQ(Read(Keys::kPdfKey, u""), std::u16string(kOurs));
        EXPECT_EQ(Read(Keys::kZadKey, u""), std::u16string(kOurs));
        EXPECT_EQ(Read(Keys::kPdfKey, u"Vorla PDF"), c.keptAfterRegistering);
        EXPECT_EQ(Read(Keys::kZadKey, u"Vorla PDFZAD"), c.keptAfterRegistering);
        EXPECT_EQ(PeekRegistration::TypesPreviewed(),
                  (std::vector<std::string>{"application/pdf", "application/x-zad"}));
        EXPECT_TRUE(fs::exists(PeekRegistration::ThumbnailerEntry()));
        EXPECT_TRUE(fs::exists(PeekRegistration::DesktopEntry()));

        // On a second call the trees and kept values are already gone; it still has to report
        // success and leave the restored handler alone.
        for (int i = 0; i < c.unregistrations; ++i)
            EXPECT_TRUE(registration_.Unregister());
        EXPECT_EQ(Read(Keys::kPdfKey, u""), c.defaultAtEnd);
        EXPECT_EQ(Read(Keys::kZadKey, u""), c.defaultAtEnd);
        EXPECT_EQ(Read(Keys::kPdfKey, u"Vorla PDF"), std::nullopt);
        EXPECT_EQ(Read(Keys::kZadKey, u"Vorla PDFZAD"), std::nullopt);
        EXPECT_FALSE(Registry::KeyExists(HKEY_CLASSES_ROOT, Keys::kClassKey));
        // Our class is gone: nothing starts the program any more.
        EXPECT_TRUE(PeekRegistration::TypesPreviewed().empty());
        EXPECT_FALSE(fs::exists(PeekRegistration::ThumbnailerEntry()));
        EXPECT_FALSE(fs::exists(PeekRegistration::DesktopEntry()));
    }
}

TEST_F(PeekRegistrationTest, TheClassAndHostIdentities) {
    ASSERT_TRUE(registration_.Register());
    const std::u16string clsid = u"CLSID\\{21B72AA4-EFEA-4B16-BCAD-C5604BD61FA4}";
    EXPECT_EQ(Read(clsid, u""), u"PeekHandler Class");
    EXPECT_EQ(Read(clsid, u"AppID"), u"{45D36687-8E1B-44E4-873A-C0E37EE8B47A}");
    EXPECT_EQ(Read(clsid, u"DisplayName"), u"Vorla PDF Previewer");
    // Starts at 7 so that the 0 expected below has to come from the store.
    uint32_t isolation = 7;
    EXPECT_TRUE(
        Registry::ReadDWORD(HKEY_CLASSES_ROOT, clsid, u"DisableLowILProcessIsolation", isolation));
    EXPECT_EQ(isolation, 0u);
    EXPECT_EQ(Read(clsid + u"\\InprocServer32", u""), u"/opt/vorla dir/vorla-peekhost");
    EXPECT_EQ(Read(clsid + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
    EXPECT_EQ(Read(u"VorlaPeekHandler.PeekHandler\\CurVer", u""),
              u"VorlaPeekHandler.PeekHandler.1");
    // The AppID value read from the class above leads to this key, whose surrogate is the same
    // program that InprocServer32 names.
    EXPECT_EQ(Read(u"AppID\\{45D36687-8E1B-44E4-873A-C0E37EE8B47A}", u"DllSurrogate"),
              u"/opt/vorla dir/vorla-peekhost");
    EXPECT_EQ(Read(u"AppID\\PeekHost.EXE", u"AppID"), u"{45D36687-8E1B-44E4-873A-C0E37EE8B47A}");
    EXPECT_EQ(Read(u"CLSID\\{11FEAC50-870A-48FF-ACAB-0AF6B902A3E4}", u""),
              u"PreviewerFactory Class");
    EXPECT_EQ(Read(u"CLSID\\{EED31468-9192-465F-9380-CA07F6DFDEEA}\\LocalServer32", u""),
              u"/opt/vorla dir/vorla-peekhost");
    // Read looks in HKEY_CLASSES_ROOT alone, so this value under HKEY_LOCAL_MACHINE is fetched
    // directly.
    std::u16string listed;
    EXPECT_TRUE(Registry::ReadString(
        HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion\\PreviewHandlers", kOurs,
        listed));
    EXPECT_EQ(listed, u"Vorla PDF Previewer");

    ASSERT_TRUE(registration_.Unregister());
    for (const char16_t* key :
         {u"CLSID\\{21B72AA4-EFEA-4B16-BCAD-C5604BD61FA4}", u"VorlaPeekHandler.PeekHandler",
          u"VorlaPeekHandler.PeekHandler.1", u"AppID\\{45D36687-8E1B-44E4-873A-C0E37EE8B47A}",
          u"AppID\\PeekHost.EXE", u"CLSID\\{11FEAC50-870A-48FF-ACAB-0AF6B902A3E4}",
          u"CLSID\\{EED31468-9192-465F-9380-CA07F6DFDEEA}"})
        EXPECT_FALSE(Registry::KeyExists(HKEY_CLASSES_ROOT, key)) << std::string(key, key + 6);
    EXPECT_FALSE(Registry::ValueExists(
        HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion\\PreviewHandlers",
        kOurs));
}

// The entries as a thumbnail service and a file manager read them: the program with a blank in
// its folder quoted, the thumbnail call's field codes in place, and only the types that name us.
TEST_F(PeekRegistrationTest, TheEntriesStartTheProgram) {
    // Gives .zad another program's handler and leaves .pdf without one. Registering takes over
    // both, which is why both types appear in MimeType below.
    ASSERT_TRUE(Registry::WriteString(HKEY_CLASSES_ROOT, Keys::kZadKey, u"", kOther));
    // Another program's thumbnailer stays as it is.
    const std::string theirText =
        "[Thumbnailer Entry]\nExec=other %u %o\nMimeType=application/pdf;\n";
    // Lies in the same folder as our entry, so it shows that just our own file name is written and
    // removed.
    const fs::path theirs = scratch_.Write("data/thumbnailers/other.thumbnailer", theirText);
    ASSERT_TRUE(registration_.Register());

    const fs::path thumbnailer = PeekRegistration::ThumbnailerEntry();
    EXPECT_EQ(thumbnailer, scratch_ / "data" / "thumbnailers" / "vorla-pdf.thumbnailer");
    const std::optional<std::string> exec = ThumbnailerKey(thumbnailer, "Exec");
    ASSERT_TRUE(exec);
    // Splitting undoes the quoting: the path with its blank has to come back as one word, with the
    // four arguments after it.
    const auto words = Platform::DesktopEntry::SplitExec(*exec);
    ASSERT_TRUE(words);
    EXPECT_EQ(*words,
              (std::vector<std::string>{"/opt/vorla dir/vorla-peekhost", "-s", "%s", "%i", "%o"}));
    EXPECT_EQ(ThumbnailerKey(thumbnailer, "TryExec"), "/opt/vorla dir/vorla-peekhost");
    EXPECT_EQ(ThumbnailerKey(thumbnailer, "MimeType"), "application/pdf;application/x-zad;");

    const fs::path desktop = PeekRegistration::DesktopEntry();
    EXPECT_EQ(desktop, scratch_ / "data" / "applications" / "vorla-pdf-preview.desktop");
    EXPECT_EQ(Platform::DesktopEntry::ReadKey(desktop, "Name"), "Vorla PDF Previewer");
    const auto open = Platform::DesktopEntry::SplitExec(
        Platform::DesktopEntry::ReadKey(desktop, "Exec").value_or(""));
    ASSERT_TRUE(open);
    EXPECT_EQ(*open, (std::vector<std::string>{"/opt/vorla dir/vorla-peekhost", "%u"}));

    // The ".zad" handler kept from before comes back, and the entries go with our class.
    ASSERT_TRUE(registration_.Unregister());
    EXPECT_EQ(Read(Keys::kZadKey, u""), std::u16string(kOther));
    EXPECT_FALSE(fs::exists(thumbnailer));
    // Compared as whole text, so a rewrite of the other entry would show as well as its removal.
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(theirs), theirText);
}

}  // namespace
