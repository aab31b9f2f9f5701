#include "engine/fonts/system_font_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/fonts/font_family_handle.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

namespace fs = std::filesystem;

const std::string kLiberation = "/usr/share/fonts/truetype/liberation2";
const std::string kUrwOtf = "/usr/share/fonts/opentype/urw-base35";

SystemFontEntry Entry(int32_t kind, std::string postScript, std::string base,
                      std::string path = {}) {
    SystemFontEntry entry;
    entry.kind = kind;
    entry.postScriptName = std::move(postScript);
    entry.baseFontName = std::move(base);
    entry.familyName = "Family";
    entry.path = std::move(path);
    return entry;
}

ptrdiff_t IndexOf(const SystemFontList& list, SystemFontList::const_iterator found) {
    return found == list.end() ? -1 : found - list.begin();
}

TEST(EditDistance, ClassicLevenshtein) {
    const std::vector<std::tuple<std::string, std::string, int32_t>> cases{
        {"", "", 0},
        {"abc", "", 3},
        {"", "abc", 3},
        {"kitten", "sitting", 3},
        {"Arial", "arial", 1},
        {"flaw", "lawn", 2},
        {"NimbusRoman-Bold", "Nimbus Roman Bold", 2},
        {"abcdef", "abcdef", 0},
    };
    for (const auto& [a, b, distance] : cases) {
        EXPECT_EQ(EditDistance(a, b), distance) << a << " / " << b;
        EXPECT_EQ(EditDistance(b, a), distance) << b << " / " << a;
    }
}

TEST(SystemFontList, StagesOfFind) {
    const SystemFontList list({
        Entry(kFamilyKindTrueType, "Arial-BoldMT", "Arial,Bold"),
        Entry(kFamilyKindType1, "Nimbus Sans Bold", "Nimbus Sans Bold"),
        Entry(kFamilyKindTrueType, "Nimbus Sans Bold", "NimbusSans,Bold"),
    });
    EXPECT_EQ(IndexOf(list, list.Find(1, "Arial-BoldMT")), 0);
    EXPECT_EQ(IndexOf(list, list.Find(1, "Arial,Bold")), 0);
    // The exact stages look only at entries of the kind asked for.
    EXPECT_EQ(IndexOf(list, list.Find(1, "Nimbus Sans Bold")), 2);
    EXPECT_EQ(IndexOf(list, list.Find(0, "Nimbus Sans Bold")), 1);
    EXPECT_EQ(IndexOf(list, list.FindByPostScriptName(0, "Arial-BoldMT")), -1);
    EXPECT_EQ(IndexOf(list, list.FindByBaseFontName(0, "Arial,Bold")), -1);
    // A name held only by a TrueType entry is found for kind 0 by the nearest-name stage.
    EXPECT_EQ(IndexOf(list, list.Find(0, "Arial,Bold")), 0);
    EXPECT_EQ(IndexOf(list, list.Find(1, "ARIAL-BOLDMT")), -1) << "12 / 7";
    EXPECT_EQ(IndexOf(list, list.Find(1, "Arial-BoldM")), 0) << "nearest: 11 / 1";
}

TEST(SystemFontList, FamilyLookupPrefersTheRegularFace) {
    auto face = [](std::string family, int32_t style) {
        SystemFontEntry entry = Entry(kFamilyKindTrueType, family + std::to_string(style), family);
        entry.familyName = std::move(family);
        entry.style = style;
        return entry;
    };
    const SystemFontList list({face("Serif", kStyleBold), face("Sans", kStyleItalic),
                               face("Serif", kStyleRegular), face("Sans", kStyleBold)});
    EXPECT_EQ(IndexOf(list, list.FindByFamilyName("Serif")), 2);
    EXPECT_EQ(IndexOf(list, list.FindByFamilyName("Sans")), 1) << "no regular face: the first";
    EXPECT_EQ(IndexOf(list, list.FindByFamilyName("sans")), -1) << "names compared exactly";
    EXPECT_EQ(IndexOf(list, list.FindByFamilyName("")), -1);
}

TEST(SystemFontList, NearestNameAcceptance) {
    // Distances from the 9-byte name "ABCDEFGHI".
    const SystemFontList three({Entry(1, "ABCDEFxyz", "zzzzzzzzzzzzzzzzzzzz")});
    const SystemFontList four({Entry(1, "ABCDEwxyz", "zzzzzzzzzzzzzzzzzzzz")});
    EXPECT_EQ(IndexOf(three, three.FindNearest("ABCDEFGHI")), 0) << "9 / 3 = 3";
    EXPECT_EQ(IndexOf(four, four.FindNearest("ABCDEFGHI")), -1) << "9 / 4 = 2";

    // A name of one or two bytes is found only by an exact match.
    const SystemFontList shortNames({Entry(1, "AB", "A"), Entry(1, "XY", "Q")});
    EXPECT_EQ(IndexOf(shortNames, shortNames.FindNearest("A")), 0);
    EXPECT_EQ(IndexOf(shortNames, shortNames.FindNearest("XY")), 1);
    EXPECT_EQ(IndexOf(shortNames, shortNames.FindNearest("AC")), -1);
    EXPECT_EQ(IndexOf(shortNames, shortNames.FindNearest("Z")), -1);

    const SystemFontList empty(std::vector<SystemFontEntry>{});
    EXPECT_EQ(IndexOf(empty, empty.FindNearest("Anything")), -1);
    EXPECT_EQ(IndexOf(empty, empty.Find(1, "")), -1);
}

// The nearest entries of the standard fonts' names are found once for each list: asked again,
// a list answers as the first time, and a list given in another's place answers from its own
// entries.
TEST(SystemFontList, StandardNamesFindTheNearestEntryOfTheirOwnList) {
    SystemFontList list({Entry(1, "Helvetic", "zz"), Entry(1, "Times-Romen", "zz")});
    const SystemFontList other({Entry(1, "zz", "Courier-Bolt"), Entry(1, "zz", "Helvetico")});
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(IndexOf(list, list.FindNearest("Helvetica")), 0);
        EXPECT_EQ(IndexOf(list, list.FindNearest("Times-Roman")), 1);
        EXPECT_EQ(IndexOf(list, list.FindNearest("Symbol")), -1);
        EXPECT_EQ(IndexOf(other, other.FindNearest("Helvetica")), 1);
        EXPECT_EQ(IndexOf(other, other.FindNearest("Times-Roman")), -1);
    }
    const SystemFontList copy = list;
    EXPECT_EQ(IndexOf(copy, copy.FindNearest("Times-Roman")), 1);
    list = other;
    EXPECT_EQ(IndexOf(list, list.FindNearest("Helvetica")), 1);
    EXPECT_EQ(IndexOf(list, list.FindNearest("Courier-Bold")), 0);
    EXPECT_EQ(IndexOf(list, list.FindNearest("Times-Roman")), -1);
}

TEST(SystemFontList, NearestNameTiesAndEmptyNames) {
    const SystemFontList list({
        Entry(1, "zz", "FontAAAAAA-y"),  // distance 1 through its base font name
        Entry(1, "FontAAAAAA-z", "zz"),  // distance 1 through its PostScript name
        Entry(0, "", "base"),
        Entry(1, "ps", ""),
    });
    EXPECT_EQ(IndexOf(list, list.FindNearest("FontAAAAAA-")), 0) << "the earlier entry wins";
    // An empty name: the exact stages prefer the kind, the nearest stage takes the first.
    EXPECT_EQ(IndexOf(list, list.Find(1, "")), 3);
    EXPECT_EQ(IndexOf(list, list.Find(0, "")), 2);
    EXPECT_EQ(IndexOf(list, list.FindNearest("")), 2);
    const SystemFontList noEmptyNames({Entry(1, "a", "b")});
    EXPECT_EQ(IndexOf(noEmptyNames, noEmptyNames.Find(1, "")), -1);
}

// A /FontName or /BaseFont of a megabyte is compared with nothing it cannot be near.
TEST(SystemFontList, AbsurdNamesStayBounded) {
    const std::string huge(1 << 20, 'A');
    const SystemFontList list({Entry(1, "Arial", "Arial"), Entry(0, "AAAAAAAAAAAA", "x")});
    EXPECT_EQ(IndexOf(list, list.Find(1, huge)), -1);
    EXPECT_EQ(IndexOf(SystemFonts(), SystemFonts().Find(0, huge)), -1);
    EXPECT_EQ(IndexOf(SystemFonts(), SystemFonts().Find(1, huge + "Bold")), -1);
}

TEST(SystemFontList, DescribesFilesAsTheirFacesReport) {
    Testing::ScratchFolder scratch;
    const fs::path garbage = scratch.Path() / "garbage.ttf";
    std::ofstream(garbage) << "not a font at all";
    const SystemFontList list(SystemFontList::DescribeFiles(
        {"LiberationSans-BoldItalic.ttf", kUrwOtf + "/NimbusRoman-Italic.otf", "missing.ttf",
         garbage.string(), kLiberation + "/LiberationSerif-Regular.ttf",
         kLiberation + "/LiberationSerif-Regular.ttf"},
        kLiberation));
    ASSERT_EQ(list.size(), 4u);

    // A bare file name is found in the fonts folder.
    EXPECT_EQ(list[0], (SystemFontEntry{kFamilyKindTrueType, "LiberationSans-BoldItalic",
                                        "LiberationSans,BoldItalic", "Liberation Sans",
                                        kLiberation + "/LiberationSans-BoldItalic.ttf", 3}));
    // A CFF face is of kind 0, by its PostScript name and its full name with spaces.
    EXPECT_EQ(list[1],
              (SystemFontEntry{kFamilyKindType1, "NimbusRoman-Italic", "Nimbus Roman Italic",
                               "Nimbus Roman", kUrwOtf + "/NimbusRoman-Italic.otf", 2}));
    // Two values naming one file give two equal entries.
    EXPECT_EQ(list[2].path, kLiberation + "/LiberationSerif-Regular.ttf");
    EXPECT_EQ(list[2].style, 0);
    EXPECT_EQ(list[2], list[3]);
}

// The list begun ahead on its own thread is the one every thread then gets, and it holds what a
// list built in place holds.
TEST(SystemFontList, ThreadsAskingForAListBegunAheadGetItWhole) {
    PrepareSystemFonts();
    PrepareSystemFonts();  // a second call begins nothing more
    std::vector<const SystemFontList*> seen(6, nullptr);
    {
        std::vector<std::jthread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&seen, i] { seen[i] = &SystemFonts(); });
    }
    const SystemFontList inPlace;
    for (const SystemFontList* list : seen) {
        ASSERT_EQ(list, &SystemFonts());
        ASSERT_EQ(list->size(), inPlace.size());
        EXPECT_TRUE(std::equal(list->begin(), list->end(), inPlace.begin()));
    }
    EXPECT_FALSE(inPlace.empty());
}

TEST(SystemFontList, InstalledFonts) {
    const SystemFontList& fonts = SystemFonts();
    EXPECT_EQ(&fonts, &SystemFonts());
    ASSERT_FALSE(fonts.empty());

    const auto bold = std::find_if(fonts.begin(), fonts.end(), [](const SystemFontEntry& e) {
        return e.path == kLiberation + "/LiberationSans-Bold.ttf";
    });
    ASSERT_NE(bold, fonts.end());
    EXPECT_EQ(bold->kind, kFamilyKindTrueType);
    EXPECT_EQ(bold->postScriptName, "LiberationSans-Bold");
    EXPECT_EQ(bold->baseFontName, "LiberationSans,Bold");
    EXPECT_EQ(bold->familyName, "Liberation Sans");
    EXPECT_EQ(bold->style, 1);
    EXPECT_EQ(fonts.Find(1, "LiberationSans,Bold"), bold);

    // The files come in the order of their paths; the default families follow them.
    const auto aliases = std::find_if(fonts.begin(), fonts.end(), [](const SystemFontEntry& e) {
        return e.familyName == "Arial" || e.familyName == "Times New Roman";
    });
    EXPECT_TRUE(std::is_sorted(fonts.begin(), aliases,
                               [](const auto& a, const auto& b) { return a.path < b.path; }));

    // The PostScript name of an installed URW face finds that face, of kind 0 (the Type 1 or
    // the CFF file), even where another family's full name is nearer to it.
    const std::pair<const char*, const char*> urwFaces[] = {
        {"NimbusRoman-Bold", "Nimbus Roman Bold"},
        {"NimbusSans-Regular", "Nimbus Sans"},
        {"NimbusMonoPS-Italic", "Nimbus Mono PS Italic"},
    };
    for (const auto& [postScript, full] : urwFaces) {
        const auto urw = fonts.Find(0, postScript);
        ASSERT_NE(urw, fonts.end()) << postScript;
        EXPECT_EQ(urw->kind, kFamilyKindType1);
        EXPECT_EQ(urw->postScriptName, postScript);
        EXPECT_EQ(urw->baseFontName, full);
    }
    EXPECT_EQ(fonts.Find(0, "NimbusRoman-Bold")->style, 1);
}

// Without Times New Roman and Arial installed, their names stand for the metric-compatible
// faces the system substitutes for them.
TEST(SystemFontList, DefaultFamiliesOnTheirMetricCompatibleFaces) {
    const SystemFontList& fonts = SystemFonts();
    const bool realArial = std::any_of(fonts.begin(), fonts.end(), [](const auto& e) {
        return e.familyName == "Arial" && e.path.find("iberation") == std::string::npos;
    });
    if (realArial)
        GTEST_SKIP() << "Arial itself is installed";
    const std::vector<std::tuple<std::string, std::string, int32_t>> cases{
        {"Arial", "LiberationSans-Regular.ttf", 0},
        {"Arial,Bold", "LiberationSans-Bold.ttf", 1},
        {"Arial,Italic", "LiberationSans-Italic.ttf", 2},
        {"Arial,BoldItalic", "LiberationSans-BoldItalic.ttf", 3},
        {"Arial-BoldMT", "LiberationSans-Bold.ttf", 1},
        {"TimesNewRoman", "LiberationSerif-Regular.ttf", 0},
        {"TimesNewRoman,BoldItalic", "LiberationSerif-BoldItalic.ttf", 3},
        {"TimesNewRomanPS-ItalicMT", "LiberationSerif-Italic.ttf", 2},
    };
    for (const auto& [name, file, style] : cases) {
        const auto found = fonts.Find(kFamilyKindTrueType, name);
        ASSERT_NE(found, fonts.end()) << name;
        EXPECT_EQ(fs::path(found->path).filename(), file) << name;
        EXPECT_EQ(found->style, style) << name;
        EXPECT_EQ(found->kind, kFamilyKindTrueType);
    }
    const auto family = std::find_if(fonts.begin(), fonts.end(), [](const auto& e) {
        return e.familyName == "Times New Roman" && e.style == 1;
    });
    ASSERT_NE(family, fonts.end());
    EXPECT_EQ(family->baseFontName, "TimesNewRoman,Bold");
    EXPECT_EQ(family->postScriptName, "TimesNewRomanPS-BoldMT");

    // A family the entries hold themselves gets no aliases.
    std::vector<SystemFontEntry> withArial;
    std::copy_if(fonts.begin(), fonts.end(), std::back_inserter(withArial), [](const auto& e) {
        return e.familyName != "Arial" && e.familyName != "Times New Roman";
    });
    withArial.push_back(Entry(kFamilyKindTrueType, "ArialMT", "Arial"));
    withArial.back().familyName = "Arial";
    const std::vector<SystemFontEntry> aliases = SystemFontList::DefaultFamilyAliases(withArial);
    EXPECT_EQ(aliases.size(), 4u);
    for (const SystemFontEntry& alias : aliases)
        EXPECT_EQ(alias.familyName, "Times New Roman");
}

TEST(SystemFontList, FontsFolderAndFiles) {
    EXPECT_FALSE(GetFontsFolder().empty());
    const std::vector<std::string> files = ReadRegisteredFontFiles();
    EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
    EXPECT_TRUE(std::adjacent_find(files.begin(), files.end()) == files.end()) << "once each";
    EXPECT_NE(std::find(files.begin(), files.end(), kUrwOtf + "/NimbusSans-Regular.otf"),
              files.end());
}

}  // namespace
}  // namespace Core
