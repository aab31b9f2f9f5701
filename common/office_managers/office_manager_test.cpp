#include "common/office_managers/office_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/installer_products/installer_products.h"

namespace {

using JobSpoolerLib::ChooseOfficeManager;
using Platform::InstallerProducts;
using Product = InstallerProducts::Product;

void Have(std::vector<Product> products) {
    InstallerProducts::Catalogue catalogue;
    catalogue.products = std::move(products);
    InstallerProducts::SetCatalogueForTesting(catalogue);
}

// Hand-written codes: PowerPoint 2003 stand-alone ("18" at 3, the 2003 tail), the 2007
// compatibility pack ("12" at 3, "0020" at 10, the later tail).
const std::u16string kPowerPoint2003 = u"{A1180000-6000-11D3-8CFE-0150048383C9}";
const std::u16string kWord2003 = u"{A11B0000-6000-11D3-8CFE-0150048383C9}";
const std::u16string kPack = u"{B0120000-0020-0000-1000-0000000FF1CE}";

struct KindCase {
    const char16_t* path;
    int kind;
};

class Managers : public ::testing::Test {
protected:
    void TearDown() override { InstallerProducts::SetCatalogueForTesting(std::nullopt); }
};

TEST_F(Managers, LibreOfficeWithAllItsApplicationsTakesEveryOfficeFormat) {
    Have({Product{InstallerProducts::kOfficeSuiteCode,
                  {{InstallerProducts::kWriterFeature, InstallerProducts::kStateLocal},
                   {InstallerProducts::kCalcFeature, InstallerProducts::kStateLocal},
                   {InstallerProducts::kImpressFeature, InstallerProducts::kStateLocal}}}});
    const KindCase cases[] = {
        {u".DOCX", 0},
        {u"/home/a/letter.doc", 0},
        {u"notes.Rtf", 0},
        {u"sheet.xls", 1},
        {u"sheet.XLSX", 1},
        {u"talk.ppt", 2},
        {u"talk.pptx", 2},
        {u"page.HTM", 3},
        {u"page.html", 3},
        {u"README", 4},
        {u"/a.b/README", 4},
        {u"picture.png", 4},
        {u"archive.docx.zip", 4},
        {u"", 4},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
        EXPECT_EQ(ChooseOfficeManager(c.path), c.kind);
    }
}

TEST_F(Managers, Office2003ApplicationsTakeTheNewerFormatsOnlyWithTheCompatibilityPack) {
    Have({Product{kPowerPoint2003, {}}, Product{kWord2003, {}}});
    EXPECT_EQ(ChooseOfficeManager(u"talk.pptx"), 4);
    EXPECT_EQ(ChooseOfficeManager(u"talk.ppt"), 2);
    EXPECT_EQ(ChooseOfficeManager(u"letter.docx"), 4);
    EXPECT_EQ(ChooseOfficeManager(u"letter.doc"), 0);
    EXPECT_EQ(ChooseOfficeManager(u"page.htm"), 3);
    // Without a spreadsheet program workbooks are printed by the spooler.
    EXPECT_EQ(ChooseOfficeManager(u"sheet.xls"), 4);

    Have({Product{kPowerPoint2003, {}}, Product{kWord2003, {}}, Product{kPack, {}}});
    EXPECT_EQ(ChooseOfficeManager(u"talk.pptx"), 2);
    EXPECT_EQ(ChooseOfficeManager(u"letter.docx"), 0);
}

TEST_F(Managers, WithoutOfficeEverythingGoesToTheSpooler) {
    Have({});
    for (const char16_t* path : {u"a.doc", u"a.docx", u"a.xls", u"a.ppt", u"a.htm", u"a.txt"})
        EXPECT_EQ(ChooseOfficeManager(path), 4);
}

}  // namespace
