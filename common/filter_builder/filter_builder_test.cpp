#include "common/filter_builder/filter_builder.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/installer_products/installer_products.h"

namespace {

using Common::FilterBuilder;
using Platform::InstallerProducts;
using Table = FilterBuilder::FilterTable;
using namespace std::string_literals;

// Stand-alone office products of 2007 by their product codes: version "12" at 3, the
// application's field at 10 ("001B" Word, "0016" Excel, "0018" PowerPoint).
std::u16string Code2007(std::u16string_view field) {
    return u"{B0120000-" + std::u16string(field) + u"-0000-1000-0000000FF1CE}";
}

class FilterBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { Have({}); }
    void TearDown() override { InstallerProducts::SetCatalogueForTesting(std::nullopt); }

    static void Have(std::vector<InstallerProducts::Product> products) {
        InstallerProducts::Catalogue catalogue;
        catalogue.products = std::move(products);
        InstallerProducts::SetCatalogueForTesting(catalogue);
    }
};

TEST_F(FilterBuilderTest, EachEntryIsItsDescriptionAndPatternsEndedByZerosAndOneMoreZero) {
    // The worked example: a PNG entry and a JPEG entry.
    EXPECT_EQ(FilterBuilder::BuildFilterString({{64, u"PNG"}, {128, u"JPEG"}}, false),
              u"PNG\0*.png\0JPEG\0*.jpg;*.jpeg\0\0"s);
    EXPECT_EQ(FilterBuilder::BuildFilterString({}, true), u"");
}

TEST_F(FilterBuilderTest, PatternsOfAnEntryFollowItsBitsAndZeroTakesTheWholeTable) {
    struct Case {
        Table table;
        std::u16string expected;
    };
    const Case cases[] = {
        // Several flags in one entry, in bit order whatever the order written.
        {{{2048 | 1, u"Documents"}}, u"Documents\0*.pdf;*.zad\0\0"s},
        // The entry of value 0 lists every type of the table; it comes first.
        {{{0, u"All"}, {1, u"PDF"}, {1024, u"Text"}},
         u"All\0*.pdf;*.txt\0PDF\0*.pdf\0Text\0*.txt\0\0"s},
        // Without Word and without fallbacks the Word entry has no pattern.
        {{{4, u"Word"}}, u"Word\0\0\0"s},
        // Bit 32 has no pattern; files without extension need fallbacks. Flag order rules.
        {{{32 | 8192, u"None"}, {4096, u"All files"}}, u"All files\0*.*\0None\0\0\0"s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterBuilder::BuildFilterString(c.table, false), c.expected);
}

TEST_F(FilterBuilderTest, OfficePatternsFollowTheInstalledVersionsAndTheFallbacks) {
    const Table office = {{4, u"W"}, {8, u"X"}, {16, u"P"}, {8192, u"N"}};
    EXPECT_EQ(FilterBuilder::BuildFilterString(office, false), u"W\0\0X\0\0P\0\0N\0\0\0"s);
    EXPECT_EQ(FilterBuilder::BuildFilterString(office, true),
              u"W\0*.docx\0X\0*.xml\0P\0\0N\0*.\0\0"s);
    Have({{Code2007(u"001B"), {}}, {Code2007(u"0016"), {}}, {Code2007(u"0018"), {}}});
    EXPECT_EQ(FilterBuilder::BuildFilterString(office, false),
              u"W\0*.docx;*.doc\0X\0*.xlsx;*.xls\0P\0*.ppt;*.pptx\0N\0\0\0"s);
}

TEST_F(FilterBuilderTest, TheExtensionMapHoldsSingleFlagsOnlyAndAnswersBothWays) {
    const FilterBuilder::ExtensionToFilterMap map(
        {{0, u"All"}, {1 | 2048, u"Both"}, {128, u"JPEG"}, {2048, u"ZAD"}, {16, u"P"}});
    EXPECT_EQ(map.ExtensionsOf(128), (std::vector<std::u16string>{u".jpg", u".jpeg"}));
    EXPECT_EQ(map.ChosenExtension(128), u".jpg");
    EXPECT_EQ(map.FlagOf(u".jpeg"), 128);
    EXPECT_EQ(map.FlagOf(u".zad"), 2048);
    // The combined entry added nothing: no PDF.
    EXPECT_EQ(map.FlagOf(u".pdf"), -1);
    EXPECT_FALSE(map.HasExtensions(16));
}

TEST_F(FilterBuilderTest, ApplyExtensionAppendsTheChosenTypesExtensionWhereTheNameLacksIt) {
    const Table pdfAndPowerPoint = {{1, u"PDF"}, {16, u"PowerPoint"}};
    const Table images = {{64, u"PNG"}, {128, u"JPEG"}, {256, u"GIF"}, {512, u"BMP"}};
    struct Case {
        std::u16string name;
        uint32_t flag;
        const Table* table;
        std::u16string expected;
    };
    const Case cases[] = {
        // PowerPoint has no extensions of its own: PDF when the table has it, else nothing.
        {u"slides", 16, &pdfAndPowerPoint, u"slides.pdf"},
        {u"slides.odp", 16, &pdfAndPowerPoint, u"slides.odp.pdf"},
        {u"slides", 16, &images, u"slides"},
        {u"a.jpeg", 128, &images, u"a.jpeg"},
        {u"a", 128, &images, u"a.jpg"},
        {u"a.png", 128, &images, u"a.png.jpg"},
        {u"x.xyz", 1, &pdfAndPowerPoint, u"x.xyz.pdf"},
        {u"X.PDF", 1, &pdfAndPowerPoint, u"X.PDF"},
        // The dot of a folder is no extension.
        {u"/home/u/v1.2/report", 1, &pdfAndPowerPoint, u"/home/u/v1.2/report.pdf"},
        {u"x.xyz", 8192, &pdfAndPowerPoint, u"x.xyz"},
        {u"", 1, &pdfAndPowerPoint, u""},
        // Any name is one of all files.
        {u"notes", 4096, &pdfAndPowerPoint, u"notes"},
    };
    for (const Case& c : cases) {
        std::u16string name = c.name;
        FilterBuilder::ApplyExtension(name, c.flag, *c.table);
        EXPECT_EQ(name, c.expected) << "flag " << c.flag;
    }
}

TEST_F(FilterBuilderTest, WordNamesGetTheExtensionOfTheInstalledVersion) {
    const Table word = {{4, u"Word"}};
    std::u16string name = u"letter";
    FilterBuilder::ApplyExtension(name, 4, word);
    EXPECT_EQ(name, u"letter.docx");
    name = u"old.doc";
    FilterBuilder::ApplyExtension(name, 4, word);
    EXPECT_EQ(name, u"old.doc.docx");
    Have({{Code2007(u"001B"), {}}});
    name = u"old.DOC";
    FilterBuilder::ApplyExtension(name, 4, word);
    EXPECT_EQ(name, u"old.DOC");
}

TEST_F(FilterBuilderTest, TheFilterTextSplitsBackIntoItsPairs) {
    const auto pairs = FilterBuilder::SplitFilterString(
        FilterBuilder::BuildFilterString({{1, u"PDF"}, {4, u"Word"}, {2048, u"ZAD"}}, false));
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0], std::make_pair(std::u16string(u"PDF"), std::u16string(u"*.pdf")));
    EXPECT_EQ(pairs[1], std::make_pair(std::u16string(u"Word"), std::u16string()));
    EXPECT_EQ(pairs[2], std::make_pair(std::u16string(u"ZAD"), std::u16string(u"*.zad")));
    EXPECT_TRUE(FilterBuilder::SplitFilterString(u"").empty());
}

}  // namespace
