#include "common/office/office_detection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <vector>

#include "common/office/office_extensions.h"
#include "common/office/office_formats.h"
#include "platform/installer_products/installer_products.h"

namespace {

namespace fs = std::filesystem;
using Platform::InstallerProducts;
using Product = InstallerProducts::Product;

constexpr int kLocal = InstallerProducts::kStateLocal;
constexpr int kSource = InstallerProducts::kStateSource;
constexpr int kAdvertised = InstallerProducts::kStateAdvertised;
constexpr int kAbsent = InstallerProducts::kStateAbsent;

// Codes written by hand from the layout of product codes: the 2003 form has its field at 3
// and its tail at 9; the 2007 and 2010 forms have the version at 3, the field at 10 and the
// tail at 26. The other characters are arbitrary.
std::u16string Code2003(std::u16string_view field) {
    return u"{A1" + std::u16string(field) + u"0000-6000-11D3-8CFE-0150048383C9}";
}
std::u16string CodeLater(std::u16string_view version, std::u16string_view field) {
    return u"{B0" + std::u16string(version) + u"0000-" + std::u16string(field) +
           u"-0000-1000-0000000FF1CE}";
}

class Installed : public ::testing::Test {
protected:
    void TearDown() override { InstallerProducts::SetCatalogueForTesting(std::nullopt); }

    static void Have(std::vector<Product> products,
                     std::optional<uint32_t> errorAt = std::nullopt) {
        InstallerProducts::Catalogue catalogue;
        catalogue.products = std::move(products);
        catalogue.errorAt = errorAt;
        InstallerProducts::SetCatalogueForTesting(catalogue);
    }
};

TEST_F(Installed, HandWrittenCodesHaveTheirPiecesWhereTheTablesSay) {
    EXPECT_EQ(Code2003(u"12").size(), 38u);
    EXPECT_EQ(CodeLater(u"12", u"001B").size(), 38u);
    EXPECT_EQ(InstallerProducts::kOfficeSuiteCode.size(), 38u);
}

struct SuiteCase {
    const char* what;
    int state;
    bool word2003;
};

TEST_F(Installed, AWordFeatureOfA2003SuiteCountsWhenLocalOrFromItsSource) {
    const SuiteCase cases[] = {
        {"local", kLocal, true},
        {"from source", kSource, true},
        {"advertised", kAdvertised, false},
        {"absent", kAbsent, false},
    };
    for (const SuiteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Office 2003 Standard, suite "12".
        Have({Product{Code2003(u"12"), {{u"WORDFiles", c.state}, {u"EXCELFiles", kLocal}}}});
        EXPECT_EQ(OfficeDetection::IsApplicationInstalled(OfficeDetection::Word, 0), c.word2003);
        EXPECT_FALSE(OfficeDetection::IsApplicationInstalled(OfficeDetection::Word, 1));
        EXPECT_TRUE(OfficeDetection::IsApplicationInstalled(OfficeDetection::Excel, 0));
        EXPECT_FALSE(OfficeDetection::IsApplicationInstalled(OfficeDetection::PowerPoint, 0));
        EXPECT_TRUE(OfficeDetection::IsSuite2003Installed(1));
        EXPECT_FALSE(OfficeDetection::IsSuite2003Installed(0));
    }
}

TEST_F(Installed, StandAloneProductsNeedNoFeatureAndMatchOnlyTheirGeneration) {
    // Stand-alone Word 2007: version "12", "001B", no features at all.
    Have({Product{CodeLater(u"12", u"001B"), {}}});
    EXPECT_TRUE(OfficeDetection::IsApplicationInstalled(OfficeDetection::Word, 1));
    EXPECT_FALSE(OfficeDetection::IsApplicationInstalled(OfficeDetection::Word, 2));
    EXPECT_FALSE(OfficeDetection::IsApplicationInstalled(OfficeDetection::Word, 0));

    // The same field with version "14" is of 2010 only.
    Have({Product{CodeLater(u"14", u"001B"), {}}});
    EXPECT_FALSE(OfficeDetection::IsApplicationInstalled(OfficeDetection::Word, 1));
    EXPECT_TRUE(OfficeDetection::IsApplicationInstalled(OfficeDetection::Word, 2));
    EXPECT_TRUE(OfficeDetection::IsApplicationInstalledAnyVersion(OfficeDetection::Word));

    // "1B" at 3 with the 2003 tail is Word 2003; with the later tail instead it is nothing.
    Have({Product{Code2003(u"1B"), {}}});
    EXPECT_TRUE(OfficeDetection::IsApplicationInstalled(OfficeDetection::Word, 0));
    Have({Product{u"{A11B0000-0011-0000-1000-0000000FF1CE}", {}}});
    for (int generation = 0; generation < 3; ++generation)
        EXPECT_FALSE(OfficeDetection::IsApplicationInstalled(OfficeDetection::Word, generation));
}

TEST_F(Installed, TheCompatibilityPackAndTheSuitesOf2010) {
    Have({Product{CodeLater(u"12", u"0020"), {}}});
    EXPECT_TRUE(OfficeDetection::IsCompatibilityPackInstalled());
    // The pack counts as a suite of 2007, which holds no Word here.
    EXPECT_FALSE(OfficeDetection::IsApplicationInstalled(OfficeDetection::Word, 1));
    Have({Product{CodeLater(u"14", u"0020"), {}}});
    EXPECT_FALSE(OfficeDetection::IsCompatibilityPackInstalled());

    Have({Product{CodeLater(u"14", u"002F"), {{u"PPTFiles", kLocal}}}});
    EXPECT_TRUE(OfficeDetection::IsSuite2010Installed(4));
    EXPECT_FALSE(OfficeDetection::IsSuite2010Installed(0));
    EXPECT_TRUE(OfficeDetection::IsApplicationInstalled(OfficeDetection::PowerPoint, 2));
    EXPECT_FALSE(OfficeDetection::IsApplicationInstalled(OfficeDetection::Word, 2));
}

TEST_F(Installed, NoProductsAnswerFalseToEveryQuery) {
    Have({});
    for (int application = 0; application < 5; ++application) {
        EXPECT_FALSE(OfficeDetection::IsApplicationInstalledAnyVersion(application));
    }
    EXPECT_FALSE(OfficeDetection::IsCompatibilityPackInstalled());
    EXPECT_FALSE(OfficeDetection::IsSuite2003Installed(0));
    EXPECT_FALSE(OfficeDetection::IsSuite2010Installed(0));
}

TEST_F(Installed, AnEnumerationErrorEndsTheWalk) {
    Have({Product{Code2003(u"CA"), {}}, Product{CodeLater(u"12", u"001B"), {}}}, 1);
    EXPECT_TRUE(OfficeDetection::IsSuite2003Installed(3));
    // Word stands after the error: it is never reached.
    EXPECT_FALSE(OfficeDetection::IsApplicationInstalled(OfficeDetection::Word, 1));
}

TEST_F(Installed, IndexesOutOfRangeAreRefused) {
    Have({});
    EXPECT_THROW(OfficeDetection::IsApplicationInstalled(5, 0), std::out_of_range);
    EXPECT_THROW(OfficeDetection::IsApplicationInstalled(1, 3), std::out_of_range);
    EXPECT_THROW(OfficeDetection::IsApplicationInstalled(-1, 0), std::out_of_range);
    EXPECT_THROW(OfficeDetection::IsSuite2010Installed(5), std::out_of_range);
}

TEST_F(Installed, WordAndExcelExtensionsFollowTheGenerations) {
    Have({Product{CodeLater(u"14", u"001B"), {}}, Product{Code2003(u"16"), {}}});
    EXPECT_EQ(SystemHelpers::GetWordExtensions(), (std::vector<std::u16string>{u"docx", u"doc"}));
    EXPECT_EQ(SystemHelpers::GetExcelExtensions(), (std::vector<std::u16string>{u"xls"}));
    EXPECT_EQ(OfficeFormats::GetDefaultWordExtension(), u"docx");
    EXPECT_EQ(OfficeFormats::GetDefaultExcelExtension(), u"xls");
    EXPECT_EQ(OfficeFormats::GetWordExtensions(), (std::vector<std::u16string>{u"docx", u"doc"}));
    // Word 2003 alone.
    Have({Product{Code2003(u"12"), {{u"WORDFiles", kLocal}}}});
    EXPECT_EQ(OfficeFormats::GetDefaultWordExtension(), u"doc");
    EXPECT_EQ(OfficeFormats::GetWordExtensions(), (std::vector<std::u16string>{u"doc"}));
    Have({});
    EXPECT_EQ(SystemHelpers::GetWordExtensions(), (std::vector<std::u16string>{u"docx"}));
    EXPECT_EQ(SystemHelpers::GetExcelExtensions(), (std::vector<std::u16string>{u"xml"}));
    EXPECT_EQ(OfficeFormats::GetDefaultWordExtension(), u"docx");
    EXPECT_EQ(OfficeFormats::GetDefaultExcelExtension(), u"xml");
    EXPECT_EQ(OfficeFormats::GetExcelExtensions(), (std::vector<std::u16string>{u"xml"}));
}

TEST_F(Installed, WordAndExcelFiltersFollowTheInstalledGenerations) {
    InstallerProducts::Catalogue catalogue;
    // Word 2003 alone (hand-written code: "1B" at 3, the 2003 tail at 9).
    catalogue.products.push_back({u"{A11B0000-6000-11D3-8CFE-0150048383C9}", {}});
    InstallerProducts::SetCatalogueForTesting(catalogue);
    EXPECT_EQ(SystemHelpers::GetWordFileFilter(), u"MS Word Files (*.doc)|*.doc||");
    EXPECT_EQ(SystemHelpers::GetExcelFileFilter(), u"MS Excel Files (*.xml)|*.xml||");
    // With LibreOffice's Writer and Calc besides.
    catalogue.products.push_back(
        {InstallerProducts::kOfficeSuiteCode,
         {{InstallerProducts::kWriterFeature, InstallerProducts::kStateLocal},
          {InstallerProducts::kCalcFeature, InstallerProducts::kStateLocal}}});
    InstallerProducts::SetCatalogueForTesting(catalogue);
    EXPECT_EQ(SystemHelpers::GetWordFileFilter(), u"MS Word Files (*.docx, *.doc)|*.docx;*.doc||");
    EXPECT_EQ(SystemHelpers::GetExcelFileFilter(),
              u"MS Excel Files (*.xlsx, *.xls)|*.xlsx;*.xls||");
    InstallerProducts::SetCatalogueForTesting(InstallerProducts::Catalogue{});
    EXPECT_EQ(SystemHelpers::GetWordFileFilter(), u"MS Word Files (*.docx)|*.docx||");
}

// LibreOffice as this system lists it: one suite whose features are the applications whose
// libraries are in the program folder.
TEST_F(Installed, LibreOfficeIsOneSuiteOfItsApplications) {
    const fs::path folder =
        fs::temp_directory_path() / ("office-products-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    EXPECT_TRUE(InstallerProducts::ThisSystem(folder).products.empty());
    std::ofstream(folder / "libswlo.so") << "";
    InstallerProducts::SetCatalogueForTesting(InstallerProducts::ThisSystem(folder));
    EXPECT_TRUE(OfficeDetection::IsApplicationInstalled(OfficeDetection::Word, 2));
    EXPECT_FALSE(OfficeDetection::IsApplicationInstalled(OfficeDetection::PowerPoint, 2));
    EXPECT_FALSE(OfficeDetection::IsApplicationInstalled(OfficeDetection::Outlook, 2));
    EXPECT_EQ(SystemHelpers::GetWordExtensions(), (std::vector<std::u16string>{u"docx", u"doc"}));
    EXPECT_EQ(SystemHelpers::GetExcelExtensions(), (std::vector<std::u16string>{u"xml"}));

    // Draw alone is the publisher; the presentation program needs its slide show as well.
    std::ofstream(folder / "libsdlo.so") << "";
    InstallerProducts::SetCatalogueForTesting(InstallerProducts::ThisSystem(folder));
    EXPECT_TRUE(OfficeDetection::IsApplicationInstalled(OfficeDetection::Publisher, 2));
    EXPECT_FALSE(OfficeDetection::IsApplicationInstalled(OfficeDetection::PowerPoint, 2));
    std::ofstream(folder / "libslideshowlo.so") << "";
    std::ofstream(folder / "libsclo.so") << "";
    InstallerProducts::SetCatalogueForTesting(InstallerProducts::ThisSystem(folder));
    EXPECT_TRUE(OfficeDetection::IsApplicationInstalled(OfficeDetection::PowerPoint, 2));
    EXPECT_EQ(SystemHelpers::GetExcelExtensions(), (std::vector<std::u16string>{u"xlsx", u"xls"}));
    fs::remove_all(folder);
}

}  // namespace
