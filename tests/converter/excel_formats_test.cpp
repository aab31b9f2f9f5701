// The spreadsheet application's save formats by extension and the dialog classes it waits for.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "convert/excel/excel_application.h"

namespace Converter {
namespace {

TEST(ExcelApplication, OnlyTheExactOpenXmlExtensionGetsItsFormat) {
    const struct {
        std::u16string extension;
        int format;
    } cases[] = {
        {u".xlsx", 51}, {u".xls", -4143}, {u".XLSX", -4143}, {u"", -4143}, {u".xml", -4143}};
    for (const auto& c : cases)
        EXPECT_EQ(ExcelConverter::ExcelApplication::FileFormatFor(c.extension), c.format);
    // The dialog check takes the classes in sorted order.
    const std::set<std::u16string> classes = ExcelConverter::ExcelApplication::GetDialogClasses();
    EXPECT_EQ(
        std::vector<std::u16string>(classes.begin(), classes.end()),
        (std::vector<std::u16string>{u"#32770", u"NUIDialog", u"NewDlgClass", u"bosa_sdm_XL9"}));
}

}  // namespace
}  // namespace Converter
