// Faults a hand-kept pair of tables is prone to: a lost or doubled id, an untranslated text, a
// line break, paragraph mark, placeholder or accelerator lost in translation, a broken escape.
#include "common/localization/text_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/strings/string_helpers.h"

namespace Localization {
namespace {

// The texts that read the same in both languages.
const std::set<uint32_t> kSameInSpanish = {
    18,   19,   208,  300,  303,  511,  514,  622,   1375,  1398,  1399, 1400, 1401, 1909,
    1911, 2216, 2431, 2432, 2433, 2434, 2435, 2436,  2541,  2572,  2607, 2640, 2643, 2647,
    2679, 2680, 3420, 3421, 3422, 3423, 4610, 5325,  5455,  5549,  5587, 6044, 6045, 6616,
    6805, 6806, 6817, 6827, 6847, 6858, 6860, 6872,  6875,  6890,  7052, 7072, 7112, 7113,
    7114, 7115, 7116, 7300, 7302, 7303, 7304, 7305,  7306,  7307,  7308, 7309, 7310, 8048,
    8054, 8506, 8507, 8520, 8527, 8529, 9310, 10401, 60434, 60443, 60450};

// Command texts whose Spanish form is one line: caption and description are the whole text.
const std::set<uint32_t> kOneLineInSpanish = {
    500,  2403, 2409, 2414, 2417, 2418, 2425, 2430, 2545, 2546, 2547, 2548, 2556, 2557, 2560,
    2561, 2562, 2563, 2564, 2566, 2569, 2575, 2577, 2580, 2582, 2599, 2600, 3204, 3205, 9607};

constexpr uint32_t kMessageBarText = 6510;  // gains a line break in Spanish

std::string Utf8(std::u16string_view text) {
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
    return std::string(bytes.begin(), bytes.end());
}

std::size_t Count(std::u16string_view text, std::u16string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != text.npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::vector<std::string> Matches(std::u16string_view text, const std::regex& pattern) {
    const std::string utf8 = Utf8(text);
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(utf8.begin(), utf8.end(), pattern);
         it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

std::vector<std::string> Placeholders(std::u16string_view text) {
    static const std::regex pattern("%[sd]|%[12]%");
    return Matches(text, pattern);
}

// "&&" for a literal ampersand, "&" followed by anything else for a mark.
std::vector<std::string> Ampersands(std::u16string_view text) {
    static const std::regex pattern("&&|&");
    return Matches(text, pattern);
}

std::pair<std::size_t, std::size_t> OuterBlanks(std::u16string_view text) {
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == text.npos)
        return {text.size(), text.size()};
    return {first, text.size() - 1 - text.find_last_not_of(u' ')};
}

struct Pair {
    uint32_t id;
    std::u16string_view english;
    std::u16string_view spanish;
};

// The tables side by side, without the second entry of 5588.
std::vector<Pair> Pairs() {
    std::vector<Pair> pairs;
    const auto english = EnglishTexts();
    const auto spanish = SpanishTexts();
    for (std::size_t i = 0; i < english.size() && i < spanish.size(); ++i) {
        if (i > 0 && english[i].id == english[i - 1].id)
            continue;
        pairs.push_back({english[i].id, english[i].text, spanish[i].text});
    }
    return pairs;
}

TEST(TextTablesTest, BothHoldTheSameIdsAscendingEachOnceButTheSecond5588) {
    for (const auto table : {EnglishTexts(), SpanishTexts()}) {
        ASSERT_EQ(table.size(), 1117u);
        int duplicates = 0;
        for (std::size_t i = 1; i < table.size(); ++i) {
            if (table[i].id == table[i - 1].id) {
                EXPECT_EQ(table[i].id, 5588u);
                ++duplicates;
            } else {
                EXPECT_LT(table[i - 1].id, table[i].id) << "entry " << i;
            }
        }
        EXPECT_EQ(duplicates, 1);
        EXPECT_EQ(table.front().id, 13u);
        EXPECT_EQ(table.back().id, 65621u);
    }
    const auto english = EnglishTexts();
    const auto spanish = SpanishTexts();
    for (std::size_t i = 0; i < english.size(); ++i)
        EXPECT_EQ(english[i].id, spanish[i].id) << "entry " << i;
}

TEST(TextTablesTest, SecondEntryOf5588IsTheViewUpdate) {
    const auto english = EnglishTexts();
    const auto spanish = SpanishTexts();
    const auto at = std::find_if(english.begin(), english.end(),
                                 [](const TextEntry& entry) { return entry.id == 5588; });
    ASSERT_NE(at, english.end());
    const std::size_t i = at - english.begin();
    EXPECT_EQ(english[i].text, u"Play multimedia content");
    EXPECT_EQ(english[i + 1].text, u"Update the view");
    EXPECT_EQ(spanish[i].text, u"Reproducir contenido multimedia");
    EXPECT_EQ(spanish[i + 1].text, u"Actualizar la vista");
}

TEST(TextTablesTest, SpanishEqualsEnglishExactlyWhereListedAndDiffersEverywhereElse) {
    std::set<uint32_t> same;
    for (const Pair& pair : Pairs()) {
        if (pair.english == pair.spanish)
            same.insert(pair.id);
    }
    EXPECT_EQ(same, kSameInSpanish);
}

TEST(TextTablesTest, LineBreaksAndParagraphMarksStayButWhereSpanishIsOneLine) {
    for (const Pair& pair : Pairs()) {
        SCOPED_TRACE(pair.id);
        const std::size_t englishBreaks = Count(pair.english, u"\n");
        const std::size_t spanishBreaks = Count(pair.spanish, u"\n");
        if (kOneLineInSpanish.count(pair.id)) {
            EXPECT_GT(englishBreaks, 0u);
            EXPECT_EQ(spanishBreaks, 0u);
        } else if (pair.id == kMessageBarText) {
            EXPECT_EQ(englishBreaks, 0u);
            EXPECT_EQ(spanishBreaks, 1u);
        } else {
            EXPECT_EQ(englishBreaks, spanishBreaks);
        }
        EXPECT_EQ(Count(pair.english, u"\r\r"), Count(pair.spanish, u"\r\r"));
        EXPECT_EQ(Count(pair.english, u"\r"), 2 * Count(pair.english, u"\r\r"));
        EXPECT_EQ(Count(pair.spanish, u"\r"), 2 * Count(pair.spanish, u"\r\r"));
    }
}

TEST(TextTablesTest, CommandTextsKeepAnEmptyDescriptionOrCaption) {
    for (const Pair& pair : Pairs()) {
        if (kOneLineInSpanish.count(pair.id) || pair.id == kMessageBarText)
            continue;
        SCOPED_TRACE(pair.id);
        EXPECT_EQ(pair.english.starts_with(u'\n'), pair.spanish.starts_with(u'\n'));
        EXPECT_EQ(pair.english.ends_with(u'\n'), pair.spanish.ends_with(u'\n'));
    }
}

TEST(TextTablesTest, PlaceholdersStayInNumberAndOrderButTheDocumentNameOfThePasswordPrompts) {
    std::set<uint32_t> withPlaceholders;
    for (const Pair& pair : Pairs()) {
        SCOPED_TRACE(pair.id);
        const auto english = Placeholders(pair.english);
        if (!english.empty())
            withPlaceholders.insert(pair.id);
        if (pair.id == 3204 || pair.id == 3205) {
            EXPECT_EQ(english, std::vector<std::string>{"%s"});
            EXPECT_TRUE(Placeholders(pair.spanish).empty());
        } else {
            EXPECT_EQ(english, Placeholders(pair.spanish));
        }
    }
    const std::set<uint32_t> listed = {459,  513,  515,  3204, 3205, 4505, 5403, 5454, 5456,
                                       6105, 7012, 7302, 7303, 7304, 7306, 7307, 9112, 9790,
                                       9791, 60449};
    EXPECT_EQ(withPlaceholders, listed);
}

TEST(TextTablesTest, AcceleratorMarksAndLiteralAmpersandsStay) {
    for (const Pair& pair : Pairs()) {
        if (kOneLineInSpanish.count(pair.id))
            continue;
        EXPECT_EQ(Ampersands(pair.english), Ampersands(pair.spanish)) << pair.id;
    }
}

TEST(TextTablesTest, LeadingAndTrailingBlanksStay) {
    for (const Pair& pair : Pairs())
        EXPECT_EQ(OuterBlanks(pair.english), OuterBlanks(pair.spanish)) << pair.id;
    // The save progress texts are followed by a percentage.
    for (const Pair& pair : Pairs()) {
        if (pair.id >= 450 && pair.id <= 458) {
            EXPECT_TRUE(pair.spanish.ends_with(u' ')) << pair.id;
        }
    }
}

TEST(TextTablesTest, NoControlCharacterButLineBreaksNoBackslashNoLoneSurrogate) {
    for (const auto table : {EnglishTexts(), SpanishTexts()}) {
        for (const TextEntry& entry : table) {
            SCOPED_TRACE(entry.id);
            EXPECT_FALSE(entry.text.empty());
            const std::u16string_view text = entry.text;
            for (std::size_t i = 0; i < text.size(); ++i) {
                const char16_t c = text[i];
                EXPECT_TRUE(c >= 0x20 || c == u'\n' || c == u'\r') << "unit " << i;
                EXPECT_NE(c, u'\\');
                EXPECT_NE(c, 0x7F);
                if (c >= 0xD800 && c <= 0xDBFF) {
                    EXPECT_TRUE(i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                                text[i + 1] <= 0xDFFF);
                    ++i;
                } else {
                    EXPECT_FALSE(c >= 0xDC00 && c <= 0xDFFF) << "unit " << i;
                }
            }
        }
    }
}

// Texts whose characters a careless conversion of the list would spoil: quotes inside a text,
// curly quotes and ellipses, non-Latin script, blanks at either end, leading line breaks.
TEST(TextTablesTest, EnglishTextsAreTheListsCharacters) {
    const std::pair<uint32_t, std::u16string_view> cases[] = {
        {13, u"File:"},
        {42, u" of "},
        {244, u"Don\u2019t show this message again"},
        {459, u"Document \"%s\" saving"},
        {2202, u"&Create && Convert"},
        {2310, u"Enter the text you are searching for.\n"},
        {2356, u"\nSend To"},
        {2359,
         u"Click the button to rotate the pages or the document counterclockwise.\r\rEvery "
         u"click rotates the document to the left by 90\u00B0.\nLeft"},
        {2436, u"\u65E5\u672C\u8A9E"},
        {8064, u"     Company Name"},
        {9109, u"The page side measurement must be between 0,041667\" and 200\"."},
        {9906, u"Click \u201CContinue\u201D to check for updates online"},
        {57665, u"E&xit\nExit"},
        {65621,
         u"Submit failed.\n\nMost likely causes:\n \u2022 You are not connected to the "
         u"Internet.\n \u2022 The website is encountering problems.\n \u2022 There might "
         u"be a error in the address."},
    };
    const auto english = EnglishTexts();
    for (const auto& [id, text] : cases) {
        const auto at = std::find_if(english.begin(), english.end(),
                                     [id](const TextEntry& entry) { return entry.id == id; });
        ASSERT_NE(at, english.end()) << id;
        EXPECT_EQ(at->text, text) << id;
    }
}

TEST(TextTablesTest, SpanishTableServesLanguageThreeOnly) {
    EXPECT_EQ(TextTable(3).data(), SpanishTexts().data());
    for (uint32_t language : {0u, 1u, 2u, 4u, 5u, 6u, 0xFFFFFFFFu})
        EXPECT_EQ(TextTable(language).data(), EnglishTexts().data()) << language;
}

}  // namespace
}  // namespace Localization
