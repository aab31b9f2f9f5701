/*
 * Checks the reading of /Encoding entries by parsing small pieces of PDF syntax and comparing
 * whole maps or exact error messages. Kind supplies the hooks a font kind would, and its
 * completion hook leaves a mark at code 1, so an expected map also shows whether that hook ran.
 * Load joins the parsed text, an in-memory file for references and the hooks, while With derives
 * expected maps from the predefined tables.
 */
#include "engine/fonts/encoding_dictionary.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/render/colour/test_resource_context.h"

namespace Core {
namespace {

using Testing::ObjectText;

// The hooks of a kind: `knowsMacExpert` picks the names it knows; the standard base is
// StandardEncoding; the base hook adds a marker so that tests see when it ran.
struct Kind {
    bool knowsMacExpert = true;
    int completed = 0;

    // The first two hooks capture this, so the Kind must outlive the hooks it returns.
    EncodingHooks Hooks() {
        return {
            [this](std::string_view name) -> const EncodingMap& {
                // The hook returns a reference, so the empty table has to outlive the call, which
                // a static does.
                static const EncodingMap empty;
                const EncodingMap* found =
                    EncodingDictionary::FindNamedEncoding(name, knowsMacExpert);
                return found != nullptr ? *found : empty;
            },
            [this](EncodingMap& base) {
                ++completed;
                base[1] = "completed";
            },
            [] { return StandardEncodings::Standard(); },
        };
    }
};

EncodingMap Load(std::string_view text, Kind& kind, Testing::MemoryFile& file) {
    auto entry = ObjectText::Parse(text);
    return EncodingDictionary::LoadEncodingEntry(*entry, file, kind.Hooks());
}

// The base is taken by value, so a predefined table passed in is copied and stays intact for the
// other cases.
EncodingMap With(EncodingMap base, std::initializer_list<std::pair<int, const char*>> changes) {
    for (const auto& [code, name] : changes)
        base[static_cast<uint8_t>(code)] = name;
    return base;
}

TEST(EncodingDictionary, DifferencesRuns) {
    struct Case {
        const char* differences;
        EncodingMap expected;
    };
    // 300 is 256 + 44, so its name lands on code 44. A repeated code keeps its last name, and a
    // code with no name after it leaves no entry.
    const Case cases[] = {
        {"[255 /a /b]", {{255, "a"}, {0, "b"}}},
        {"[10 20 /x]", {{20, "x"}}},
        {"[65 /A 65 /Z]", {{65, "Z"}}},
        {"[65 /A 66]", {{65, "A"}}},
        {"[65]", {}},
        {"[]", {}},
        {"[300 /comma -1 /last]", {{44, "comma"}, {255, "last"}}},
        {"[32 /space /exclam 100 /d]", {{32, "space"}, {33, "exclam"}, {100, "d"}}},
        {"[4294967361 /A]", {{65, "A"}}},  // only the low 8 bits count, beyond 32 bits too
    };
    Testing::MemoryFile file;
    for (const Case& c : cases) {
        auto array = ObjectText::Parse(c.differences);
        EXPECT_EQ(EncodingDictionary::ParseDifferences(static_cast<PDFObjectArray&>(*array), file),
                  c.expected)
            << c.differences;
    }
}

TEST(EncodingDictionary, DifferencesFollowReferences) {
    Testing::MemoryFile file;
    // With both references followed the array reads [66 /A /Bee]: the referenced name continues
    // the run at 67 instead of ending it.
    file.Put(7, "66");
    file.Put(8, "/Bee");
    auto array = ObjectText::Parse("[7 0 R /A 8 0 R]");
    EXPECT_EQ(EncodingDictionary::ParseDifferences(static_cast<PDFObjectArray&>(*array), file),
              (EncodingMap{{66, "A"}, {67, "Bee"}}));
}

TEST(EncodingDictionary, EntriesOfEachForm) {
    const EncodingMap& standard = StandardEncodings::Standard();
    struct Case {
        const char* entry;
        bool knowsMacExpert;
        EncodingMap expected;
    };
    // An unknown name as /BaseEncoding yields an empty base that still passes through the
    // completion hook, so only the mark and the difference remain. Without /BaseEncoding the
    // standard base carries no mark, and entries set to null count as absent.
    const Case cases[] = {
        {"/WinAnsiEncoding", true, StandardEncodings::WinAnsi()},
        {"/MacRomanEncoding", false, StandardEncodings::MacRoman()},
        {"/MacExpertEncoding", true, StandardEncodings::MacExpert()},
        {"/MacExpertEncoding", false, {}},
        {"/Symbol", true, {}},
        {"/StandardEncoding", true, {}},  // the named lookup does not know it
        {"/winansiencoding", true, {}},
        {"<< /Differences [128 /Adieresis /Aring] >>", true,
         With(standard, {{128, "Adieresis"}, {129, "Aring"}})},
        {"<< /BaseEncoding /StandardEncoding /Differences [65 /B] >>",
         true,
         {{1, "completed"}, {65, "B"}}},
        {"<< /Type /Encoding >>", true, standard},
        {"<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [32 /nbsp] >>", true,
         With(StandardEncodings::WinAnsi(), {{1, "completed"}, {32, "nbsp"}})},
        {"<< /BaseEncoding null /Differences null >>", true, standard},
    };
    for (const Case& c : cases) {
        Testing::MemoryFile file;
        // A new Kind for each case starts its counter at 0 and takes only the Mac Expert switch
        // from the table.
        Kind kind{c.knowsMacExpert};
        EXPECT_EQ(Load(c.entry, kind, file), c.expected) << c.entry;
    }
}

TEST(EncodingDictionary, ReferencesToNamesAndDictionariesReadAsThemselves) {
    Testing::MemoryFile file;
    // References are followed at three levels here: the entry itself, its base name and its
    // differences array.
    file.Put(4, "<< /BaseEncoding 5 0 R /Differences 6 0 R >>");
    file.Put(5, "/MacRomanEncoding");
    file.Put(6, "[65 /Alpha]");
    Kind kind;
    EXPECT_EQ(Load("4 0 R", kind, file),
              With(StandardEncodings::MacRoman(), {{1, "completed"}, {65, "Alpha"}}));
    EXPECT_EQ(kind.completed, 1);
    // A reference to a plain name gives the table without the mark, just as the name itself would.
    file.Put(9, "/WinAnsiEncoding");
    EXPECT_EQ(Load("9 0 R", kind, file), StandardEncodings::WinAnsi());
}

TEST(EncodingDictionary, Failures) {
    struct Case {
        const char* entry;
        const char* message;
    };
    // The first group fails on the kind of the entry itself: a string is not accepted as a name,
    // nor a stream as a dictionary. The rest fail inside a dictionary, where a wrong /Type is
    // reported before the base or the differences are read.
    const Case cases[] = {
        {"5", "Bad Encoding entry in Font dictionary"},
        {"[1 /a]", "Bad Encoding entry in Font dictionary"},
        {"(WinAnsiEncoding)", "Bad Encoding entry in Font dictionary"},
        {"99 0 R", "Bad Encoding entry in Font dictionary"},  // resolves to null
        {"<< /Length 0 >> stream()", "Bad Encoding entry in Font dictionary"},
        {"<< /Type /Font /Differences [] >>", "Bad encoding type"},
        {"<< /Type (Encoding) >>", "Bad object type"},
        {"<< /BaseEncoding (WinAnsiEncoding) >>", "Bad object type"},
        {"<< /Differences << >> >>", "Bad object type"},
        {"<< /Differences [39.0 /quotesingle] >>", "Bad object type"},
        {"<< /Differences [/a /b] >>", "Bad object type"},
        {"<< /Differences [65 /A (B)] >>", "Bad object type"},
    };
    for (const Case& c : cases) {
        Testing::MemoryFile file;
        Kind kind;
        try {
            Load(c.entry, kind, file);
            // Reached only when Load did not throw. The failure is recorded without ending the
            // test, so the remaining cases still run.
            ADD_FAILURE() << c.entry << " loaded";
        } catch (const std::runtime_error& error) {
            // Compares the characters of the two messages, not their addresses.
            EXPECT_STREQ(error.what(), c.message) << c.entry;
        }
    }
}

TEST(EncodingDictionary, NamedTablesAreThePredefinedOnes) {
    // Addresses are compared, so an equal copy of the table would not pass: the lookup has to hand
    // out the shared table itself.
    EXPECT_EQ(EncodingDictionary::FindNamedEncoding("WinAnsiEncoding", false),
              &StandardEncodings::WinAnsi());
    EXPECT_EQ(EncodingDictionary::FindNamedEncoding("MacExpertEncoding", true),
              &StandardEncodings::MacExpert());
    EXPECT_EQ(EncodingDictionary::FindNamedEncoding("MacExpertEncoding", false), nullptr);
    EXPECT_EQ(EncodingDictionary::FindNamedEncoding("StandardEncoding", true), nullptr);
    // A known name followed by an extra character must not match, which rules out comparing
    // prefixes.
    EXPECT_EQ(EncodingDictionary::FindNamedEncoding("MacRomanEncodingX", true), nullptr);
}

}  // namespace
}  // namespace Core
