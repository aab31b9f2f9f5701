// The lookups by id in both languages, and the UI language: how it is read, stored and changed,
// whom a change tells and in which order, and lookups on other threads while it changes.
#include "common/localization/localization.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "common/localization/language_setting.h"
#include "common/localization/text_format.h"
#include "common/localization/text_tables.h"
#include "common/registry/registry.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace Localization {
namespace {

namespace fs = std::filesystem;

// Every test starts in English with a settings folder of its own.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment_.Set("XDG_CONFIG_HOME", scratch_.Path().string());
        ReadLanguage();
        ASSERT_EQ(GetLanguage(), Language::English);
    }
    void TearDown() override { SetLanguage(Language::English); }

    // The file that keeps the current user's settings, wherever the store puts it.
    std::vector<fs::path> SettingsFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(scratch_.Path()))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        return files;
    }

    // A file where the store wants its folder, in a folder without write access: neither a
    // user nor the superuser can store anything there.
    void MakeSettingsUnwritable() {
        const fs::path config = scratch_ / "read-only";
        fs::create_directories(config);
        std::ofstream(config / "Vorla") << "not a folder";
        fs::permissions(config, fs::perms::owner_read | fs::perms::owner_exec);
        environment_.Set("XDG_CONFIG_HOME", config.string());
    }

    static void Store(uint32_t value) {
        ASSERT_TRUE(Registry::WriteDWORD(HKEY_CURRENT_USER, kLanguageSettingsKey,
                                         kLanguageValueName, value));
    }

    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

TEST_F(LocalizationTest, UnknownIdIsEmptyFromEveryLookup) {
    for (uint32_t language : {Language::English, Language::Spanish}) {
        SetLanguage(language);
        for (uint32_t id : {9503u, 0u, 12u, 65622u, 0xFFFFFFFFu}) {
            EXPECT_EQ(LoadText(id), u"") << id;
            EXPECT_EQ(LoadTextCaption(id), u"") << id;
            EXPECT_EQ(LoadTextDescription(id), u"") << id;
        }
    }
}

struct SplitCase {
    uint32_t language;
    uint32_t id;
    std::u16string caption;
    std::u16string description;
};

TEST_F(LocalizationTest, CaptionAndDescriptionSplitAtTheFirstLineFeedOnly) {
    const SplitCase cases[] = {
        {Language::English, 2356, u"Send To", u""},
        {Language::English, 2310, u"", u"Enter the text you are searching for."},
        {Language::English, 2363, u"Check for Updates",
         u"Check for the updates available for your application on our server."},
        {Language::English, 2403, u"Properties",
         u"Click the button to see or edit document properties."},
        {Language::Spanish, 2403, u"Características", u"Características"},
        {Language::Spanish, 2409, u"Soporte", u"Soporte"},
        {Language::Spanish, 2430, u"Español", u"Español"},
        {Language::Spanish, 2356, u"Enviar a", u""},
        {Language::English, 2615, u" Set Calculation Order",
         u"Set the order in which field calculations occur in the document. "},
        // A text without a line feed is its own caption and description.
        {Language::English, 13, u"File:", u"File:"},
        // Only the first line feed splits; the caption keeps the others.
        {Language::English, 27,
         u"\nNote: You do not need to uninstall your\nprevious version before "
         u"you install this one.",
         u"A new version is available for download."},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.id);
        SetLanguage(c.language);
        EXPECT_EQ(LoadTextCaption(c.id), c.caption);
        EXPECT_EQ(LoadTextDescription(c.id), c.description);
    }
}

TEST_F(LocalizationTest, ParagraphMarksStayInTheDescription) {
    for (uint32_t language : {Language::English, Language::Spanish}) {
        SetLanguage(language);
        const std::u16string description = LoadTextDescription(57636);
        EXPECT_NE(description.find(u"\r\r"), description.npos);
        EXPECT_EQ(description.find(u'\n'), description.npos);
        EXPECT_EQ(LoadText(57636), description + u"\n" + LoadTextCaption(57636));
    }
    SetLanguage(Language::English);
    EXPECT_EQ(LoadTextCaption(57636), u"Find");
    EXPECT_TRUE(LoadTextDescription(57636).starts_with(u"Find the specified text.\r\rClick"));
}

TEST_F(LocalizationTest, FirstEntryOfAnIdWins) {
    EXPECT_EQ(LoadText(5588), u"Play multimedia content");
    SetLanguage(Language::Spanish);
    EXPECT_EQ(LoadText(5588), u"Reproducir contenido multimedia");
}

TEST_F(LocalizationTest, EveryIdOfTheTablesResolvesInBothLanguages) {
    for (uint32_t language : {Language::English, Language::Spanish}) {
        SetLanguage(language);
        for (const TextEntry& entry : TextTable(language))
            ASSERT_FALSE(LoadText(entry.id).empty()) << entry.id;
    }
}

TEST_F(LocalizationTest, LookedUpTextsFillTheirPlaceholdersInBothLanguages) {
    struct Case {
        uint32_t language;
        uint32_t id;
        std::u16string expected;
    };
    const Case cases[] = {
        {Language::English, 459, u"Document \"a.pdf\" saving"},
        {Language::Spanish, 459, u"Guardando el documento \"a.pdf\""},
        {Language::English, 60449, u"Compare-[a.pdf] and [b.pdf]"},
        {Language::Spanish, 60449, u"Comparación-[a.pdf] y [b.pdf]"},
        {Language::English, 3204,
         u"Document \"a.pdf\" is protected.\nPlease enter a Document Open Password"},
        {Language::Spanish, 3204,
         u"El documento está protegido. Escriba la contraseña de apertura del documento"},
        {Language::Spanish, 3205,
         u"El documento está protegido. Escriba la contraseña de propietario del documento"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SetLanguage(c.language);
        EXPECT_EQ(FormatText(LoadText(c.id), {u"a.pdf", u"b.pdf"}), c.expected);
    }
    SetLanguage(Language::Spanish);
    EXPECT_EQ(FormatText(LoadText(6105), {300, 150}),
              u"La resolución actual de la imagen es de 300x150 puntos (píxeles) por pulgada.");
}

TEST_F(LocalizationTest, StoredLanguageOutOfRangeReadsAsEnglish) {
    for (uint32_t stored : {6u, 7u, 0xFFFFFFFFu}) {
        Store(stored);
        ReadLanguage();
        EXPECT_EQ(GetLanguage(), Language::English) << stored;
        EXPECT_EQ(GetLanguageValue(), Language(Language::English));
    }
}

TEST_F(LocalizationTest, StoredLanguageChoosesTextsAndFont) {
    struct Case {
        uint32_t stored;
        std::u16string caption2403;
        std::u16string font;
    };
    const Case cases[] = {
        {0, u"Properties", u"Tahoma"}, {1, u"Properties", u"Tahoma"},
        {2, u"Properties", u"Tahoma"}, {3, u"Características", u"Tahoma"},
        {4, u"Properties", u"Tahoma"}, {5, u"Properties", u"MS Mincho"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Store(c.stored);
        ReadLanguage();
        EXPECT_EQ(GetLanguage(), c.stored);
        EXPECT_EQ(LoadTextCaption(2403), c.caption2403);
        EXPECT_EQ(GetUIFontName(), c.font);
    }
}

TEST_F(LocalizationTest, MissingOrDamagedStoredLanguageReadsAsEnglish) {
    ReadLanguage();
    EXPECT_EQ(GetLanguage(), Language::English);
    // A value too long for a DWORD is not a language.
    const uint8_t bytes[8] = {3, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(Registry::WriteBinary(HKEY_CURRENT_USER, kLanguageSettingsKey, kLanguageValueName,
                                      bytes, sizeof bytes));
    ReadLanguage();
    EXPECT_EQ(GetLanguage(), Language::English);
}

TEST_F(LocalizationTest, LanguageValueClampsOnlyAboveJapanese) {
    EXPECT_EQ(Language(5).Code(), 5u);
    EXPECT_EQ(Language(6).Code(), 0u);
    EXPECT_EQ(Language(0xFFFFFFFF).Code(), 0u);
    Language copy(Language::Italian);
    copy = Language(Language::German);
    EXPECT_EQ(copy.Code(), Language::German);
}

TEST_F(LocalizationTest, SetLanguageStoresTheNewValueAndNotAnUnchangedOne) {
    int raised = 0;
    boost::signals2::connection connection = ConnectLanguageChanged([&raised] { ++raised; });
    SetLanguage(Language::English);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(SettingsFiles().empty());  // nothing written at all

    SetLanguage(Language::Spanish);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(ReadStoredLanguage(), Language::Spanish);
    const std::vector<fs::path> files = SettingsFiles();
    ASSERT_FALSE(files.empty());
    std::vector<fs::file_time_type> times;
    for (const fs::path& file : files)
        times.push_back(fs::last_write_time(file));

    SetLanguage(Language::Spanish);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(SettingsFiles(), files);
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(fs::last_write_time(files[i]), times[i]) << files[i];

    // Not range-checked: the value is kept as given and shows the English texts.
    SetLanguage(9);
    EXPECT_EQ(GetLanguage(), 9u);
    EXPECT_EQ(ReadStoredLanguage(), 9u);
    EXPECT_EQ(LoadTextCaption(2403), u"Properties");
    connection.disconnect();
}

TEST_F(LocalizationTest, HandlersRunInConnectionOrderAndSeeTheNewLanguage) {
    std::vector<std::pair<int, std::u16string>> calls;
    boost::signals2::connection first =
        ConnectLanguageChanged([&calls] { calls.emplace_back(1, LoadTextCaption(2403)); });
    boost::signals2::connection second =
        ConnectLanguageChanged([&calls] { calls.emplace_back(2, LoadTextCaption(2403)); });
    SetLanguage(Language::Spanish);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(1, std::u16string(u"Características")));
    EXPECT_EQ(calls[1], std::make_pair(2, std::u16string(u"Características")));

    // Raising alone runs them again without a change of language.
    RaiseLanguageChanged();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].first, 1);
    EXPECT_EQ(calls[3].first, 2);
    EXPECT_EQ(GetLanguage(), Language::Spanish);
    first.disconnect();
    second.disconnect();
}

TEST_F(LocalizationTest, HandlerStaysConnectedWhenItsConnectionIsDropped) {
    // The handler outlives this test; it only counts into a counter that does too.
    static std::atomic<int> runs{0};
    {
        boost::signals2::connection dropped = ConnectLanguageChanged([] { ++runs; });
    }
    const int before = runs;
    RaiseLanguageChanged();
    EXPECT_EQ(runs, before + 1);
}

TEST_F(LocalizationTest, UnwritableSettingsStillSwitchTheTexts) {
    MakeSettingsUnwritable();
    int raised = 0;
    boost::signals2::connection connection = ConnectLanguageChanged([&raised] { ++raised; });
    EXPECT_NO_THROW(SetLanguage(Language::Spanish));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(GetLanguage(), Language::Spanish);
    EXPECT_EQ(LoadTextCaption(2403), u"Características");
    EXPECT_EQ(ReadStoredLanguage(), 0u);
    connection.disconnect();
}

TEST_F(LocalizationTest, LookupsOnOtherThreadsGetWholeTextsWhileTheLanguageSwitches) {
    const std::set<std::u16string> english = {LoadText(2314), LoadText(57636), LoadText(65621)};
    SetLanguage(Language::Spanish);
    const std::set<std::u16string> spanish = {LoadText(2314), LoadText(57636), LoadText(65621)};
    SetLanguage(Language::English);
    // Switching is what is tested, not storing.
    MakeSettingsUnwritable();

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!stop) {
                for (uint32_t id : {2314u, 57636u, 65621u}) {
                    const std::u16string text = LoadText(id);
                    if (!spanish.count(text) && !english.count(text))
                        ++wrong;
                }
            }
        });
    }
    for (int i = 0; i < 2000; ++i)
        SetLanguage(i % 2 == 0 ? Language::Spanish : Language::English);
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace Localization
